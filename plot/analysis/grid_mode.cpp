#include "plot/analysis/grid_mode.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace analysis {
namespace {

constexpr int INTERVALS = 10;
// Sum over the interior nodes of sin²(nπi/10)·sin²(nπj/10), the same for every mode.
constexpr double MODE_NORM = (INTERVALS / 2.0) * (INTERVALS / 2.0);
// A run of a level n ≢ 0 (mod 10) leaves its mode with amplitude 0.08 or
// more (the start is 1; the phase of level 6 falls short by nearly a
// quarter turn) and puts all but rounding in it: above 0.99 of the sum of
// squares inside the walls.  The leftovers of levels 0, 10, 20, … are far
// weaker for any sensible level (below 1e-8 up to level 1000) and spread
// over several modes (at most 0.8 in one), as do the starts of levels in the
// millions, which the 32-bit π scrambles.
constexpr double LEAST_AMPLITUDE = 1e-4;
constexpr double LEAST_SHARE = 0.9;

double sine(int level, int node) {
  return (level * node) % INTERVALS == 0 ? 0.0 : std::sin(level * std::numbers::pi * node / INTERVALS);
}

}  // namespace

int mode_of_level(std::int64_t m) {
  const std::int64_t r = std::abs(m % (2 * INTERVALS));
  const std::int64_t n = r > INTERVALS ? 2 * INTERVALS - r : r;
  return n == INTERVALS ? 0 : static_cast<int>(n);
}

GridMode find_grid_mode(const Reading& reading) {
  if (reading.cut_short()) return {0, "not every node is in the file"};
  double inner[INTERVALS - 1][INTERVALS - 1];
  bool any_finite = false;
  double total = 0;
  for (int i = 1; i < INTERVALS; ++i)
    for (int j = 1; j < INTERVALS; ++j) {
      const double v = reading.records[static_cast<std::size_t>(i * NODES_2D + j)][2];
      const bool finite = std::isfinite(v);
      any_finite = any_finite || finite;
      inner[i - 1][j - 1] = finite ? v : 0.0;
      total += inner[i - 1][j - 1] * inner[i - 1][j - 1];
    }
  if (!any_finite) return {0, "every value inside the walls is NaN or infinite"};
  if (total == 0) return {0, "every value inside the walls is 0"};
  int best = 0;
  double amplitude = 0;
  for (int n = 1; n < INTERVALS; ++n) {
    double sum = 0;
    for (int i = 1; i < INTERVALS; ++i)
      for (int j = 1; j < INTERVALS; ++j) sum += inner[i - 1][j - 1] * sine(n, i) * sine(n, j);
    if (std::abs(sum / MODE_NORM) > std::abs(amplitude)) {
      best = n;
      amplitude = sum / MODE_NORM;
    }
  }
  if (std::abs(amplitude) < LEAST_AMPLITUDE) return {0, "only rounding noise inside the walls", true};
  if (amplitude * amplitude * MODE_NORM < LEAST_SHARE * total) return {0, "no single mode makes up Re ψ"};
  return {best, ""};
}

}  // namespace analysis
