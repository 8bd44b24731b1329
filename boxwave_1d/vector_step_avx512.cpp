// The one-dimensional kernel on 8 double lanes; compiled with -mavx512f.
#include "boxwave_1d/kernel_template.h"
#include "numerics/vector_ops_avx512.h"

namespace boxwave_1d {

// The share of the sweep among threads counts runs by the set's lanes.
static_assert(numerics::lanes_of<numerics::Avx512Ops> == numerics::Avx512::lanes);

template <>
void group_steps<numerics::Avx512>(const Run* runs, const numerics::StepConstants* k, int count, int nsteps) {
  lane_group_steps<numerics::Avx512Ops>(runs, k, count, nsteps);
}

}  // namespace boxwave_1d
