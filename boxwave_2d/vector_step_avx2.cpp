// The two-dimensional kernel on 4 double lanes; compiled with -mavx2.
#include "boxwave_2d/kernel_template.h"
#include "numerics/vector_ops_avx2.h"

namespace boxwave_2d {

template <>
void vector_steps<numerics::Avx2>(Grid& psi, Grid& psinew, int nsteps, const numerics::StepConstants& k) {
  lane_steps<numerics::Avx2Ops>(psi, psinew, nsteps, k);
}

}  // namespace boxwave_2d
