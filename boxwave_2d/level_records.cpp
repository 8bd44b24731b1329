#include "boxwave_2d/level_records.h"

#include "boxwave_2d/arrays.h"
#include "boxwave_2d/level.h"
#include "boxwave_2d/psizero.h"
#include "boxwave_2d/quantities.h"
#include "boxwave_2d/time_steps.h"
#include "runtime/processor_exceptions.h"

namespace boxwave_2d {
namespace {
double WAVENUM, ENERGY, PERIOD, DX, DY, TEND, DT;
std::int32_t NSTEPS;
Complex32 CI;
Line X, Y;
Grid PSI, PSINEW;
}  // namespace

void compute_level(std::int32_t level, textio::RecordSink record) {
  NLEVEL = level;
  CI = {0, 1};
  PI = PI_OF_PROGRAM;
  BOXLEN = 1.0;
  const LevelQuantities q = quantities_of(NLEVEL, PI, BOXLEN);
  WAVENUM = q.WAVENUM;
  ENERGY = q.ENERGY;
  PERIOD = q.PERIOD;
  NGRID = 10;
  NSTEPS = 90000;
  DX = BOXLEN / NGRID;
  DY = DX;
  TEND = PERIOD * 1.0;
  DT = TEND / NSTEPS;
  // The loops below run over 0..NGRID of arrays declared FIRST..LAST: a grid
  // that outgrew them stops here with the bounds exception.
  runtime::check_subscripts(0, NGRID, FIRST, LAST);

  // Every entry of PSI and PSINEW starts at (0, 0), and PSI then takes
  // PSIZERO's result at every entry.  Beyond the grid (an index above NGRID)
  // both arrays are static storage, zero from the start of the process, that
  // nothing writes: clearing the grid's part clears the whole, without
  // touching the 17 of each array's 20 pages that the grid does not use (a
  // page's first touch is a page fault, some microseconds each).
  for (int i = 0; i <= NGRID; ++i)
    for (int j = 0; j <= NGRID; ++j) PSINEW[i][j] = {0, 0};
  for (int i = FIRST; i <= LAST; ++i) {
    X[i] = {0, 0};
    Y[i] = {0, 0};
  }
  for (int i = 0; i <= NGRID; ++i) {
    X[i] = {static_cast<float>(i * DX), 0};
    Y[i] = {static_cast<float>(i * DY), 0};
  }
  PSIZERO(X, Y, PSI, BeyondGrid::zeros);

  advance(PSI, PSINEW, NGRID, NSTEPS, DT, CI, DX);

  for (int i = 0; i <= NGRID; ++i)
    for (int j = 0; j <= NGRID; ++j) record({textio::value_of(i), textio::value_of(j), textio::value_of(PSI[i][j].re)});
}

}  // namespace boxwave_2d
