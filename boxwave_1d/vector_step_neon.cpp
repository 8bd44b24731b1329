// The one-dimensional kernel on 2 double lanes: Advanced SIMD (NEON), part of
// every 64-bit ARM processor.
#include <arm_neon.h>

#include "boxwave_1d/vector_step.h"

namespace boxwave_1d {
namespace {

struct Neon {
  static constexpr int width = 2;
  using D = float64x2_t;
  // FCVTN then FCVTL: the same rounding to single precision as the scalar
  // conversion that stores a float.
  static D to_float_precision(D x) { return vcvt_f64_f32(vcvt_f32_f64(x)); }
  // A vector holds one node: setting it to +0 leaves nothing to round.
  template <int P>
  static D to_float_precision_zeroing(D) {
    static_assert(P == 0);
    return vdupq_n_f64(0.0);
  }
};

}  // namespace

void steps_neon(numerics::Complex32* PSI, numerics::Complex32* PSINEW, int NSTEPS, const StepConstants& k) {
  vector_steps<Neon>(PSI, PSINEW, NSTEPS, k);
}

}  // namespace boxwave_1d
