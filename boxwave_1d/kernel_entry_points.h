// The vector kernels, one for each instruction set, each compiled in a file
// of its own with that set enabled; time_steps.cpp chooses among them.
#pragma once

#include "boxwave_1d/time_steps.h"
#include "numerics/instruction_sets.h"
#include "numerics/step_constants.h"

namespace boxwave_1d {

// nsteps >= 1 steps of runs[0..count), 1 <= count <= runs_per_group, on the
// 21 nodes of a grid with ngrid = 20; k[j] are the constants of runs[j].
template <class Isa>
void group_steps(const Run* runs, const numerics::StepConstants* k, int count, int nsteps);

}  // namespace boxwave_1d
