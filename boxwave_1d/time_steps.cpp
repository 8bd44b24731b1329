#include "boxwave_1d/time_steps.h"

#include <algorithm>
#include <cmath>

#include "boxwave_1d/kernel_entry_points.h"
#include "boxwave_1d/reference_step.h"

namespace boxwave_1d {
namespace {

constexpr int vector_ngrid = 20;  // the grid the vector kernels are laid out for

template <class Isa>
void kernel(std::span<const Run> runs, int ngrid, int nsteps, Complex32 ci, double dx) {
  if (nsteps <= 0 || runs.empty()) return;
  if (ngrid != vector_ngrid) {
    for (const Run& r : runs) run_steps(r.psi, r.psinew, ngrid, nsteps, r.dt, ci, dx);
    return;
  }
  for (std::size_t first = 0; first < runs.size(); first += runs_per_group) {
    const std::size_t count = std::min<std::size_t>(runs_per_group, runs.size() - first);
    numerics::StepConstants k[runs_per_group];
    bool any_nan = false;
    for (std::size_t j = 0; j < count; ++j) {
      k[j] = numerics::constants_of(runs[first + j].dt, ci, dx);
      any_nan = any_nan || std::isnan(k[j].h_im);
    }
    // The vector kernels negate h.im (kernel_template.h), which would change
    // the sign of a not-a-number; no finite dt gives one.
    if (any_nan) {
      for (std::size_t j = first; j < first + count; ++j)
        run_steps(runs[j].psi, runs[j].psinew, ngrid, nsteps, runs[j].dt, ci, dx);
    } else {
      group_steps<Isa>(runs.data() + first, k, static_cast<int>(count), nsteps);
    }
  }
}

}  // namespace

const numerics::IsaKernels<StepKernel>& vector_kernels() {
  static const auto k = numerics::isa_kernels<StepKernel>([]<class Isa>(Isa) { return &kernel<Isa>; });
  return k;
}

}  // namespace boxwave_1d
