// Vector operations on 8 double lanes, for files compiled with -mavx512f.
#pragma once

#include <immintrin.h>

namespace numerics {

struct Avx512Ops {
  using D = __m512d;
  using M = __m512i;  // the same lanes as 64-bit integers, for bit masks
  // The round trip through single precision by the conversion instructions.
  // The zero-masking forms with every lane selected are the plain
  // conversions; unlike those, their inline definitions pass g++ 12's
  // -Wmaybe-uninitialized.
  static D to_float_precision(D x) { return _mm512_maskz_cvtps_pd(0xFF, _mm512_maskz_cvtpd_ps(0xFF, x)); }
};

}  // namespace numerics
