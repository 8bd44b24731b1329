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

  // Fused multiply-add: a b + c and a b - c, rounded once.
  static constexpr bool fused = true;
  static D fma(D a, D b, D c) { return _mm512_fmadd_pd(a, b, c); }
  static D fms(D a, D b, D c) { return _mm512_fmsub_pd(a, b, c); }

  // x with the lanes whose bit is clear in `keep` set to +0, by a
  // zero-masking move: no mask to load from memory.
  static D keep(D x, unsigned keep) { return _mm512_maskz_mov_pd(static_cast<__mmask8>(keep), x); }
};

}  // namespace numerics
