// The two-dimensional kernel on 2 double lanes: plain x86-64.
#include <emmintrin.h>

#include "boxwave_2d/vector_step.h"

namespace boxwave_2d {
namespace {

struct Sse2 {
  static constexpr int width = 2;
  using D = __m128d;
  using M = __m128i;
  static D to_float_precision(D x) { return _mm_cvtps_pd(_mm_cvtpd_ps(x)); }
};

}  // namespace

void steps_sse2(Grid& PSI, Grid& PSINEW, int NSTEPS, const StepConstants& k) {
  vector_steps<Sse2>(PSI, PSINEW, NSTEPS, k);
}

}  // namespace boxwave_2d
