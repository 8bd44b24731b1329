#include "boxwave_2d/time_steps.h"

#include <cstdint>
#include <initializer_list>

#include "boxwave_2d/kernel_entry_points.h"
#include "boxwave_2d/reference_step.h"

namespace boxwave_2d {
namespace {

constexpr int vector_ngrid = 10;  // the grid the vector kernels are laid out for

bool positive_zero(float f) { return __builtin_bit_cast(std::uint32_t, f) == 0; }

// Whether every boundary entry of psi (i or j equal to 0 or ngrid) is +0 in
// both parts.
bool walls_are_zero(const Grid& psi, int ngrid) {
  for (int a = 0; a <= ngrid; ++a) {
    for (const Complex32& z : {psi[a][0], psi[a][ngrid], psi[0][a], psi[ngrid][a]}) {
      if (!positive_zero(z.re) || !positive_zero(z.im)) return false;
    }
  }
  return true;
}

template <class Isa>
void kernel(Grid& psi, Grid& psinew, int ngrid, int nsteps, double dt, Complex32 ci, double dx) {
  if (nsteps <= 0) return;
  if (ngrid != vector_ngrid) {
    run_steps(psi, psinew, ngrid, nsteps, dt, ci, dx);
    return;
  }
  // The first step still reads the walls psi started with; it ends by copying
  // the walls of psinew, which no step writes, into psi.  The vector kernel
  // takes over once those are +0, as the program's are.
  run_steps(psi, psinew, ngrid, 1, dt, ci, dx);
  if (nsteps == 1) return;
  if (!walls_are_zero(psi, ngrid)) {
    run_steps(psi, psinew, ngrid, nsteps - 1, dt, ci, dx);
    return;
  }
  vector_steps<Isa>(psi, psinew, nsteps - 1, numerics::constants_of(dt, ci, dx));
}

}  // namespace

const numerics::IsaKernels<StepKernel>& vector_kernels() {
  static const auto k = numerics::isa_kernels<StepKernel>([]<class Isa>(Isa) { return &kernel<Isa>; });
  return k;
}

void advance(Grid& psi, Grid& psinew, int ngrid, int nsteps, double dt, Complex32 ci, double dx) {
  vector_kernels().widest(psi, psinew, ngrid, nsteps, dt, ci, dx);
}

}  // namespace boxwave_2d
