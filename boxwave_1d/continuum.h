// The free particle in the box itself, without a grid: the uniform start
// ψ = 1 on 0 < x < 1 evolved exactly, at a rational fraction of the revival
// time 4/π, where the sine series of the start sums to a finite expression.
#pragma once

#include <complex>
#include <cstdint>
#include <optional>

namespace boxwave_1d {

// The largest denominator q for which continuum_at sums: its cost grows as q.
inline constexpr std::int64_t CONTINUUM_MOST_TERMS = 20000;

// ψ(x, t) = Σ over odd k of 4/(kπ)·sin(kπx)·exp(−i·k²π²·t/2), at x = j/N
// (node j, 0 ≤ j ≤ N, N ≥ 1 intervals) and t = (4/π)·p/q, p ≥ 0, with the
// value of the series where ψ jumps (the mean of its two sides).  Empty
// where q is not positive or exceeds CONTINUUM_MOST_TERMS.
std::optional<std::complex<double>> continuum_at(int node, int intervals, std::int64_t p, std::int64_t q);

// The same at the nodes j/20 of the programs' grid.
inline std::optional<std::complex<double>> continuum_at(int node, std::int64_t p, std::int64_t q) {
  return continuum_at(node, 20, p, q);
}

}  // namespace boxwave_1d
