// The two-dimensional kernel on 2 double lanes: WebAssembly SIMD128.
#include "boxwave_2d/kernel_template.h"
#include "numerics/vector_ops_simd128.h"

namespace boxwave_2d {

template <>
void vector_steps<numerics::Simd128>(Grid& psi, Grid& psinew, int nsteps, const numerics::StepConstants& k) {
  lane_steps<numerics::Simd128Ops>(psi, psinew, nsteps, k);
}

}  // namespace boxwave_2d
