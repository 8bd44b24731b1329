// The one-dimensional kernel on 2 double lanes: plain x86-64.
#include "boxwave_1d/kernel_template.h"
#include "numerics/vector_ops_sse2.h"

namespace boxwave_1d {

template <>
void group_steps<numerics::Sse2>(const Run* runs, const numerics::StepConstants* k, int count, int nsteps) {
  lane_group_steps<numerics::Sse2Ops>(runs, k, count, nsteps);
}

}  // namespace boxwave_1d
