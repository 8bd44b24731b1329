// The two-dimensional kernel on 8 double lanes; compiled with -mavx512f.
#include <immintrin.h>

#include "boxwave_2d/vector_step.h"

namespace boxwave_2d {
namespace {

struct Avx512 {
  static constexpr int width = 8;
  using D = __m512d;
  using M = __m512i;
  // The zero-masking forms with every lane selected are the plain
  // conversions; unlike those, their inline definitions pass g++ 12's
  // -Wmaybe-uninitialized.
  static D to_float_precision(D x) {
    return _mm512_maskz_cvtps_pd(0xFF, _mm512_maskz_cvtpd_ps(0xFF, x));
  }
};

}  // namespace

void steps_avx512(Grid& PSI, Grid& PSINEW, int NSTEPS, const StepConstants& k) {
  vector_steps<Avx512>(PSI, PSINEW, NSTEPS, k);
}

}  // namespace boxwave_2d
