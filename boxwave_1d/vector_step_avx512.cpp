// The one-dimensional kernel on 8 double lanes; compiled with -mavx512f.
#include <immintrin.h>

#include "boxwave_1d/vector_step.h"

namespace boxwave_1d {
namespace {

struct Avx512 {
  static constexpr int width = 8;
  using D = __m512d;
  // The zero-masking forms with every lane selected are the plain
  // conversions; unlike those, their inline definitions pass g++ 12's
  // -Wmaybe-uninitialized.
  static D to_float_precision(D x) {
    return _mm512_maskz_cvtps_pd(0xFF, _mm512_maskz_cvtpd_ps(0xFF, x));
  }
  // The lanes of the node at place P are left +0 by the widening itself.
  template <int P>
  static D to_float_precision_zeroing(D x) {
    constexpr auto keep = static_cast<__mmask8>(0xFF & ~(3 << (2 * P)));
    return _mm512_maskz_cvtps_pd(keep, _mm512_maskz_cvtpd_ps(0xFF, x));
  }
};

}  // namespace

void steps_avx512(numerics::Complex32* PSI, numerics::Complex32* PSINEW, int NSTEPS, const StepConstants& k) {
  vector_steps<Avx512>(PSI, PSINEW, NSTEPS, k);
}

}  // namespace boxwave_1d
