// The time steps of the runs: the vector kernels (the program shares them
// among threads in split_steps.h).  The runs of a sweep are independent, so
// the kernels compute several of them together, one run in each lane of
// their vectors.
// Every kernel gives each run's psi and psinew (indices 0..ngrid) exactly
// the bits that run_steps of reference_step.h gives them, and touches no
// other entry.  Inputs may hold infinities, signed zeros and subnormal
// values; the only not-a-number they may hold is the processor's default
// one, the only one the programs ever produce (which of two not-a-numbers an
// operation hands on depends on the order of its operands, and that order is
// the compiler's choice in the reference as much as in the kernels).
#pragma once

#include <span>

#include "numerics/complex_numbers.h"
#include "numerics/isa_dispatch.h"

namespace boxwave_1d {

using numerics::Complex32;

// One run: its arrays and its time step.
struct Run {
  Complex32* psi;
  Complex32* psinew;
  double dt;
};

// The most runs a kernel computes together.
inline constexpr int runs_per_group = 12;

using StepKernel = void (*)(std::span<const Run> runs, int ngrid, int nsteps, Complex32 ci, double dx);

using NamedKernel = numerics::IsaKernel<StepKernel>;

// The vector kernels of this build, widest first.
const numerics::IsaKernels<StepKernel>& vector_kernels();

}  // namespace boxwave_1d
