#include "boxwave_1d/time_steps.h"

#include <algorithm>
#include <cmath>

#include "boxwave_1d/kernel_entry_points.h"
#include "boxwave_1d/reference_step.h"

namespace boxwave_1d {
namespace {

constexpr int VECTOR_NGRID = 20;  // the grid the vector kernels are laid out for

template <class Isa>
void kernel(std::span<const Run> runs, int NGRID, int NSTEPS, Complex32 CI, double DX) {
  if (NSTEPS <= 0 || runs.empty()) return;
  if (NGRID != VECTOR_NGRID) {
    for (const Run& r : runs) run_steps(r.PSI, r.PSINEW, NGRID, NSTEPS, r.DT, CI, DX);
    return;
  }
  for (std::size_t first = 0; first < runs.size(); first += RUNS_PER_GROUP) {
    const std::size_t count = std::min<std::size_t>(RUNS_PER_GROUP, runs.size() - first);
    numerics::StepConstants k[RUNS_PER_GROUP];
    bool any_nan = false;
    for (std::size_t j = 0; j < count; ++j) {
      k[j] = numerics::constants_of(runs[first + j].DT, CI, DX);
      any_nan = any_nan || std::isnan(k[j].h_im);
    }
    // The vector kernels negate h.im (kernel_template.h), which would change
    // the sign of a not-a-number; no finite DT gives one.
    if (any_nan) {
      for (std::size_t j = first; j < first + count; ++j)
        run_steps(runs[j].PSI, runs[j].PSINEW, NGRID, NSTEPS, runs[j].DT, CI, DX);
    } else {
      group_steps<Isa>(runs.data() + first, k, static_cast<int>(count), NSTEPS);
    }
  }
}

}  // namespace

const numerics::IsaKernels<StepKernel>& vector_kernels() {
  static const auto k = numerics::isa_kernels<StepKernel>([]<class Isa>(Isa) { return &kernel<Isa>; });
  return k;
}

void advance(std::span<const Run> runs, int NGRID, int NSTEPS, Complex32 CI, double DX) {
  vector_kernels().widest(runs, NGRID, NSTEPS, CI, DX);
}

}  // namespace boxwave_1d
