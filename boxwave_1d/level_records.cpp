#include "boxwave_1d/level_records.h"

#include "boxwave_1d/split_steps.h"
#include "boxwave_1d/sweep.h"
#include "numerics/complex_numbers.h"
#include "runtime/processor_exceptions.h"

namespace boxwave_1d {
namespace {

using numerics::Complex32;

constexpr int FIRST = 0, LAST = 2000;  // declared index range of the arrays

// The program's quantities, in storage that lives for the whole run.  The
// runs of a group each take a slice of NGRID + 1 entries of PSI and PSINEW,
// run r the entries from r (NGRID + 1) on.
double PI, BOXLEN, WAVENUM, ENERGY, PERIOD, DX, TEND, DT;
std::int32_t NGRID, NSTEPS;
Complex32 CI;
Complex32 PSI[LAST + 1], PSINEW[LAST + 1];
double GROUP_TEND[runs_per_group];
Run GROUP[runs_per_group];

// The NGRID + 1 records of run r of the group.
void write_records(int r, textio::RecordSink record) {
  const Complex32* psi = GROUP[r].psi;
  for (int i = 0; i <= NGRID; ++i) {
    const double density = static_cast<double>(psi[i].re) * psi[i].re +
                           static_cast<double>(psi[i].im) * psi[i].im;
    record({textio::value_of(GROUP_TEND[r] / PERIOD), textio::value_of(i / 20.0),
            textio::value_of(static_cast<float>(density))});
  }
}

}  // namespace

runtime::msg::Number compute_level(std::int32_t NLEVEL, textio::RecordSink record) {
  // Level 0 has an infinite period: the sweep would never end.
  if (NLEVEL == 0) return runtime::msg::level_zero;

  CI = {0, 1};
  PI = PI_OF_PROGRAM;
  BOXLEN = 1.0;
  const LevelQuantities level = quantities_of(NLEVEL, PI, BOXLEN);
  WAVENUM = level.WAVENUM;
  ENERGY = level.ENERGY;
  PERIOD = level.PERIOD;
  NGRID = 20;
  NSTEPS = 90000;
  DX = BOXLEN / NGRID;
  TEND = first_end(PERIOD);
  // The slices of a whole group must fit the arrays.
  runtime::check_subscripts(0, runs_per_group * (NGRID + 1) - 1, FIRST, LAST);

  // The runs are independent and their end times known beforehand: they are
  // computed a group at a time, shared among the processors the process may
  // use.  This thread computes the first runs of a group and hands on their
  // records while the workers compute the rest, whose records follow in run
  // order as they become ready.
  while (sweep_goes_on(PERIOD, TEND)) {
    for (int i = FIRST; i <= LAST; ++i) PSINEW[i] = {0, 0};
    for (int i = FIRST; i <= LAST; ++i) PSI[i] = {1, 0};
    int runs = 0;
    for (; runs < runs_per_group && sweep_goes_on(PERIOD, TEND); ++runs) {
      DT = TEND / NSTEPS;
      GROUP_TEND[runs] = TEND;
      GROUP[runs] = {PSI + runs * (NGRID + 1), PSINEW + runs * (NGRID + 1), DT};
      TEND = next_end(PERIOD, TEND);
    }

    begin_steps({GROUP, static_cast<std::size_t>(runs)}, NGRID, NSTEPS, CI, DX);
    for (int r = 0; r < runs; ++r) {
      wait_for_run(static_cast<std::size_t>(r));
      write_records(r, record);
    }
    finish_steps();
  }
  return runtime::msg::none;
}

}  // namespace boxwave_1d
