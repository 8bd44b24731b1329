// The one-dimensional kernel on 8 double lanes; compiled with -mavx512f.
#include "boxwave_1d/kernel_template.h"
#include "numerics/vector_ops_avx512.h"

namespace boxwave_1d {

template <>
void group_steps<numerics::Avx512>(const Run* runs, const numerics::StepConstants* k, int count, int NSTEPS) {
  lane_group_steps<numerics::Avx512Ops>(runs, k, count, NSTEPS);
}

}  // namespace boxwave_1d
