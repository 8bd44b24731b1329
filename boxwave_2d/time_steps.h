// The time steps of the run as the program calls them, and the vector
// kernels behind them.  Every kernel gives PSI and PSINEW (indices
// 0..NGRID x 0..NGRID) exactly the bits that run_steps of reference_step.h
// gives them, and touches no other entry.  Inputs may hold infinities,
// signed zeros and subnormal values; the only not-a-number they may hold is
// the processor's default one, the only one the programs ever produce (which
// of two not-a-numbers an operation hands on depends on the order of its
// operands, and that order is the compiler's choice in the reference as much
// as in the kernels).
#pragma once

#include "boxwave_2d/quantities.h"
#include "numerics/isa_dispatch.h"

namespace boxwave_2d {

using StepKernel = void (*)(Grid& PSI, Grid& PSINEW, int NGRID_, int NSTEPS, double DT, Complex32 CI,
                            double DX);

// NSTEPS explicit steps on the widest vector kernel this processor runs.
void advance(Grid& PSI, Grid& PSINEW, int NGRID_, int NSTEPS, double DT, Complex32 CI, double DX);

using NamedKernel = numerics::IsaKernel<StepKernel>;

// The vector kernels of this build, widest first.
const numerics::IsaKernels<StepKernel>& vector_kernels();

}  // namespace boxwave_2d
