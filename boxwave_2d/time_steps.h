// The time steps of the run as the program calls them, and the vector
// kernels behind them.  Every kernel gives psi and psinew (indices
// 0..ngrid x 0..ngrid) exactly the bits that run_steps of reference_step.h
// gives them, and touches no other entry.  Inputs may hold infinities,
// signed zeros and subnormal values; the only not-a-number they may hold is
// the processor's default one, the only one the programs ever produce (which
// of two not-a-numbers an operation hands on depends on the order of its
// operands, and that order is the compiler's choice in the reference as much
// as in the kernels).
#pragma once

#include "boxwave_2d/arrays.h"
#include "numerics/isa_dispatch.h"

namespace boxwave_2d {

using StepKernel = void (*)(Grid& psi, Grid& psinew, int ngrid, int nsteps, double dt, Complex32 ci, double dx);

// nsteps explicit steps on the widest vector kernel this processor runs.
void advance(Grid& psi, Grid& psinew, int ngrid, int nsteps, double dt, Complex32 ci, double dx);

using NamedKernel = numerics::IsaKernel<StepKernel>;

// The vector kernels of this build, widest first.
const numerics::IsaKernels<StepKernel>& vector_kernels();

}  // namespace boxwave_2d
