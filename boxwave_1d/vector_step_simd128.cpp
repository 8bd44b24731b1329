// The one-dimensional kernel on 2 double lanes: WebAssembly SIMD128.
#include "boxwave_1d/kernel_template.h"
#include "numerics/vector_ops_simd128.h"

namespace boxwave_1d {

// The share of the sweep among threads counts runs by the set's lanes.
static_assert(numerics::lanes_of<numerics::Simd128Ops> == numerics::Simd128::lanes);

template <>
void group_steps<numerics::Simd128>(const Run* runs, const numerics::StepConstants* k, int count, int nsteps) {
  lane_group_steps<numerics::Simd128Ops>(runs, k, count, nsteps);
}

}  // namespace boxwave_1d
