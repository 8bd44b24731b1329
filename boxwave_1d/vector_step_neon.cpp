// The one-dimensional kernel on 2 double lanes: 64-bit ARM.
#include "boxwave_1d/kernel_template.h"
#include "numerics/vector_ops_neon.h"

namespace boxwave_1d {

// The share of the sweep among threads counts runs by the set's lanes.
static_assert(numerics::lanes_of<numerics::NeonOps> == numerics::Neon::lanes);

template <>
void group_steps<numerics::Neon>(const Run* runs, const numerics::StepConstants* k, int count, int nsteps) {
  lane_group_steps<numerics::NeonOps>(runs, k, count, nsteps);
}

}  // namespace boxwave_1d
