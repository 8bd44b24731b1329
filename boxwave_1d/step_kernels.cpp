#include "boxwave_1d/step_kernels.h"

#include <cmath>

#include "boxwave_1d/isa_kernels.h"
#include "boxwave_1d/reference_step.h"

namespace boxwave_1d {
namespace {

constexpr int VECTOR_NGRID = 20;  // the grid the vector kernels are laid out for

using IsaSteps = void (*)(Complex32*, Complex32*, int, const StepConstants&);

// The invariants the reference recomputes at every node: c by the same
// function from the same operands, then the same two halvings and the same
// product, so every bit agrees.
StepConstants constants_of(double DT, Complex32 CI, double DX) {
  const numerics::Complex64 c = numerics::divide(DT, CI);
  return {c.re / 2, c.im / 2, DX * DX};
}

void run_on(IsaSteps steps, Complex32* PSI, Complex32* PSINEW, int NGRID, int NSTEPS, double DT,
            Complex32 CI, double DX) {
  if (NSTEPS <= 0) return;
  if (NGRID != VECTOR_NGRID) {
    run_steps(PSI, PSINEW, NGRID, NSTEPS, DT, CI, DX);
    return;
  }
  const StepConstants k = constants_of(DT, CI, DX);
  // The vector kernels negate h.im (vector_step.h), which would change the
  // sign of a not-a-number; no finite DT gives one.
  if (std::isnan(k.h_im)) {
    run_steps(PSI, PSINEW, NGRID, NSTEPS, DT, CI, DX);
    return;
  }
  steps(PSI, PSINEW, NSTEPS, k);
}

template <IsaSteps steps>
void kernel(Complex32* PSI, Complex32* PSINEW, int NGRID, int NSTEPS, double DT, Complex32 CI,
            double DX) {
  run_on(steps, PSI, PSINEW, NGRID, NSTEPS, DT, CI, DX);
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

void advance(Complex32* PSI, Complex32* PSINEW, int NGRID, int NSTEPS, double DT, Complex32 CI,
             double DX) {
  kernels().widest(PSI, PSINEW, NGRID, NSTEPS, DT, CI, DX);
}

std::span<const NamedKernel> vector_kernels() { return kernels().all; }

}  // namespace boxwave_1d
