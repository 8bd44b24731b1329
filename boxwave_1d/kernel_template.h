// The explicit step of reference_step.h for several runs at once, one run in
// each lane of the vectors, for one instruction set at a time.  Each file
// that includes this header compiles it with its own set enabled and
// instantiates it with its own vector operations (numerics/vector_ops_*.h),
// so everything here has internal linkage: no copy compiled for a wide set
// can stand in for the copy of a narrower one.
//
// Layout.  Node n of the group is held as K vectors of real parts and K of
// imaginary parts, K W lanes, lane l carrying run l (lanes beyond the group
// repeat its last run, and their results are dropped).  Every lane holds the
// double value of a single-precision number, rounded by the same conversion
// instructions that store a float.  The walls enter the first step with what
// PSI holds when the run begins and are +0 from then on, as the reference
// stores PSINEW(0) and PSINEW(NGRID).
//
// Each lane carries out the reference's operations on its node, with the
// same operands and in the same order:
//   lap = (right - 2 p) + left  (each part),
//   q.re = lap.re h.re - lap.im h.im,  q.im = lap.im h.re + lap.re h.im,
//   new = p - q / dx2  (each part),
// with the h of its own run.  The nodes of one step are independent, and so
// are the runs: a step is bound by the throughput of the divider, not by the
// latency of one chain of operations.
#pragma once

#include <algorithm>

#include "boxwave_1d/kernel_entry_points.h"
#include "numerics/complex_numbers.h"

namespace boxwave_1d {
namespace {

constexpr int NODES = 20;  // node 0 and node 20 are the walls

// Everything on the way is inlined, so the compiler can keep the state in
// registers as far as they go.
template <class Ops, int K>
void pack_steps(const Run* runs, const numerics::StepConstants* k, int count, int NSTEPS) {
  using D = typename Ops::D;
  constexpr int LANES = K * Ops::width;

  alignas(64) double staged_re[NODES + 1][LANES], staged_im[NODES + 1][LANES];
  alignas(64) double staged_h_re[LANES], staged_h_im[LANES];
  for (int l = 0; l < LANES; ++l) {
    const int r = std::min(l, count - 1);
    for (int n = 0; n <= NODES; ++n) {
      staged_re[n][l] = runs[r].PSI[n].re;
      staged_im[n][l] = runs[r].PSI[n].im;
    }
    staged_h_re[l] = k[r].h_re;
    staged_h_im[l] = k[r].h_im;
  }
  D re[NODES + 1][K], im[NODES + 1][K], h_re[K], h_im[K];
  __builtin_memcpy(re, staged_re, sizeof re);
  __builtin_memcpy(im, staged_im, sizeof im);
  __builtin_memcpy(h_re, staged_h_re, sizeof h_re);
  __builtin_memcpy(h_im, staged_h_im, sizeof h_im);
  const double dx2 = k[0].dx_squared;
  const D zero = {};

  // One step, the walls read as given; the new values replace the old ones
  // node by node, the old left neighbour kept aside.
  const auto step = [&](const D (&left_wall)[2][K], const D (&right_wall)[2][K]) __attribute__((always_inline)) {
    D left_re[K], left_im[K];
#pragma GCC unroll 8
    for (int j = 0; j < K; ++j) left_re[j] = left_wall[0][j], left_im[j] = left_wall[1][j];
#pragma GCC unroll 19
    for (int n = 1; n < NODES; ++n) {
#pragma GCC unroll 8
      for (int j = 0; j < K; ++j) {
        const D p_re = re[n][j], p_im = im[n][j];
        const D right_re = n + 1 < NODES ? re[n + 1][j] : right_wall[0][j];
        const D right_im = n + 1 < NODES ? im[n + 1][j] : right_wall[1][j];
        const D lap_re = (right_re - 2.0 * p_re) + left_re[j];
        const D lap_im = (right_im - 2.0 * p_im) + left_im[j];
        const D q_re = lap_re * h_re[j] - lap_im * h_im[j];
        const D q_im = lap_im * h_re[j] + lap_re * h_im[j];
        left_re[j] = p_re;
        left_im[j] = p_im;
        re[n][j] = Ops::to_float_precision(p_re - q_re / dx2);
        im[n][j] = Ops::to_float_precision(p_im - q_im / dx2);
      }
    }
  };

  D first_left[2][K], first_right[2][K], walls[2][K];
  for (int j = 0; j < K; ++j) {
    first_left[0][j] = re[0][j], first_left[1][j] = im[0][j];
    first_right[0][j] = re[NODES][j], first_right[1][j] = im[NODES][j];
    walls[0][j] = walls[1][j] = zero;
  }
  step(first_left, first_right);
  for (int s = 1; s < NSTEPS; ++s) step(walls, walls);

  __builtin_memcpy(staged_re, re, sizeof re);
  __builtin_memcpy(staged_im, im, sizeof im);
  // Exact conversions: every lane already holds a single-precision value.
  // The reference's last copy leaves PSINEW equal to PSI.
  for (int r = 0; r < count; ++r) {
    Complex32* PSI = runs[r].PSI;
    PSI[0] = PSI[NODES] = {0, 0};
    for (int n = 1; n < NODES; ++n) {
      PSI[n] = {static_cast<float>(staged_re[n][r]), static_cast<float>(staged_im[n][r])};
    }
    for (int n = 0; n <= NODES; ++n) runs[r].PSINEW[n] = PSI[n];
  }
}

// As few vectors of Ops as hold the group.
template <class Ops>
void lane_group_steps(const Run* runs, const numerics::StepConstants* k, int count, int NSTEPS) {
  constexpr int W = Ops::width;
  static_assert(RUNS_PER_GROUP % W == 0);
  [&]<int... K>(std::integer_sequence<int, K...>) {
    ((count <= (K + 1) * W ? (pack_steps<Ops, K + 1>(runs, k, count, NSTEPS), true) : false) || ...);
  }(std::make_integer_sequence<int, RUNS_PER_GROUP / W>{});
}

}  // namespace
}  // namespace boxwave_1d
