#include "boxwave_1d/boxwave_1d.h"

#include <cstdint>

#include "boxwave_1d/step_kernels.h"
#include "numerics/complex_numbers.h"
#include "runtime/processor_exceptions.h"
#include "runtime/report.h"
#include "textio/console.h"
#include "textio/result_file.h"

namespace {

using numerics::Complex32;

constexpr int FIRST = 0, LAST = 2000;  // declared index range of the arrays

// The program's quantities, in storage that lives for the whole run.
std::int32_t NLEVEL;
double PI, BOXLEN, WAVENUM, ENERGY, PERIOD, DX, TEND, DT;
std::int32_t NGRID, NSTEPS;
Complex32 CI;
Complex32 PSI[LAST + 1], PSINEW[LAST + 1];

// Factors of the sweep, single-precision constants widened to 64 bits.
constexpr double FIRST_END = 0.05f;  // 0.05000000074505806
constexpr double SWEEP_LIMIT = 1.11f;  // 1.1100000143051147
constexpr double END_STEP = 0.1f;  // 0.10000000149011612

}  // namespace

void BOXWAVE_1D() {
  textio::write_console_text(" Energy level ? ");
  textio::read_console_integer(NLEVEL);
  // Level 0 has an infinite period: the sweep would never end.
  if (NLEVEL == 0) runtime::issue_severe_report(runtime::msg::level_zero);

  CI = {0, 1};
  PI = 3.14159265358979f;
  BOXLEN = 1.0;
  WAVENUM = (NLEVEL * PI) / BOXLEN;
  ENERGY = (WAVENUM * WAVENUM) / 2;
  PERIOD = (PI * 2) / ENERGY;
  NGRID = 20;
  NSTEPS = 90000;
  DX = BOXLEN / NGRID;
  TEND = PERIOD * FIRST_END;
  runtime::check_subscripts(0, NGRID, FIRST, LAST);

  while (PERIOD * SWEEP_LIMIT >= TEND) {
    DT = TEND / NSTEPS;
    for (int i = FIRST; i <= LAST; ++i) PSINEW[i] = {0, 0};
    for (int i = FIRST; i <= LAST; ++i) PSI[i] = {1, 0};

    boxwave_1d::advance(PSI, PSINEW, NGRID, NSTEPS, DT, CI, DX);

    for (int i = 0; i <= NGRID; ++i) {
      textio::open_result_file("Result.txt", "Replace");
      const double density = static_cast<double>(PSI[i].re) * PSI[i].re +
                             static_cast<double>(PSI[i].im) * PSI[i].im;
      textio::write_result_record({textio::value_of(TEND / PERIOD), textio::value_of(i / 20.0),
                                   textio::value_of(static_cast<float>(density))});
    }
    TEND = TEND + PERIOD * END_STEP;
  }

  textio::write_console_text("Result is saved as Result.txt");
  textio::write_console_text("Press any key to continue");
  double reply = 0;
  textio::read_console_real(reply);
}
