// The explicit step of reference_step.h on vectors of grid nodes, for one
// instruction set at a time.  Each file that includes this header compiles it
// with its own set enabled and instantiates it with its own vector operations
// (numerics/vector_ops_*.h), so everything here has internal linkage: no copy compiled for a wide
// set can stand in for the copy of a narrower one.
//
// The kernel runs on the 9 x 9 interior nodes only; the walls are +0 (the
// caller makes sure of it).  Interior node (i, j) is entry
// k = 9 (i - 1) + (j - 1) of a packed line of doubles, real and imaginary
// parts in separate lines, each entry the double value of a single-precision
// number, rounded by the same conversion instructions that store a float.
// The four neighbours are then the entries k + 1, k - 1, k + 9 and k - 9,
// loaded whole vectors at a time; a neighbour that lies on a wall reads as +0:
// the zero padding before and after the line for i = 1 and i = 9, a mask for
// j = 1 and j = 9.  Two lines take turns as psi and psinew, which leaves
// every interior node with what the reference's copy would give it.
//
// Each lane carries out the reference's operations on its node, in the
// reference's order and with the same operands, so it yields the same bits:
//   lap = ((((right - 2 p) + left) + down) - 2 p) + up  (each part),
//   q.re = lap.re h.re - lap.im h.im,  q.im = lap.im h.re + lap.re h.im,
//   new = p - q / dx2  (each part).
// With h = (not-a-number, -infinity) at level 0 the lanes fill with the
// processor's default not-a-number exactly as the reference's nodes do.
#pragma once

#include <cstdint>

#include "boxwave_2d/kernel_entry_points.h"
#include "numerics/vector_lanes.h"

namespace boxwave_2d {
namespace {

// A line: pad entries of +0, then the nodes in `vectors` vectors of `width`
// doubles (`lanes` entries, the last ones beyond the nodes held at +0), then
// pad entries of +0 again.
template <class Ops>
struct Layout {
  static constexpr int width = numerics::lanes_of<Ops>;
  static constexpr int side = 9;  // interior nodes along each direction
  static constexpr int nodes = side * side;
  static constexpr int vectors = (nodes + width - 1) / width;
  static constexpr int lanes = vectors * width;
  static constexpr int pad = 16;  // at least side, a multiple of every width
  static constexpr int line_length = pad + lanes + pad;
};

// Lane masks, all ones where the value is kept: a left or right neighbour
// that is not a wall, an entry that is a node and not padding.
template <class Ops>
struct Masks {
  using L = Layout<Ops>;
  alignas(64) std::int64_t left[L::lanes], right[L::lanes], node[L::lanes];
};

template <class Ops>
constexpr Masks<Ops> make_masks() {
  using L = Layout<Ops>;
  Masks<Ops> m{};
  for (int k = 0; k < L::lanes; ++k) {
    m.left[k] = k % L::side != 0 ? -1 : 0;
    m.right[k] = k % L::side != L::side - 1 ? -1 : 0;
    m.node[k] = k < L::nodes ? -1 : 0;
  }
  return m;
}

template <class V>
inline V load(const void* from) {
  V v;
  __builtin_memcpy(&v, from, sizeof v);
  return v;
}

template <class V>
inline void store(double* to, V v) {
  __builtin_memcpy(to, &v, sizeof v);
}

// One vector of nodes of one step: entries `at`.. of the lines re and im
// into new_re and new_im.
template <class Ops, bool last_vector>
[[gnu::always_inline]] inline void update(const double* re, const double* im, double* new_re, double* new_im, int at,
                   const Masks<Ops>& m, double h_re, double h_im, double dx2) {
  using L = Layout<Ops>;
  using D = typename Ops::D;
  using M = typename Ops::M;
  const int k = at - L::pad;
  const M keep_left = load<M>(m.left + k);
  const M keep_right = load<M>(m.right + k);

  const D p_re = load<D>(re + at), p_im = load<D>(im + at);
  const D right_re = (D)(load<M>(re + at + 1) & keep_right);
  const D right_im = (D)(load<M>(im + at + 1) & keep_right);
  const D left_re = (D)(load<M>(re + at - 1) & keep_left);
  const D left_im = (D)(load<M>(im + at - 1) & keep_left);
  const D down_re = load<D>(re + at + L::side), down_im = load<D>(im + at + L::side);
  const D up_re = load<D>(re + at - L::side), up_im = load<D>(im + at - L::side);

  const D lap_re = ((((right_re - 2.0 * p_re) + left_re) + down_re) - 2.0 * p_re) + up_re;
  const D lap_im = ((((right_im - 2.0 * p_im) + left_im) + down_im) - 2.0 * p_im) + up_im;
  const D q_re = lap_re * h_re - lap_im * h_im;
  const D q_im = lap_im * h_re + lap_re * h_im;
  D n_re = Ops::to_float_precision(p_re - q_re / dx2);
  D n_im = Ops::to_float_precision(p_im - q_im / dx2);
  if constexpr (last_vector) {  // the padding after the last node stays +0
    const M keep_node = load<M>(m.node + k);
    n_re = (D)((M)n_re & keep_node);
    n_im = (D)((M)n_im & keep_node);
  }
  store(new_re + at, n_re);
  store(new_im + at, n_im);
}

template <class Ops>
void lane_steps(Grid& psi, Grid& psinew, int nsteps, const numerics::StepConstants& k) {
  using L = Layout<Ops>;
  static constexpr Masks<Ops> masks = make_masks<Ops>();

  alignas(64) double re[2][L::line_length] = {}, im[2][L::line_length] = {};
  for (int i = 1; i <= L::side; ++i) {
    for (int j = 1; j <= L::side; ++j) {
      re[0][L::pad + L::side * (i - 1) + (j - 1)] = psi[i][j].re;
      im[0][L::pad + L::side * (i - 1) + (j - 1)] = psi[i][j].im;
    }
  }

  const double h_re = k.h_re, h_im = k.h_im, dx2 = k.dx_squared;
  for (int step = 0; step < nsteps; ++step) {
    const int from = step % 2, to = 1 - from;
    int at = L::pad;
#pragma GCC unroll 64
    for (int v = 0; v < L::vectors - 1; ++v, at += L::width)
      update<Ops, false>(re[from], im[from], re[to], im[to], at, masks, h_re, h_im, dx2);
    update<Ops, true>(re[from], im[from], re[to], im[to], at, masks, h_re, h_im, dx2);
  }

  // Exact conversions: every entry already holds a single-precision value.
  // As after the reference's last copy, psinew equals psi.
  const int last = nsteps % 2;
  for (int i = 1; i <= L::side; ++i) {
    for (int j = 1; j <= L::side; ++j) {
      const int e = L::pad + L::side * (i - 1) + (j - 1);
      psi[i][j] = {static_cast<float>(re[last][e]), static_cast<float>(im[last][e])};
      psinew[i][j] = psi[i][j];
    }
  }
}

}  // namespace
}  // namespace boxwave_2d
