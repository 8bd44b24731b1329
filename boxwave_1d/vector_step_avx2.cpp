// The one-dimensional kernel on 4 double lanes; compiled with -mavx2.
#include <immintrin.h>

#include "boxwave_1d/vector_step.h"

namespace boxwave_1d {
namespace {

struct Avx2 {
  static constexpr int width = 4;
  using D = __m256d;
  static D to_float_precision(D x) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(x)); }
  // The lanes of the node at place P cleared to +0 by a bit mask.
  template <int P>
  static D to_float_precision_zeroing(D x) {
    const __m256i keep = _mm256_set_epi64x(P == 1 ? 0 : -1, P == 1 ? 0 : -1, P == 0 ? 0 : -1, P == 0 ? 0 : -1);
    return _mm256_and_pd(to_float_precision(x), _mm256_castsi256_pd(keep));
  }
};

}  // namespace

void steps_avx2(numerics::Complex32* PSI, numerics::Complex32* PSINEW, int NSTEPS, const StepConstants& k) {
  vector_steps<Avx2>(PSI, PSINEW, NSTEPS, k);
}

}  // namespace boxwave_1d
