// The two-dimensional kernel on 2 double lanes: 64-bit ARM.
#include "boxwave_2d/kernel_template.h"
#include "numerics/vector_ops_neon.h"

namespace boxwave_2d {

template <>
void vector_steps<numerics::Neon>(Grid& psi, Grid& psinew, int nsteps, const numerics::StepConstants& k) {
  lane_steps<numerics::NeonOps>(psi, psinew, nsteps, k);
}

}  // namespace boxwave_2d
