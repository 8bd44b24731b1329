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
// Where the set has a fused multiply-add, the program's runs (h.re = +0)
// take the same values with fewer instructions: see fused_steps_apply.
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
  // The node below node k, k + 9, is one entry right of node k + 8, which
  // lies `lag` whole vectors after k.
  static constexpr int lag = (side - 1) / width;
  static_assert(lag * width == side - 1);
};

// Lane masks, all ones where the value is kept: a left or right neighbour
// that is not a wall, an entry that is a node and not padding.  The same
// masks as one bit a lane for each vector, for the sets that mask with bits.
template <class Ops>
struct Masks {
  using L = Layout<Ops>;
  alignas(64) std::int64_t left[L::lanes], right[L::lanes], node[L::lanes];
  unsigned left_bits[L::vectors], right_bits[L::vectors], node_bits[L::vectors];
};

template <class Ops>
constexpr Masks<Ops> make_masks() {
  using L = Layout<Ops>;
  Masks<Ops> m{};
  for (int k = 0; k < L::lanes; ++k) {
    m.left[k] = k % L::side != 0 ? -1 : 0;
    m.right[k] = k % L::side != L::side - 1 ? -1 : 0;
    m.node[k] = k < L::nodes ? -1 : 0;
    const unsigned bit = 1u << (k % L::width);
    if (m.left[k] != 0) m.left_bits[k / L::width] |= bit;
    if (m.right[k] != 0) m.right_bits[k / L::width] |= bit;
    if (m.node[k] != 0) m.node_bits[k / L::width] |= bit;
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

// x in every lane.
template <class Ops>
inline typename Ops::D splat(double x) {
  typename Ops::D v;
  for (int i = 0; i < numerics::lanes_of<Ops>; ++i) v[i] = x;
  return v;
}

// x with the lanes that the masks `lanes` / `bits` (of its vector) do not
// keep set to +0.
template <class Ops>
[[gnu::always_inline]] inline typename Ops::D keep(typename Ops::D x, const std::int64_t* lanes, unsigned bits) {
  using D = typename Ops::D;
  using M = typename Ops::M;
  if constexpr (requires { Ops::keep(x, bits); }) {
    return Ops::keep(x, bits);
  } else {
    return (D)((M)x & load<M>(lanes));
  }
}

template <class Ops>
struct Parts {
  typename Ops::D re, im;
};

// The entries one to the right and one to the left of each vector of a
// line, loaded once each: the right ones of vector v + lag are the nodes
// below vector v, the left ones of vector v - lag the nodes above it.
template <class Ops>
struct Neighbours {
  using L = Layout<Ops>;
  Parts<Ops> right[L::vectors + L::lag], left[L::vectors + L::lag];  // left[v + lag] is vector v's
};

// The two forms of a step.  Plain: every operation of the reference, one
// vector instruction each.  Fused: the same values with fewer instructions
// (see fused_steps_apply).
enum class Form { plain, fused };

// lap of vector v of the lines re and im.  Loads the right neighbours of
// vector v + lag and the left ones of vector v.
template <class Ops, Form form>
[[gnu::always_inline]] inline Parts<Ops> laplacian(const double* re, const double* im, int v, Neighbours<Ops>& n,
                                                   const Masks<Ops>& m) {
  using L = Layout<Ops>;
  using D = typename Ops::D;
  const int k = v * L::width, at = L::pad + k;

  n.right[v + L::lag] = {load<D>(re + at + L::side), load<D>(im + at + L::side)};
  n.left[v + L::lag] = {load<D>(re + at - 1), load<D>(im + at - 1)};
  const Parts<Ops> p = {load<D>(re + at), load<D>(im + at)};
  const Parts<Ops> right = {keep<Ops>(n.right[v].re, m.right + k, m.right_bits[v]),
                            keep<Ops>(n.right[v].im, m.right + k, m.right_bits[v])};
  const Parts<Ops> left = {keep<Ops>(n.left[v + L::lag].re, m.left + k, m.left_bits[v]),
                           keep<Ops>(n.left[v + L::lag].im, m.left + k, m.left_bits[v])};
  const Parts<Ops> down = n.right[v + L::lag], up = n.left[v];

  if constexpr (form == Form::plain) {
    return {((((right.re - 2.0 * p.re) + left.re) + down.re) - 2.0 * p.re) + up.re,
            ((((right.im - 2.0 * p.im) + left.im) + down.im) - 2.0 * p.im) + up.im};
  } else {
    // x - 2 p as fma(p, -2, x).
    const D minus_two = splat<Ops>(-2);
    return {Ops::fma(p.re, minus_two, Ops::fma(p.re, minus_two, right.re) + left.re + down.re) + up.re,
            Ops::fma(p.im, minus_two, Ops::fma(p.im, minus_two, right.im) + left.im + down.im) + up.im};
  }
}

// q / dx2 from lap: the complex product, then the quotient of each part.
template <class Ops, Form form>
[[gnu::always_inline]] inline Parts<Ops> increment(Parts<Ops> lap, double h_re, double h_im, double dx2) {
  using D = typename Ops::D;
  D q_re, q_im;
  if constexpr (form == Form::plain) {
    q_re = lap.re * h_re - lap.im * h_im;
    q_im = lap.im * h_re + lap.re * h_im;
  } else {
    // lap h.re is an exact zero: the product and the difference or sum
    // fused into one rounding.
    const D hr = splat<Ops>(h_re), hi = splat<Ops>(h_im);
    q_re = Ops::fms(lap.re, hr, lap.im * hi);
    q_im = Ops::fma(lap.im, hr, lap.re * hi);
  }
  return {q_re / dx2, q_im / dx2};
}

// The new vector v, p - q / dx2 rounded to single precision, into new_re and
// new_im; the padding after the last node stays +0.
template <class Ops>
[[gnu::always_inline]] inline void store_new(const double* re, const double* im, double* new_re, double* new_im, int v,
                                             Parts<Ops> t, const Masks<Ops>& m) {
  using L = Layout<Ops>;
  using D = typename Ops::D;
  const int k = v * L::width, at = L::pad + k;
  D n_re = Ops::to_float_precision(load<D>(re + at) - t.re);
  D n_im = Ops::to_float_precision(load<D>(im + at) - t.im);
  if (v == L::vectors - 1) {
    n_re = keep<Ops>(n_re, m.node + k, m.node_bits[v]);
    n_im = keep<Ops>(n_im, m.node + k, m.node_bits[v]);
  }
  store(new_re + at, n_re);
  store(new_im + at, n_im);
}

// The two lines of each part, psi and psinew by turns.
template <class Ops>
struct Lines {
  using L = Layout<Ops>;
  alignas(64) double re[2][L::line_length], im[2][L::line_length];
};

template <class Ops>
void load_lines(Lines<Ops>& lines, const Grid& psi) {
  using L = Layout<Ops>;
  lines = {};
  for (int i = 1; i <= L::side; ++i) {
    for (int j = 1; j <= L::side; ++j) {
      lines.re[0][L::pad + L::side * (i - 1) + (j - 1)] = psi[i][j].re;
      lines.im[0][L::pad + L::side * (i - 1) + (j - 1)] = psi[i][j].im;
    }
  }
}

// nsteps steps from line 0; returns the line that holds the last.
//
// The vectors of a step are independent, but each is one long chain of
// dependent operations (a division among them).  Written vector after
// vector, the chains fill the processor's queues while they wait; so the
// three stages of each vector are written apart: the differences of vector
// v, the quotients of vector v - 2 and the new values of vector v - 3 side
// by side.  The last stages of a step run beside the first differences of
// the next, so that the pipeline never drains between steps: the next step's
// first vectors read only the first vectors of its line, which the step
// before wrote long since, and the step before writes its last vectors into
// that line, where the next step reads them only at its own last vectors.
template <class Ops, Form form>
int run_steps(Lines<Ops>& lines, int nsteps, const numerics::StepConstants& k) {
  using L = Layout<Ops>;
  using D = typename Ops::D;
  static constexpr Masks<Ops> masks = make_masks<Ops>();
  constexpr int to_quotient = 2, to_store = 1;  // vectors between the stages
  // A difference reads the vectors up to lag + 1 after its own: those of the
  // first iterations must lie before the last vectors of the step before.
  static_assert((to_quotient + to_store - 1) + L::lag + 1 < L::vectors - (to_quotient + to_store));
  const double h_re = k.h_re, h_im = k.h_im, dx2 = k.dx_squared;
  Parts<Ops> lap[L::vectors], t[L::vectors];
  for (int step = 0; step < nsteps; ++step) {
    const int from = step % 2, to = 1 - from;
    double *re = lines.re[from], *im = lines.im[from];
    double *new_re = lines.re[to], *new_im = lines.im[to];
    Neighbours<Ops> n;
#pragma GCC unroll 16
    for (int v = 0; v < L::lag; ++v) {
      n.right[v] = {load<D>(re + L::pad + v * L::width + 1), load<D>(im + L::pad + v * L::width + 1)};
      n.left[v] = {load<D>(re + L::pad + (v - L::lag) * L::width - 1),
                   load<D>(im + L::pad + (v - L::lag) * L::width - 1)};
    }
#pragma GCC unroll 64
    for (int v = 0; v < L::vectors; ++v) {
      lap[v] = laplacian<Ops, form>(re, im, v, n, masks);
      const int u = v - to_quotient, w = u - to_store;
      if (u >= 0) {
        t[u] = increment<Ops, form>(lap[u], h_re, h_im, dx2);
      } else if (step > 0) {
        t[L::vectors + u] = increment<Ops, form>(lap[L::vectors + u], h_re, h_im, dx2);
      }
      if (w >= 0) {
        store_new<Ops>(re, im, new_re, new_im, w, t[w], masks);
      } else if (step > 0) {
        // The step before reads the line this step writes, and writes this one.
        store_new<Ops>(new_re, new_im, re, im, L::vectors + w, t[L::vectors + w], masks);
      }
    }
  }
  if (nsteps > 0) {
    const int from = (nsteps - 1) % 2, to = 1 - from;
#pragma GCC unroll 8
    for (int v = L::vectors; v < L::vectors + to_quotient + to_store; ++v) {
      const int u = v - to_quotient, w = u - to_store;
      if (u < L::vectors) t[u] = increment<Ops, form>(lap[u], h_re, h_im, dx2);
      store_new<Ops>(lines.re[from], lines.im[from], lines.re[to], lines.im[to], w, t[w], masks);
    }
  }
  return nsteps % 2;
}

bool finite(double x) { return x - x == 0; }  // false for infinities and not-a-numbers

// Whether every node of a line is finite in both parts.
template <class Ops>
bool nodes_finite(const Lines<Ops>& lines, int line) {
  using L = Layout<Ops>;
  for (int e = L::pad; e < L::pad + L::nodes; ++e) {
    if (!finite(lines.re[line][e]) || !finite(lines.im[line][e])) return false;
  }
  return true;
}

// The fused form of a step gives the bits of the plain one (and so of the
// reference) whenever every node it reads is finite, h.re is a zero of
// either sign and h.im is finite.  Per node, in any rounding direction
// (IEEE 754-2008, 5.4.1 on fusedMultiplyAdd, 6.3 on the sign of zero
// results; Muller et al., Handbook of Floating-Point Arithmetic, 2nd ed.,
// 2018, on the fused multiply-add of that standard and on exact
// operations: a product by a power of two, or by zero, is exact):
// - fma(a, b, c) is the exact a b + c rounded once, an exact zero signed as
//   the sum of a b and c is.  So wherever the product a b is itself
//   exact, so that rounding it changes nothing, fma(a, b, c) = o(o(a b) + c)
//   and fms(a, b, c) = o(o(a b) - c), o being the rounding in force, bit
//   for bit, signed zeros included.
// - p is a single-precision value, so -2 p is exact in double precision: a
//   power of two times p, far from overflow (|2 p| < 2^129) and from the
//   subnormal range (|2 p| >= 2^-148 unless p is zero).  The fused
//   fma(p, -2, fma(p, -2, right) + left + down) + up is therefore the plain
//   ((((right - 2 p) + left) + down) - 2 p) + up, x - y being x + (-y).
// - Six terms of at most 2^129 each keep every partial sum of lap finite, so
//   lap h.re, a zero times a finite number, is an exact zero with the sign of
//   the product: q.re = fms(lap.re, h.re, lap.im h.im) and
//   q.im = fma(lap.im, h.re, lap.re h.im) are the plain complex product
//   (the sum is the same either way round).  h.im finite keeps lap.im h.im
//   and lap.re h.im finite or infinite, never a not-a-number, whose sign a
//   negation inside an fms could change.
// The division by dx2, the difference and the rounding to single precision
// are the same instructions in both forms.
// A node that is not finite stays so in every later step of either form: it
// is p in p - q / dx2, and an infinity minus anything is an infinity or a
// not-a-number.  So if the last step of the fused form leaves every node
// finite, every step before it read finite nodes only and matched the plain
// form.  Otherwise the start held a node that is not finite or some step made
// one (from finite nodes, so the plain form made it too), and the plain form
// computes the run again from the start: the fused form's values after that
// need not be the reference's (not-a-numbers spread by operand order).
bool fused_steps_apply(const numerics::StepConstants& k) { return k.h_re == 0 && finite(k.h_im); }

template <class Ops>
void lane_steps(Grid& psi, Grid& psinew, int nsteps, const numerics::StepConstants& k) {
  using L = Layout<Ops>;
  Lines<Ops> lines;
  load_lines(lines, psi);
  int last = -1;
  const bool fused = Ops::fused && fused_steps_apply(k);
  if constexpr (Ops::fused) {
    if (fused) {
      last = run_steps<Ops, Form::fused>(lines, nsteps, k);
      if (!nodes_finite(lines, last)) {
        load_lines(lines, psi);
        last = -1;
      }
    }
  }
  if (last < 0) last = run_steps<Ops, Form::plain>(lines, nsteps, k);

  // Exact conversions: every entry already holds a single-precision value.
  // As after the reference's last copy, psinew equals psi.
  for (int i = 1; i <= L::side; ++i) {
    for (int j = 1; j <= L::side; ++j) {
      const int e = L::pad + L::side * (i - 1) + (j - 1);
      psi[i][j] = {static_cast<float>(lines.re[last][e]), static_cast<float>(lines.im[last][e])};
      psinew[i][j] = psi[i][j];
    }
  }
}

}  // namespace
}  // namespace boxwave_2d
