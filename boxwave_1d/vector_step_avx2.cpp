// The one-dimensional kernel on 4 double lanes; compiled with -mavx2.
#include "boxwave_1d/kernel_template.h"
#include "numerics/vector_ops_avx2.h"

namespace boxwave_1d {

// The share of the sweep among threads counts runs by the set's lanes.
static_assert(numerics::lanes_of<numerics::Avx2Ops> == numerics::Avx2::lanes);

template <>
void group_steps<numerics::Avx2>(const Run* runs, const numerics::StepConstants* k, int count, int nsteps) {
  lane_group_steps<numerics::Avx2Ops>(runs, k, count, nsteps);
}

}  // namespace boxwave_1d
