// The vector kernels for each instruction set, each compiled in a file of its
// own with that set enabled; step_kernels.cpp chooses among them.
#pragma once

#include "numerics/complex_numbers.h"

namespace boxwave_1d {

// The loop invariants of the step, computed once per run by the caller from
// the same operands as the reference computes them at every node, so with the
// same results: h = (DT / CI) / 2 and DX * DX.
struct StepConstants {
  double h_re, h_im, dx_squared;
};

// NSTEPS >= 1 steps on the 21 nodes of a grid with NGRID = 20, for an h.im
// that is not a not-a-number.
void steps_avx512(numerics::Complex32* PSI, numerics::Complex32* PSINEW, int NSTEPS, const StepConstants& k);
void steps_avx2(numerics::Complex32* PSI, numerics::Complex32* PSINEW, int NSTEPS, const StepConstants& k);
void steps_sse2(numerics::Complex32* PSI, numerics::Complex32* PSINEW, int NSTEPS, const StepConstants& k);
// On 64-bit ARM:
void steps_neon(numerics::Complex32* PSI, numerics::Complex32* PSINEW, int NSTEPS, const StepConstants& k);

}  // namespace boxwave_1d
