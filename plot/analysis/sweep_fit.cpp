/*
 * Measures how far a sweep's densities lie from those the scheme would give at a level, as a root
 * mean square. The model comes from a closed form over the grid's odd sine modes, whose table is
 * built once and shared, so no run is stepped through. Both public functions pass over the runs
 * with each_comparable and end in distance_of, so they agree on any level both cover.
 */
#include "plot/analysis/sweep_fit.h"

#include <array>
#include <cmath>
#include <complex>
#include <numbers>

#include "boxwave_1d/sweep.h"

namespace analysis {
namespace {

// Must stay NODES_1D − 1, as record j of a run is compared with node j of the model.
constexpr int N = 20;
constexpr double STEPS = 90000;

struct Mode {
  double omega, coefficient;
  std::array<double, N + 1> shape;
};

const std::array<Mode, N / 2>& modes() {
  static const std::array<Mode, N / 2> made = [] {
    std::array<Mode, N / 2> m{};
    for (int index = 0; index < N / 2; ++index) {
      const int k = 2 * index + 1;
      const double half = k * std::numbers::pi / (2 * N);
      // With N = 20 and k = 1 the frequency is 800·sin²(π/40), about 4.925, a little under the
      // continuum's π²/2, about 4.935.
      m[index].omega = 2.0 * N * N * std::sin(half) * std::sin(half);
      m[index].coefficient = (2.0 / N) / std::tan(half);
      for (int j = 0; j <= N; ++j) m[index].shape[j] = std::sin(k * std::numbers::pi * j / N);
    }
    return m;
  }();
  return made;
}

// The densities at the nodes after a run to t = f·T of level n, for the
// scheme in exact arithmetic.
std::array<double, N + 1> densities(double level, double f) {
  const double pi = boxwave_1d::PI_OF_PROGRAM;
  const double energy = (level * pi) * (level * pi) / 2;
  const double dt = f * (2 * pi / energy) / STEPS;
  std::array<std::complex<double>, N + 1> psi{};
  for (const Mode& mode : modes()) {
    const double step = dt * mode.omega;
    // The size |1 − i·s|^(M−1) is taken through logs. log1p keeps the digits of s² that adding it
    // to 1 would lose: s = 1e-4 gives 1e-8.
    const double size = mode.coefficient * std::exp((STEPS - 1) / 2 * std::log1p(step * step));
    const std::complex<double> turned = std::polar(size, -(STEPS - 1) * std::atan(step));
    for (int j = 0; j <= N; ++j) psi[j] += turned * mode.shape[j];
  }
  std::array<double, N + 1> out{};
  for (int j = 0; j <= N; ++j) out[j] = std::norm(psi[j]);
  return out;
}

// The runs whose t/T lies within the sweep's span, as (first record, t/T).
template <typename Each>
void each_comparable(const Reading& reading, bool& left_out, Each each) {
  // Runs start every NODES_1D records and the first record's t/T stands for the whole run. The
  // last run may be shorter, so callers check the end of the records themselves.
  for (std::size_t first = 0; first < reading.records.size(); first += NODES_1D) {
    const double f = reading.records[first][0];
    if (!in_sweep_span(f)) {
      left_out = true;
      continue;
    }
    each(first, f);
  }
}

// Nothing compared, or a sum that is not a number, counts as infinitely far, so distances can
// always be ordered.
double distance_of(double sum, int count) {
  if (count == 0) return INFINITY;
  const double d = std::sqrt(sum / count);
  return std::isnan(d) ? INFINITY : d;
}

}  // namespace

bool in_sweep_span(double fraction) { return std::isfinite(fraction) && fraction > 0 && fraction <= LATEST_FRACTION; }

SweepFit fit_sweep(const Reading& reading) {
  SweepFit fit;
  std::vector<double> sums(FIT_LEVELS, 0.0);
  int count = 0;
  each_comparable(reading, fit.runs_left_out, [&](std::size_t first, double f) {
    std::array<bool, N + 1> finite{};
    int here = 0;
    for (std::size_t j = 0; first + j < reading.records.size() && j < NODES_1D; ++j)
      if ((finite[j] = std::isfinite(reading.records[first + j][2]))) ++here;
    // Skips a run without finite densities before its 400 models are computed.
    if (here == 0) return;
    count += here;
    for (int n = 1; n <= FIT_LEVELS; ++n) {
      const std::array<double, N + 1> model = densities(n, f);
      for (std::size_t j = 0; j <= N; ++j)
        if (finite[j]) {
          const double d = model[j] - reading.records[first + j][2];
          sums[n - 1] += d * d;
        }
    }
  });
  fit.any_compared = count > 0;
  fit.distance.resize(FIT_LEVELS);
  for (int n = 0; n < FIT_LEVELS; ++n) fit.distance[n] = distance_of(sums[n], count);
  return fit;
}

double sweep_distance(const Reading& reading, std::int32_t level) {
  double sum = 0;
  int count = 0;
  bool left_out = false;
  each_comparable(reading, left_out, [&](std::size_t first, double f) {
    // Made a double before abs, since the magnitude of the lowest 32-bit integer does not fit in
    // 32 bits.
    const std::array<double, N + 1> model = densities(std::abs(static_cast<double>(level)), f);
    for (std::size_t j = 0; first + j < reading.records.size() && j < NODES_1D; ++j) {
      const double value = reading.records[first + j][2];
      if (!std::isfinite(value)) continue;
      sum += (model[j] - value) * (model[j] - value);
      ++count;
    }
  });
  return distance_of(sum, count);
}

}  // namespace analysis
