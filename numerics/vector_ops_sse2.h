// Vector operations on 2 double lanes: plain x86-64.
#pragma once

#include <emmintrin.h>

namespace numerics {

struct Sse2Ops {
  using D = __m128d;
  using M = __m128i;  // the same lanes as 64-bit integers, for bit masks
  // The round trip through single precision by the conversion instructions.
  static D to_float_precision(D x) { return _mm_cvtps_pd(_mm_cvtpd_ps(x)); }

  static constexpr bool fused = false;  // no fused multiply-add
};

}  // namespace numerics
