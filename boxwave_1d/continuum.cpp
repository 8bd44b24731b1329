// The Talbot effect makes the continuum finite at rational times.  Extend the
// start oddly about each wall to the square wave S of period 2 (+1 on (0, 1),
// −1 on (1, 2)); its Fourier series Σ s_k·exp(iπkx) over all integers k is
// the sine series of the start, and the evolution multiplies the term k by
// exp(−iπ²k²t/2), which at t = (4/π)·p/q is exp(−2πi·p·k²/q): a function of
// k mod q.  Gathering the terms by residue r, with the shifts
// S(x + 2s/q) = Σ s_k·exp(iπkx)·exp(2πi·ks/q) to pick them out,
//
//   ψ(x, t) = (1/q)·Σ_r exp(−2πi·p·r²/q)·Σ_s exp(−2πi·rs/q)·S(x + 2s/q),
//
// r and s from 0 to q − 1.  At a node x = j/N the inner sum runs over at
// most four stretches of s on which S is constant, each a geometric series
// with a closed form, so a node costs O(q).  Every angle is reduced in
// integers before a sine or cosine is taken, so the sum keeps its accuracy
// for any q.  Where x + 2s/q is an integer S is 0, the mean of its two
// sides, as the Fourier series gives there.
#include "boxwave_1d/continuum.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace boxwave_1d {
namespace {

struct Stretch {
  std::int64_t first, length;
  int sign;  // +1 or −1
};

// The stretches of s = 0..q−1 on which S(j/N + 2s/q) is +1 or −1.  With
// u = j·q + 2N·s taken mod 2N·q, the point is u/(N·q) in the period 2.
std::vector<Stretch> stretches(int node, int intervals, std::int64_t q) {
  std::vector<Stretch> found;
  const std::int64_t period = 2 * intervals * q;
  const std::int64_t half = intervals * q;
  for (std::int64_t s = 0; s < q; ++s) {
    const std::int64_t u = (node * q + 2 * intervals * s) % period;
    const int sign = u == 0 || u == half ? 0 : u < half ? 1 : -1;
    if (sign == 0) continue;
    if (!found.empty() && found.back().sign == sign && found.back().first + found.back().length == s)
      ++found.back().length;
    else
      found.push_back({s, 1, sign});
  }
  return found;
}

// exp(−iπ·m/q), m reduced mod 2q first.
std::complex<double> turn(std::int64_t m, std::int64_t q) {
  m %= 2 * q;
  if (m < 0) m += 2 * q;
  const double angle = std::numbers::pi * static_cast<double>(m) / static_cast<double>(q);
  return {std::cos(angle), -std::sin(angle)};
}

// Successive powers of a turn, exp(−iπ·m·r/q) for r = 0, 1, …, by products,
// set exactly again every SEED_EVERY steps, so that the error of the
// products (some r ulps) stays below 10⁻¹³.
constexpr std::int64_t SEED_EVERY = 256;

class Powers {
 public:
  Powers(std::int64_t m, std::int64_t q) : m_(m), q_(q), step_(turn(m, q)) {}
  // exp(−iπ·m·r/q) for the r of this call; r runs 0, 1, 2, … from call to call.
  std::complex<double> next() {
    if (r_ % SEED_EVERY == 0) now_ = turn((m_ % (2 * q_)) * r_ % (2 * q_), q_);
    const std::complex<double> power = now_;
    now_ *= step_;
    ++r_;
    return power;
  }

 private:
  std::int64_t m_, q_;
  std::complex<double> step_, now_;
  std::int64_t r_ = 0;
};

// exp(−2πi·p·r²/q) for r = 0, 1, …: each is the one before times
// exp(−2πi·p·(2r − 1)/q), itself a power; set exactly again as Powers are.
class Chirp {
 public:
  Chirp(std::int64_t p, std::int64_t q) : p_(p % q), q_(q), step_(turn(4 * p_, q)) {}
  std::complex<double> next() {
    if (r_ % SEED_EVERY == 0) {
      now_ = turn(2 * (p_ * ((r_ * r_) % q_) % q_), q_);
      factor_ = turn(2 * (p_ * ((2 * r_ + 1) % q_) % q_), q_);
    }
    const std::complex<double> value = now_;
    now_ *= factor_;
    factor_ *= step_;
    ++r_;
    return value;
  }

 private:
  std::int64_t p_, q_;
  std::complex<double> step_, now_, factor_;
  std::int64_t r_ = 0;
};

}  // namespace

std::optional<std::complex<double>> continuum_at(int node, int intervals, std::int64_t p, std::int64_t q) {
  if (q <= 0 || q > CONTINUUM_MOST_TERMS || intervals <= 0) return std::nullopt;
  if (node % intervals == 0) return 0.0;  // on a wall every term of the series is 0
  const std::vector<Stretch> parts = stretches(node, intervals, q);
  std::complex<double> sum = 0;
  for (const Stretch& part : parts) sum += static_cast<double>(part.sign * part.length);  // r = 0
  // For a stretch of s from first to first + length − 1, over r:
  //   Σ_s exp(−2πi·rs/q) = sin(πr·length/q)/sin(πr/q)·exp(−iπr·(2·first + length − 1)/q),
  // and sin(πr·length/q) = −Im exp(−iπr·length/q).
  std::vector<Powers> sines, phases;
  for (const Stretch& part : parts) {
    sines.emplace_back(part.length, q);
    phases.emplace_back(2 * part.first + part.length - 1, q);
  }
  Powers unit(1, q);   // sin(πr/q) = −Im exp(−iπr/q)
  Chirp outer(p, q);
  for (auto& powers : sines) powers.next();  // r = 0
  for (auto& powers : phases) powers.next();
  unit.next();
  outer.next();
  for (std::int64_t r = 1; r < q; ++r) {
    std::complex<double> inner = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const double sine = -sines[k].next().imag();
      inner += static_cast<double>(parts[k].sign) * sine * phases[k].next();
    }
    const double below = -unit.next().imag();
    sum += outer.next() * (inner / below);
  }
  return sum / static_cast<double>(q);
}

}  // namespace boxwave_1d
