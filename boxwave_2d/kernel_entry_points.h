// The vector kernels, one for each instruction set, each compiled in a file
// of its own with that set enabled; time_steps.cpp chooses among them.
#pragma once

#include "boxwave_2d/arrays.h"
#include "numerics/instruction_sets.h"
#include "numerics/step_constants.h"

namespace boxwave_2d {

// nsteps >= 1 steps on the 9 x 9 interior nodes of a grid with ngrid = 10
// whose boundary entries in psi and psinew are all +0.
template <class Isa>
void vector_steps(Grid& psi, Grid& psinew, int nsteps, const numerics::StepConstants& k);

}  // namespace boxwave_2d
