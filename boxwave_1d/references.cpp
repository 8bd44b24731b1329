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

// sin(kπj/N), exactly 0 on the walls and wherever kj is a multiple of N.
double shape(int k, int node, int N) {
  return (k * node) % N == 0 ? 0.0 : std::sin(k * std::numbers::pi * node / N);
}

// The continuum at the programs' run ends: fraction·(the level's period)
// rounded to the nearest (2m + 1)/20 of it, as p/q of 4/π (t/(4/π) =
// fraction/n² for the level's own period 4/(πn²)).
std::optional<ContinuumTime> sweep_end_continuum(std::int32_t level, double fraction) {
  const double twentieths = std::nearbyint(fraction * 20);
  const std::int64_t n = std::abs(static_cast<std::int64_t>(level));
  if (!(std::isfinite(twentieths) && std::abs(fraction * 20 - twentieths) < 1e-6 && twentieths > 0 && n <= 100000))
    return std::nullopt;
  const auto odd = static_cast<std::int64_t>(twentieths);
  const std::int64_t whole = 20 * n * n;
  const std::int64_t common = std::gcd(odd, whole);
  return ContinuumTime{odd / common, whole / common};
}

// Beyond this log of the largest growth a density's sum is taken scaled by
// that growth, so that it overflows to infinity rather than to NaN.
constexpr double LARGEST_PLAIN_LOG = 300;

}  // namespace

double log_gain_power(Scheme scheme, double dt_omega, double p) {
  // |G|^p = (1 + (Δt·ω)²)^(p/2), without losing the small square.
  return scheme == Scheme::euler ? p / 2 * std::log1p(std::pow(dt_omega, 2)) : 0.0;
}

GainPower gain_power(Scheme scheme, double dt_omega, double p) {
  switch (scheme) {
    case Scheme::euler:
      return {std::exp(log_gain_power(scheme, dt_omega, p)), -p * std::atan(dt_omega)};
    case Scheme::crank_nicolson:
      return {1.0, -p * (2 * std::atan(dt_omega / 2))};
    case Scheme::exact:
      break;
  }
  return {1.0, -p * dt_omega};
}

double gain_size(Scheme scheme, double dt_omega) {
  return scheme == Scheme::euler ? std::sqrt(1 + dt_omega * dt_omega) : 1.0;
}

SweepReferences::SweepReferences(std::int32_t level, double fraction)
    : SweepReferences(SweepSetting{level, fraction, REFERENCE_INTERVALS, REFERENCE_STEPS, Scheme::euler,
                                   REFERENCE_STEPS, sweep_end_continuum(level, fraction)}) {}

SweepReferences::SweepReferences(const SweepSetting& setting) : setting_(setting) {
  const LevelQuantities q = quantities_of(setting.level, PI_OF_PROGRAM, 1.0);
  const double run = setting.fraction * q.PERIOD;
  const auto steps = static_cast<double>(setting.steps);
  step_ = run / steps;
  time_ = run * (static_cast<double>(setting.step) / steps);
  power_ = static_cast<double>(std::max<std::int64_t>(setting.step - 1, 0));
  continuum_time_ = setting.continuum;
  make_modes();
  continuum_.resize(static_cast<std::size_t>(setting.intervals / 2 + 1));
}

void SweepReferences::make_modes() {
  const int N = setting_.intervals;
  for (int k = 1; k < N; k += 2) {
    const double half_angle = k * std::numbers::pi / (2 * N);
    const double omega = 2.0 * N * N * std::sin(half_angle) * std::sin(half_angle);
    const double coefficient = (2.0 / N) / std::tan(half_angle);
    const double log_growth = log_gain_power(setting_.scheme, step_ * omega, power_);
    const GainPower gain = gain_power(setting_.scheme, step_ * omega, power_);
    omega_.push_back(omega);
    modes_.push_back({k, coefficient, gain.size, coefficient * gain.size, log_growth});
    turns_.push_back(std::polar(1.0, gain.phase));
    grid_turns_.push_back(std::polar(1.0, -omega * time_));
    largest_log_ = std::max(largest_log_, log_growth);
  }
  // What every node's sum takes of each mode's size: scaled by the largest
  // growth where that is too large to square.
  scaled_ = largest_log_ > LARGEST_PLAIN_LOG;
  for (const ModeShare& mode : modes_) {
    scaled_sizes_.push_back(mode.coefficient * std::exp(mode.log_growth - largest_log_));
    sizes_.push_back(scaled_ ? scaled_sizes_.back() : mode.product);
  }
}

DensityReferences SweepReferences::density(int node) const {
  const int N = setting_.intervals;
  std::complex<double> euler = 0;
  std::complex<double> grid = 0;
  std::complex<double> scaled = 0;  // the scheme's sum with e^L factored out
  for (std::size_t m = 0; m < modes_.size(); ++m) {
    const double at = shape(modes_[m].k, node, N);
    euler += sizes_[m] * at * turns_[m];
    if (!scaled_) scaled += scaled_sizes_[m] * at * turns_[m];
    grid += modes_[m].coefficient * at * grid_turns_[m];
  }
  if (scaled_) scaled = euler;
  double density = std::norm(euler);
  if (scaled_ && density != 0) density *= std::exp(2 * largest_log_);
  // Before the first step ψ = 1 on every node, the walls too.
  DensityReferences found{setting_.step == 0 ? 1.0 : density, std::norm(grid), std::nullopt, 0.0};
  if (setting_.step != 0) {
    const double size = std::norm(scaled);
    found.euler_log10 = size == 0 ? std::nullopt
                                  : std::optional<double>(std::log10(size) + 2 * largest_log_ / std::numbers::ln10);
  }
  // The start and every mode of it are symmetric about x = 1/2, and so is
  // the continuum: the half of the nodes up to there is summed.
  const int mirrored = std::min(node, N - node);
  auto& kept = continuum_[static_cast<std::size_t>(mirrored)];
  if (!kept.has_value()) {
    std::optional<std::complex<double>> continuum;
    if (continuum_time_) continuum = continuum_at(mirrored, N, continuum_time_->p, continuum_time_->q);
    kept = continuum ? std::optional<double>(std::norm(*continuum)) : std::nullopt;
  }
  found.continuum = *kept;
  return found;
}

double SweepReferences::euler_norm_log10() const {
  if (setting_.step == 0) return std::log10(euler_norm());
  double sum = 0;
  for (const double size : scaled_sizes_) sum += size * size;
  return std::log10(sum / 2) + 2 * largest_log_ / std::numbers::ln10;
}

double SweepReferences::grid_norm() const {
  double sum = 0;
  for (const ModeShare& mode : modes_) sum += mode.coefficient * mode.coefficient;
  return sum / 2;
}

double SweepReferences::euler_excess() const {
  if (setting_.step == 0) return euler_norm() - grid_norm();
  double sum = 0;
  for (std::size_t m = 0; m < modes_.size(); ++m) {
    const double dt_omega = step_ * omega_[m];
    // |G|^(2p) − 1, from log |G|^(2p) = p·log(1 + (Δt·ω)²) for the explicit step.
    const double grown = setting_.scheme == Scheme::euler ? std::expm1(power_ * std::log1p(dt_omega * dt_omega)) : 0.0;
    sum += modes_[m].coefficient * modes_[m].coefficient * grown;
  }
  return sum / 2;
}

double SweepReferences::euler_norm() const {
  if (setting_.step == 0) return (setting_.intervals + 1.0) / setting_.intervals;
  double sum = 0;
  for (const ModeShare& mode : modes_) sum += mode.product * mode.product;
  return sum / 2;
}

}  // namespace boxwave_1d
