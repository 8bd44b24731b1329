// The two-dimensional kernel on 2 double lanes: plain x86-64.
#include "boxwave_2d/kernel_template.h"
#include "numerics/vector_ops_sse2.h"

namespace boxwave_2d {

template <>
void vector_steps<numerics::Sse2>(Grid& psi, Grid& psinew, int nsteps, const numerics::StepConstants& k) {
  lane_steps<numerics::Sse2Ops>(psi, psinew, nsteps, k);
}

}  // namespace boxwave_2d
