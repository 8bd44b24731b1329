#include "boxwave_1d/references.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>

#include "boxwave_1d/continuum.h"
#include "boxwave_1d/sweep.h"

namespace boxwave_1d {
namespace {

constexpr int N = REFERENCE_INTERVALS;
constexpr double STEPS = 90000;

// sin(kπj/N), exactly 0 on the walls and wherever kj is a multiple of N.
double shape(int k, int node) { return (k * node) % N == 0 ? 0.0 : std::sin(k * std::numbers::pi * node / N); }

}  // namespace

SweepReferences::SweepReferences(std::int32_t level, double fraction) {
  const LevelQuantities q = quantities_of(level, PI_OF_PROGRAM, 1.0);
  time_ = fraction * q.PERIOD;
  step_ = time_ / STEPS;
  for (int m = 0; m < REFERENCE_MODES; ++m) {
    const int k = 2 * m + 1;
    const double half_angle = k * std::numbers::pi / (2 * N);
    omega_[m] = 2.0 * N * N * std::sin(half_angle) * std::sin(half_angle);
    const double coefficient = (2.0 / N) / std::tan(half_angle);
    // |G_k|^(M−1) = (1 + (Δt·ω_k)²)^((M−1)/2), without losing the small square.
    const double growth = std::exp((STEPS - 1) / 2 * std::log1p(std::pow(step_ * omega_[m], 2)));
    modes_[m] = {k, coefficient, growth, coefficient * growth};
  }
  // t/(4/π) = fraction/n² for the level's own period 4/(πn²).
  const double twentieths = std::nearbyint(fraction * 20);
  const std::int64_t n = std::abs(static_cast<std::int64_t>(level));
  if (std::isfinite(twentieths) && std::abs(fraction * 20 - twentieths) < 1e-6 && twentieths > 0 &&
      n <= 100000) {
    const auto odd = static_cast<std::int64_t>(twentieths);
    const std::int64_t whole = 20 * n * n;
    const std::int64_t common = std::gcd(odd, whole);
    continuum_p_ = odd / common;
    continuum_q_ = whole / common;
  }
}

DensityReferences SweepReferences::density(int node) const {
  std::complex<double> euler = 0;
  std::complex<double> grid = 0;
  for (int m = 0; m < REFERENCE_MODES; ++m) {
    const ModeShare& mode = modes_[m];
    const double phase = -(STEPS - 1) * std::atan(step_ * omega_[m]);
    euler += mode.product * shape(mode.k, node) * std::polar(1.0, phase);
    grid += mode.coefficient * shape(mode.k, node) * std::polar(1.0, -omega_[m] * time_);
  }
  DensityReferences found{std::norm(euler), std::norm(grid), std::nullopt};
  // The start and every mode of it are symmetric about x = 1/2, and so is
  // the continuum: the half of the nodes up to there is summed.
  const int mirrored = std::min(node, N - node);
  if (!continuum_[mirrored].has_value()) {
    const auto continuum = continuum_at(mirrored, continuum_p_, continuum_q_);
    continuum_[mirrored] = continuum ? std::optional<double>(std::norm(*continuum)) : std::nullopt;
  }
  found.continuum = *continuum_[mirrored];
  return found;
}

double SweepReferences::grid_norm() const {
  double sum = 0;
  for (const ModeShare& mode : modes_) sum += mode.coefficient * mode.coefficient;
  return sum / 2;
}

double SweepReferences::euler_norm() const {
  double sum = 0;
  for (const ModeShare& mode : modes_) sum += mode.product * mode.product;
  return sum / 2;
}

}  // namespace boxwave_1d
