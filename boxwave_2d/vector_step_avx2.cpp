// The two-dimensional kernel on 4 double lanes; compiled with -mavx2.
#include <immintrin.h>

#include "boxwave_2d/vector_step.h"

namespace boxwave_2d {
namespace {

struct Avx2 {
  static constexpr int width = 4;
  using D = __m256d;
  using M = __m256i;
  static D to_float_precision(D x) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(x)); }
};

}  // namespace

void steps_avx2(Grid& PSI, Grid& PSINEW, int NSTEPS, const StepConstants& k) {
  vector_steps<Avx2>(PSI, PSINEW, NSTEPS, k);
}

}  // namespace boxwave_2d
