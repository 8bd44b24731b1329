#include "boxwave_2d/step_kernels.h"

#include <cstdint>

#include "boxwave_2d/isa_kernels.h"
#include "boxwave_2d/reference_step.h"

namespace boxwave_2d {
namespace {

constexpr int VECTOR_NGRID = 10;  // the grid the vector kernels are laid out for

using IsaSteps = void (*)(Grid&, Grid&, int, const StepConstants&);

// The invariants the reference recomputes at every node: c by the same
// function from the same operands, then the same two halvings and the same
// product, so every bit agrees.
StepConstants constants_of(double DT, Complex32 CI, double DX) {
  const numerics::Complex64 c = numerics::divide(DT, CI);
  return {c.re / 2, c.im / 2, DX * DX};
}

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

void run_on(IsaSteps steps, Grid& PSI, Grid& PSINEW, int NGRID_, int NSTEPS, double DT, Complex32 CI,
            double DX) {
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
  steps(PSI, PSINEW, NSTEPS - 1, constants_of(DT, CI, DX));
}

template <IsaSteps steps>
void kernel(Grid& PSI, Grid& PSINEW, int NGRID_, int NSTEPS, double DT, Complex32 CI, double DX) {
  run_on(steps, PSI, PSINEW, NGRID_, NSTEPS, DT, CI, DX);
}

const numerics::IsaKernels<StepKernel>& kernels() {
#if defined(__aarch64__)
  static const auto k = numerics::isa_kernels<StepKernel>(kernel<steps_neon>);
#else
  static const auto k =
      numerics::isa_kernels<StepKernel>(kernel<steps_avx512>, kernel<steps_avx2>, kernel<steps_sse2>);
#endif
  return k;
}

}  // namespace

void advance(Grid& PSI, Grid& PSINEW, int NGRID_, int NSTEPS, double DT, Complex32 CI, double DX) {
  kernels().widest(PSI, PSINEW, NGRID_, NSTEPS, DT, CI, DX);
}

std::span<const NamedKernel> vector_kernels() { return kernels().all; }

}  // namespace boxwave_2d
