// The explicit step of reference_step.h on vectors of grid nodes, for one
// instruction set at a time.  Each file that includes this header compiles it
// with its own set enabled and instantiates vector_steps with its own lane
// type, so everything here has internal linkage: no copy compiled for a wide
// set can stand in for the copy of a narrower one.
//
// Layout.  A vector of W double lanes holds C = W / 2 nodes, each as its real
// and imaginary part side by side.  The nodes 1..20 are dealt out to NV =
// 20 / C vectors like cards: node n sits in vector (n - 1) % NV, at place
// (n - 1) / NV.  The neighbours of a node then sit at the same place of the
// vectors before and after it, and only the first and the last vector need
// their neighbours moved across lanes (from the last and the first vector).
// Node 20 is the right wall: it is set to +0 after every step, as the
// reference stores PSINEW(NGRID); the left wall, node 0, comes in from a wall
// vector.  Both hold what PSI holds when the run begins for the first step.
//
// Every lane holds the double value of a single-precision number, rounded by
// the same conversion instructions that store a float, and the whole state
// of a run stays in registers from the first step to the last.  A step is
// one chain of dependent operations, so its length sets the time; the
// vectors are computed in the order 0, NV-1, 1, NV-2, ..., which lets each
// division start soon after the divisions it depends on.
//
// Each lane carries out the reference's operations on its node, with the
// same operands and in the same order:
//   lap = (right - 2 p) + left  (each part),
//   q.re = lap.re h.re - lap.im h.im,  q.im = lap.im h.re + lap.re h.im,
//   new = p - q / dx2  (each part).
// q takes both parts of lap in every lane: with s = swap(lap), the two parts
// of each node exchanged, and g = (-h.im, +h.im) lane by lane,
//   q = lap h.re + s g,
// which is lap.re h.re + lap.im (-h.im) in the real lane and
// lap.im h.re + lap.re h.im in the imaginary one.  The real lane equals the
// reference's difference bit for bit: lap.im (-h.im) is exactly
// -(lap.im h.im), rounding to nearest being symmetric, and x + (-y) is by
// definition the same operation as x - y, signed zeros and infinities
// included.  Only the sign of a not-a-number could tell them apart, and only
// if h.im itself were one (the caller never passes such an h) or the inputs
// held a not-a-number other than the processor's default one, which is the
// only one the programs ever produce; every operation returns either that
// one or an operand, so every not-a-number stays the default one.
#pragma once

#include <utility>

#include "boxwave_1d/isa_kernels.h"
#include "numerics/complex_numbers.h"

