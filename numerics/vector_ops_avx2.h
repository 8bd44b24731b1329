// Vector operations on 4 double lanes, for files compiled with -mavx2.
#pragma once

#include <immintrin.h>

namespace numerics {

struct Avx2Ops {
  using D = __m256d;
  using M = __m256i;  // the same lanes as 64-bit integers, for bit masks
  // The round trip through single precision by the conversion instructions.
  static D to_float_precision(D x) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(x)); }

  // Fused multiply-add (the FMA extension, which the set requires here):
  // a b + c and a b - c, rounded once.
  static constexpr bool fused = true;
  static D fma(D a, D b, D c) { return _mm256_fmadd_pd(a, b, c); }
  static D fms(D a, D b, D c) { return _mm256_fmsub_pd(a, b, c); }
};

}  // namespace numerics
