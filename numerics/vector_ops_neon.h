// Vector operations on 2 double lanes: Advanced SIMD (NEON), part of every
// 64-bit ARM processor.
#pragma once

#include <arm_neon.h>

namespace numerics {

struct NeonOps {
  using D = float64x2_t;
  using M = int64x2_t;  // the same lanes as 64-bit integers, for bit masks
  // FCVTN then FCVTL: the same rounding to single precision as the scalar
  // conversion that stores a float.
  static D to_float_precision(D x) { return vcvt_f64_f32(vcvt_f32_f64(x)); }

  // Fused multiply-add: a b + c and a b - c, rounded once.  FMLA adds the
  // product to its accumulator; a b - c is the same sum with -c, an exact
  // negation.
  static constexpr bool fused = true;
  static D fma(D a, D b, D c) { return vfmaq_f64(c, a, b); }
  static D fms(D a, D b, D c) { return vfmaq_f64(vnegq_f64(c), a, b); }
};

}  // namespace numerics
