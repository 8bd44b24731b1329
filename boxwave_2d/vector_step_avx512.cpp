// The two-dimensional kernel on 8 double lanes; compiled with -mavx512f.
#include "boxwave_2d/kernel_template.h"
#include "numerics/vector_ops_avx512.h"

namespace boxwave_2d {

template <>
void vector_steps<numerics::Avx512>(Grid& psi, Grid& psinew, int nsteps, const numerics::StepConstants& k) {
  lane_steps<numerics::Avx512Ops>(psi, psinew, nsteps, k);
}

}  // namespace boxwave_2d
