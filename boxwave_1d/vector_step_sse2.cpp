// The one-dimensional kernel on 2 double lanes: plain x86-64.
#include "boxwave_1d/kernel_template.h"
#include "numerics/vector_ops_sse2.h"

namespace boxwave_1d {

// The share of the sweep among threads counts runs by the set's lanes.
static_assert(numerics::lanes_of<numerics::Sse2Ops> == numerics::Sse2::lanes);

template <>
void group_steps<numerics::Sse2>(const Run* runs, const numerics::StepConstants* k, int count, int nsteps) {
  lane_group_steps<numerics::Sse2Ops>(runs, k, count, nsteps);
}

}  // namespace boxwave_1d
