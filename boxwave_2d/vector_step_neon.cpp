// The two-dimensional kernel on 2 double lanes: Advanced SIMD (NEON), part of
// every 64-bit ARM processor.
#include <arm_neon.h>

#include "boxwave_2d/vector_step.h"

namespace boxwave_2d {
namespace {

struct Neon {
  static constexpr int width = 2;
  using D = float64x2_t;
  using M = int64x2_t;
  // FCVTN then FCVTL: the same rounding to single precision as the scalar
  // conversion that stores a float.
  static D to_float_precision(D x) { return vcvt_f64_f32(vcvt_f32_f64(x)); }
};

}  // namespace

void steps_neon(Grid& PSI, Grid& PSINEW, int NSTEPS, const StepConstants& k) {
  vector_steps<Neon>(PSI, PSINEW, NSTEPS, k);
}

}  // namespace boxwave_2d
