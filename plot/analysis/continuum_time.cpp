#include "plot/analysis/continuum_time.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "boxwave_1d/continuum.h"

namespace analysis {
namespace {

struct Fraction {
  std::int64_t p, q;
};

// The fraction nearest to x with a denominator up to `most`, from the terms
// of x's continued fraction: the last convergent within it or the
// semiconvergent after it, whichever is nearer.  `Terms` gives the next
// term, or −1 where x is used up.
template <class Terms>
Fraction nearest(double x, std::int64_t most, Terms next_term) {
  std::int64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
  for (std::int64_t term; (term = next_term()) >= 0;) {
    if (q1 != 0 && term > (most - q0) / q1) {
      const std::int64_t k = (most - q0) / q1;
      const Fraction semi{p0 + k * p1, q0 + k * q1}, last{p1, q1};
      const auto off = [x](const Fraction& f) {
        return std::abs(static_cast<double>(f.p) / static_cast<double>(f.q) - x);
      };
      return off(semi) < off(last) ? semi : last;
    }
    const std::int64_t p2 = p0 + term * p1, q2 = q0 + term * q1;
    p0 = p1, q0 = q1, p1 = p2, q1 = q2;
  }
  return {p1, q1};
}

// a/b exactly, 0 ≤ a, 0 < b.
Fraction nearest_exact(std::int64_t a, std::int64_t b, std::int64_t most) {
  const double x = static_cast<double>(a) / static_cast<double>(b);
  return nearest(x, most, [&a, &b]() -> std::int64_t {
    if (b == 0) return -1;
    const std::int64_t term = a / b, rest = a % b;
    a = b, b = rest;
    return term;
  });
}

// x in double precision, where its exact denominator does not fit 64 bits:
// its first terms, whose denominators reach `most`, are those of the exact
// value but for a last one that rounding may move by one.
Fraction nearest_rounded(double x, std::int64_t most) {
  double rest = x;
  return nearest(x, most, [&rest]() -> std::int64_t {
    if (!(rest >= 0) || rest > 1e15) return -1;
    const double term = std::floor(rest);
    const double left = rest - term;
    rest = left > 0 ? 1 / left : -1;
    return static_cast<std::int64_t>(term);
  });
}

}  // namespace

std::int64_t continuum_frame_terms() {
  return (boxwave_1d::REFERENCE_INTERVALS / 2 + 1) * boxwave_1d::CONTINUUM_MOST_TERMS;
}

std::int64_t continuum_most_terms(int intervals) {
  const std::int64_t most = continuum_frame_terms() / (intervals / 2 + 1);
  return most < boxwave_1d::CONTINUUM_MOST_TERMS ? most : boxwave_1d::CONTINUUM_MOST_TERMS;
}

std::int64_t continuum_near_terms(int intervals) {
  return std::max<std::int64_t>(continuum_frame_terms() / 4 / (intervals / 2 + 1), 1);
}

std::optional<ContinuumChoice> continuum_choice(std::int32_t level, std::int64_t numerator,
                                                std::int64_t denominator, int intervals) {
  if (numerator < 0 || denominator <= 0) return std::nullopt;
  const std::int64_t n = std::abs(static_cast<std::int64_t>(level));
  const std::int64_t common = std::gcd(numerator, denominator);
  numerator /= common, denominator /= common;
  const double wanted = static_cast<double>(numerator) / static_cast<double>(denominator);
  // t/(4/π) = (t/T)/n², the level's period being 4/(πn²).
  const std::int64_t near = continuum_near_terms(intervals);
  std::int64_t b = 0;
  Fraction found{};
  if (!__builtin_mul_overflow(denominator, n, &b) && !__builtin_mul_overflow(b, n, &b)) {
    const std::int64_t reduced = std::gcd(numerator, b);
    found = b / reduced <= continuum_most_terms(intervals) ? Fraction{numerator / reduced, b / reduced}
                                                          : nearest_exact(numerator, b, near);
  } else {
    found = nearest_rounded(wanted / static_cast<double>(n) / static_cast<double>(n), near);
  }
  if (found.q <= 0) return std::nullopt;
  const double t_over_T = static_cast<double>(found.p) * static_cast<double>(n) * static_cast<double>(n) /
                          static_cast<double>(found.q);
  if (!(std::abs(t_over_T - wanted) <= CONTINUUM_NEAR)) return std::nullopt;
  return ContinuumChoice{{found.p, found.q}, t_over_T};
}

}  // namespace analysis
