#include "boxwave_2d/time_steps.h"

#include <cstdint>
#include <initializer_list>

#include "boxwave_2d/kernel_entry_points.h"
#include "boxwave_2d/reference_step.h"

namespace boxwave_2d {
namespace {

constexpr int VECTOR_NGRID = 10;  // the grid the vector kernels are laid out for

bool positive_zero(float f) { return __builtin_bit_cast(std::uint32_t, f) == 0; }

// Whether every boundary entry of PSI (i or j equal to 0 or NGRID) is +0 in
// both parts.
bool walls_are_zero(const Grid& PSI, int NGRID_) {
  for (int a = 0; a <= NGRID_; ++a) {
    for (const Complex32& z : {PSI[a][0], PSI[a][NGRID_], PSI[0][a], PSI[NGRID_][a]}) {
      if (!positive_zero(z.re) || !positive_zero(z.im)) return false;
    }
  }
  return true;
}

template <class Isa>
void kernel(Grid& PSI, Grid& PSINEW, int NGRID_, int NSTEPS, double DT, Complex32 CI, double DX) {
  if (NSTEPS <= 0) return;
  if (NGRID_ != VECTOR_NGRID) {
    run_steps(PSI, PSINEW, NGRID_, NSTEPS, DT, CI, DX);
    return;
  }
  // The first step still reads the walls PSI started with; it ends by copying
  // the walls of PSINEW, which no step writes, into PSI.  The vector kernel
  // takes over once those are +0, as the program's are.
  run_steps(PSI, PSINEW, NGRID_, 1, DT, CI, DX);
  if (NSTEPS == 1) return;
  if (!walls_are_zero(PSI, NGRID_)) {
    run_steps(PSI, PSINEW, NGRID_, NSTEPS - 1, DT, CI, DX);
    return;
  }
  vector_steps<Isa>(PSI, PSINEW, NSTEPS - 1, numerics::constants_of(DT, CI, DX));
}

}  // namespace

const numerics::IsaKernels<StepKernel>& vector_kernels() {
  static const auto k = numerics::isa_kernels<StepKernel>([]<class Isa>(Isa) { return &kernel<Isa>; });
  return k;
}

void advance(Grid& PSI, Grid& PSINEW, int NGRID_, int NSTEPS, double DT, Complex32 CI, double DX) {
  vector_kernels().widest(PSI, PSINEW, NGRID_, NSTEPS, DT, CI, DX);
}

}  // namespace boxwave_2d
