#include "boxwave_2d/references.h"

#include <cmath>
#include <numbers>

#include "boxwave_2d/level.h"

namespace boxwave_2d {
namespace {

constexpr int N = 10;
constexpr double STEPS = 90000;

}  // namespace

GridReferences grid_references(std::int32_t level) {
  const double period = quantities_of(level, PI_OF_PROGRAM, 1.0).PERIOD;
  const double step = period / STEPS;
  const double half_angle = level * std::numbers::pi / (2 * N);
  const double omega = 4.0 * N * N * std::sin(half_angle) * std::sin(half_angle);
  // G^M = |G|^M·exp(−i·M·atan(Δt·ω)), |G|^M = (1 + (Δt·ω)²)^(M/2).
  const double size = std::exp(STEPS / 2 * std::log1p(std::pow(step * omega, 2)));
  const double euler = size * std::cos(STEPS * std::atan(step * omega));
  return {euler, std::cos(omega * period), 1.0, omega * period / (2 * std::numbers::pi)};
}

double start_at(std::int32_t level, int i, int j) {
  const double k = level * PI_OF_PROGRAM;
  return std::sin(k * i / N) * std::sin(k * j / N);
}

}  // namespace boxwave_2d
