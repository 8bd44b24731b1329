// The vector kernels, one for each instruction set, each compiled in a file
// of its own with that set enabled; time_steps.cpp chooses among them.
#pragma once

#include "boxwave_2d/quantities.h"
#include "numerics/instruction_sets.h"
#include "numerics/step_constants.h"

namespace boxwave_2d {

// NSTEPS >= 1 steps on the 9 x 9 interior nodes of a grid with NGRID = 10
// whose boundary entries in PSI and PSINEW are all +0.
template <class Isa>
void vector_steps(Grid& PSI, Grid& PSINEW, int NSTEPS, const numerics::StepConstants& k);

}  // namespace boxwave_2d
