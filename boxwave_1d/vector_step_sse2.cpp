// The one-dimensional kernel on 2 double lanes: plain x86-64.
#include <emmintrin.h>

#include "boxwave_1d/vector_step.h"

namespace boxwave_1d {
namespace {

struct Sse2 {
  static constexpr int width = 2;
  using D = __m128d;
  static D to_float_precision(D x) { return _mm_cvtps_pd(_mm_cvtpd_ps(x)); }
  // A vector holds one node: setting it to +0 leaves nothing to round.
  template <int P>
  static D to_float_precision_zeroing(D) {
    static_assert(P == 0);
    return _mm_setzero_pd();
  }
};

}  // namespace

void steps_sse2(numerics::Complex32* PSI, numerics::Complex32* PSINEW, int NSTEPS, const StepConstants& k) {
  vector_steps<Sse2>(PSI, PSINEW, NSTEPS, k);
}

}  // namespace boxwave_1d