namespace boxwave_1d {
namespace {

// Isa provides: width (lanes per vector, even), D (that many doubles),
// D to_float_precision(D), the round trip through single precision by the
// conversion instructions, and to_float_precision_zeroing<P>(D), the same
// with the node at place P set to +0.
template <class Isa>
struct Layout1 {
  static constexpr int W = Isa::width;
  static constexpr int C = W / 2;    // nodes per vector
  static constexpr int NODES = 20;   // 1..19 and the right wall
  static constexpr int NV = NODES / C;
  static_assert(NV * C == NODES);
  static constexpr int vector_of(int node) { return (node - 1) % NV; }
  static constexpr int place_of(int node) { return (node - 1) / NV; }
  // The k-th vector to compute: 0, NV-1, 1, NV-2, ...
  static constexpr int order(int k) { return k % 2 == 0 ? k / 2 : NV - 1 - k / 2; }
};

// Everything on the way is inlined, so the vectors stay in registers.
template <class F, int... K>
[[gnu::always_inline]] inline void each_vector_of(F& f, std::integer_sequence<int, K...>) {
  (f(std::integral_constant<int, K>{}), ...);
}

template <int N, class F>
[[gnu::always_inline]] inline void each_vector(F&& f) {
  each_vector_of(f, std::make_integer_sequence<int, N>{});
}

// The nodes of `last` one place up, the last node of `wall` at place 0: the
// left neighbours of the first vector.
template <class D, int... I>
inline D moved_up(D wall, D last, std::integer_sequence<int, I...>) {
  constexpr int W = sizeof...(I);
  return __builtin_shufflevector(wall, last, (I < 2 ? W - 2 + I : W + I - 2)...);
}

// The nodes of `first` one place down, zero at the top place: the right
// neighbours of the last vector.  At its top place sits the right wall,
// whose new value is set to +0 whatever its neighbours.
template <class D, int... I>
inline D moved_down(D first, D zero, std::integer_sequence<int, I...>) {
  return __builtin_shufflevector(first, zero, (I + 2)...);
}

// Each node's two parts exchanged.
template <class D, int... I>
inline D swap_parts(D x, std::integer_sequence<int, I...>) {
  return __builtin_shufflevector(x, x, (I ^ 1)...);
}

template <class Isa>
void vector_steps(numerics::Complex32* PSI, numerics::Complex32* PSINEW, int NSTEPS, const StepConstants& k) {
  using L = Layout1<Isa>;
  using D = typename Isa::D;
  constexpr auto lanes = std::make_integer_sequence<int, L::W>{};
  constexpr int WALL_VECTOR = L::vector_of(L::NODES), WALL_PLACE = L::place_of(L::NODES);

  alignas(64) double staged[L::NV][L::W] = {};
  for (int n = 1; n <= L::NODES; ++n) {
    staged[L::vector_of(n)][2 * L::place_of(n)] = PSI[n].re;
    staged[L::vector_of(n)][2 * L::place_of(n) + 1] = PSI[n].im;
  }
  D psi[L::NV];
  each_vector<L::NV>([&](auto v) __attribute__((always_inline)) {
    __builtin_memcpy(&psi[v], staged[v], sizeof(D));
  });
  D first_left_wall = {};
  first_left_wall[L::W - 2] = PSI[0].re;
  first_left_wall[L::W - 1] = PSI[0].im;

  const double h_re = k.h_re, dx2 = k.dx_squared;
  D h_im_signed;
  for (int i = 0; i < L::W; ++i) h_im_signed[i] = i % 2 == 0 ? -k.h_im : k.h_im;
  const D zero = {};

  const auto step = [&](D left_wall) __attribute__((always_inline)) {
    D next[L::NV];
    each_vector<L::NV>([&](auto k_th) __attribute__((always_inline)) {
      constexpr int V = L::order(k_th);
      const D p = psi[V];
      D left, right;
      if constexpr (V == 0) {
        left = moved_up(left_wall, psi[L::NV - 1], lanes);
      } else {
        left = psi[V - 1];
      }
      if constexpr (V == L::NV - 1) {
        right = moved_down(psi[0], zero, lanes);
      } else {
        right = psi[V + 1];
      }
      const D lap = (right - 2.0 * p) + left;
      const D q = lap * h_re + swap_parts(lap, lanes) * h_im_signed;
      if constexpr (V == WALL_VECTOR) {
        next[V] = Isa::template to_float_precision_zeroing<WALL_PLACE>(p - q / dx2);
      } else {
        next[V] = Isa::to_float_precision(p - q / dx2);
      }
    });
    each_vector<L::NV>([&](auto v) __attribute__((always_inline)) { psi[v] = next[v]; });
  };
  step(first_left_wall);
  for (int s = 1; s < NSTEPS; ++s) step(zero);

  each_vector<L::NV>([&](auto v) __attribute__((always_inline)) {
    __builtin_memcpy(staged[v], &psi[v], sizeof(D));
  });
  // Exact conversions: every lane already holds a single-precision value.
  // The reference's last copy leaves PSINEW equal to PSI.
  PSI[0] = PSI[L::NODES] = {0, 0};
  for (int n = 1; n < L::NODES; ++n) {
    PSI[n] = {static_cast<float>(staged[L::vector_of(n)][2 * L::place_of(n)]),
              static_cast<float>(staged[L::vector_of(n)][2 * L::place_of(n) + 1])};
  }
  for (int n = 0; n <= L::NODES; ++n) PSINEW[n] = PSI[n];
}

}  // namespace
}  // namespace boxwave_1d
