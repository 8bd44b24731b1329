#include "boxwave_2d/boxwave_2d.h"

#include "boxwave_2d/arrays.h"
#include "boxwave_2d/level.h"
#include "boxwave_2d/psizero.h"
#include "boxwave_2d/quantities.h"
#include "boxwave_2d/time_steps.h"
#include "runtime/processor_exceptions.h"
#include "textio/console.h"
#include "textio/result_file.h"

namespace boxwave_2d {
namespace {
double WAVENUM, ENERGY, PERIOD, DX, DY, TEND, DT;
std::int32_t NSTEPS;
Complex32 CI;
Line X, Y;
Grid PSI, PSINEW;
}  // namespace

}  // namespace boxwave_2d

void BOXWAVE_2D() {
  using namespace boxwave_2d;

  textio::write_console_text("Energy level?");
  textio::read_console_integer(NLEVEL);

  CI = {0, 1};
  PI = PI_OF_PROGRAM;
  BOXLEN = 1.0;
  const LevelQuantities level = quantities_of(NLEVEL, PI, BOXLEN);
  WAVENUM = level.WAVENUM;
  ENERGY = level.ENERGY;
  PERIOD = level.PERIOD;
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

  for (int i = 0; i <= NGRID; ++i) {
    for (int j = 0; j <= NGRID; ++j) {
      textio::open_result_file("Result.txt", "Replace");
      textio::write_result_record(
          {textio::value_of(i), textio::value_of(j), textio::value_of(PSI[i][j].re)});
    }
  }

  textio::write_console_text("Result is saved as Result.txt");
  textio::write_console_text("Press any key to continue");
  double reply = 0;
  textio::read_console_real(reply);
}
