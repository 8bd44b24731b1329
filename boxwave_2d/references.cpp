#include "boxwave_2d/references.h"

#include <cmath>
#include <numbers>

#include "boxwave_2d/level.h"

namespace boxwave_2d {

GridReferences grid_references(std::int32_t level) { return grid_references(GridSetting{level}); }

GridReferences grid_references(const GridSetting& setting) {
  const int N = setting.intervals;
  const double period = quantities_of(setting.level, PI_OF_PROGRAM, 1.0).PERIOD;
  const auto steps = static_cast<double>(setting.steps);
  const double step = period / steps;
  const double fraction = static_cast<double>(setting.step) / steps;  // exactly 1 at m = M
  const double time = period * fraction;
  const double half_angle = setting.level * std::numbers::pi / (2 * N);
  const double omega = 4.0 * N * N * std::sin(half_angle) * std::sin(half_angle);
  // G^m = |G|^m·exp(i·arg G^m).
  const boxwave_1d::GainPower power =
      boxwave_1d::gain_power(setting.scheme, step * omega, static_cast<double>(setting.step));
  const double euler = power.size * std::cos(power.phase);
  // E·t = 2π·m/M, the whole turn at m = M taken as none.
  const double turned = static_cast<double>(setting.step % setting.steps) / steps;
  const double continuum = std::cos(2 * std::numbers::pi * turned);
  GridReferences found{euler, std::cos(omega * time), continuum, omega * time / (2 * std::numbers::pi), omega,
                       boxwave_1d::gain_size(setting.scheme, step * omega), power.size, 0, std::nullopt};
  found.log10_growth = boxwave_1d::log_gain_power(setting.scheme, step * omega, static_cast<double>(setting.step)) /
                       std::numbers::ln10;
  const double turn = std::abs(std::cos(power.phase));
  if (turn != 0) found.euler_log10 = found.log10_growth + std::log10(turn);
  return found;
}

double start_at(std::int32_t level, int i, int j, int intervals) {
  const double k = level * PI_OF_PROGRAM;
  return std::sin(k * i / intervals) * std::sin(k * j / intervals);
}

}  // namespace boxwave_2d
