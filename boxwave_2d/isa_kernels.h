// The vector kernels for each instruction set, each compiled in a file of its
// own with that set enabled; step_kernels.cpp chooses among them.
#pragma once

#include "boxwave_2d/quantities.h"

namespace boxwave_2d {

// The loop invariants of the step, computed once per run by the caller from
// the same operands as the reference computes them at every node, so with the
// same results: h = (DT / CI) / 2 and DX * DX.
struct StepConstants {
  double h_re, h_im, dx_squared;
};

// NSTEPS >= 1 steps on the 9 x 9 interior nodes of a grid with NGRID = 10
// whose boundary entries in PSI and PSINEW are all +0.
void steps_avx512(Grid& PSI, Grid& PSINEW, int NSTEPS, const StepConstants& k);
void steps_avx2(Grid& PSI, Grid& PSINEW, int NSTEPS, const StepConstants& k);
void steps_sse2(Grid& PSI, Grid& PSINEW, int NSTEPS, const StepConstants& k);
// On 64-bit ARM:
void steps_neon(Grid& PSI, Grid& PSINEW, int NSTEPS, const StepConstants& k);

}  // namespace boxwave_2d
