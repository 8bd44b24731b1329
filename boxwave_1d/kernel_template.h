// The explicit step of reference_step.h for several runs at once, one run in
// each lane of the vectors, for one instruction set at a time.  Each file
// that includes this header compiles it with its own set enabled and
// instantiates it with its own vector operations (numerics/vector_ops_*.h),
// so everything here has internal linkage: no copy compiled for a wide set
// can stand in for the copy of a narrower one.
//
// Layout.  A vector of `width` double lanes holds width / 2 runs, each run's
// value of one node as its real and imaginary part side by side; node n of a
// group of runs is held in `node_vectors` such vectors (lanes beyond the
// group repeat its last run, and their results are dropped).  Every lane
// holds the double value of a single-precision number, rounded by the same
// conversion instructions that store a float.  The walls enter the first
// step with what a run's psi holds when it begins and are +0 from then on,
// as the reference stores PSINEW(0) and PSINEW(NGRID).
//
// Each lane carries out the reference's operations on its node, with the
// same operands and in the same order:
//   lap = (right - 2 p) + left  (each part),
//   q.re = lap.re h.re - lap.im h.im,  q.im = lap.im h.re + lap.re h.im,
//   new = p - q / dx2  (each part),
// with the h of its own run.  q takes both parts of lap in every lane: with
// s = swap(lap), the two parts of each node exchanged, and g = (-h.im, +h.im)
// lane by lane,
//   q = lap h.re + s g,
// which is lap.re h.re + lap.im (-h.im) in the real lane and
// lap.im h.re + lap.re h.im in the imaginary one.  The real lane equals the
// reference's difference bit for bit: lap.im (-h.im) is exactly
// -(lap.im h.im), rounding to nearest being symmetric, and x + (-y) is by
// definition the same operation as x - y, signed zeros and infinities
// included.  Only the sign of a not-a-number could tell them apart, and only
// if h.im itself were one (the caller passes no such h) or the inputs held a
// not-a-number other than the processor's default one.
//
// The nodes of one step are independent, and so are the runs: a step is
// bound by the throughput of the divider, not by the latency of one chain of
// operations, and holding both parts of a node in one vector leaves the
// fewest lanes empty.
#pragma once

#include <algorithm>
#include <array>
#include <utility>

#include "boxwave_1d/kernel_entry_points.h"
#include "numerics/complex_numbers.h"
#include "numerics/vector_lanes.h"

namespace boxwave_1d {
namespace {

constexpr int last_node = 20;  // node 0 and the last node are the walls

// Each node's two parts exchanged.
template <class D, int... lane>
inline D swap_parts(D x, std::integer_sequence<int, lane...>) {
  return __builtin_shufflevector(x, x, (lane ^ 1)...);
}

// nsteps steps of runs[0..count) in node_vectors vectors of Ops per node.
// Everything on the way is inlined, so the compiler can keep the state in
// registers as far as they go.
template <class Ops, int node_vectors>
void pack_steps(const Run* runs, const numerics::StepConstants* k, int count, int nsteps) {
  using D = typename Ops::D;
  constexpr int width = numerics::lanes_of<Ops>, lanes = node_vectors * width;
  constexpr auto lane_indices = std::make_integer_sequence<int, width>{};
  using Node = D[node_vectors];  // one node of every run of the group

  alignas(64) double staged[last_node + 1][lanes], staged_h_re[lanes], staged_g[lanes];
  for (int l = 0; l < lanes; l += 2) {
    const int r = std::min(l / 2, count - 1);
    for (int n = 0; n <= last_node; ++n) {
      staged[n][l] = runs[r].psi[n].re;
      staged[n][l + 1] = runs[r].psi[n].im;
    }
    staged_h_re[l] = staged_h_re[l + 1] = k[r].h_re;
    staged_g[l] = -k[r].h_im;
    staged_g[l + 1] = k[r].h_im;
  }
  Node psi[last_node + 1], h_re, g;
  __builtin_memcpy(psi, staged, sizeof psi);
  __builtin_memcpy(h_re, staged_h_re, sizeof h_re);
  __builtin_memcpy(g, staged_g, sizeof g);
  const double dx2 = k[0].dx_squared;

  // One step, the walls read as given: each of the vectors of a node
  // sweeps the nodes in turn, the new values replacing the old ones node by
  // node, the old left neighbour kept aside.
  const auto step = [&](const Node& left_wall, const Node& right_wall) __attribute__((always_inline)) {
#pragma GCC unroll 16
    for (int j = 0; j < node_vectors; ++j) {
      D left = left_wall[j];
#pragma GCC unroll 19
      for (int n = 1; n < last_node; ++n) {
        const D p = psi[n][j];
        const D right = n + 1 < last_node ? psi[n + 1][j] : right_wall[j];
        const D lap = (right - 2.0 * p) + left;
        const D q = lap * h_re[j] + swap_parts(lap, lane_indices) * g[j];
        left = p;
        psi[n][j] = Ops::to_float_precision(p - q / dx2);
      }
    }
  };

  Node first_left, first_right, walls;
  for (int j = 0; j < node_vectors; ++j) {
    first_left[j] = psi[0][j];
    first_right[j] = psi[last_node][j];
    walls[j] = D{};
  }
  step(first_left, first_right);
  for (int s = 1; s < nsteps; ++s) step(walls, walls);

  __builtin_memcpy(staged, psi, sizeof psi);
  // Exact conversions: every lane already holds a single-precision value.
  // As after the reference's last copy, psinew equals psi.
  for (int r = 0; r < count; ++r) {
    Complex32* out = runs[r].psi;
    out[0] = out[last_node] = {0, 0};
    for (int n = 1; n < last_node; ++n) {
      out[n] = {static_cast<float>(staged[n][2 * r]), static_cast<float>(staged[n][2 * r + 1])};
    }
    for (int n = 0; n <= last_node; ++n) runs[r].psinew[n] = out[n];
  }
}

// pack_steps with 1, 2, ... vectors per node.
template <class Ops, int... n>
constexpr auto pack_kernels(std::integer_sequence<int, n...>) {
  return std::array{&pack_steps<Ops, n + 1>...};
}

// As few vectors of Ops per node as hold the group.
template <class Ops>
void lane_group_steps(const Run* runs, const numerics::StepConstants* k, int count, int nsteps) {
  constexpr int runs_per_vector = numerics::lanes_of<Ops> / 2;
  static_assert(runs_per_group % runs_per_vector == 0);
  static constexpr auto by_vectors =
      pack_kernels<Ops>(std::make_integer_sequence<int, runs_per_group / runs_per_vector>{});
  by_vectors[(count + runs_per_vector - 1) / runs_per_vector - 1](runs, k, count, nsteps);
}

}  // namespace
}  // namespace boxwave_1d
