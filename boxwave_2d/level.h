// The quantities of a level as BOXWAVE_2D computes them; the kernel test and
// the benchmark take them from here.
#pragma once

#include <cstdint>

namespace boxwave_2d {

// pi rounded to single precision, widened: 3.1415927410125732.
inline constexpr double PI_OF_PROGRAM = 3.14159265358979f;

struct LevelQuantities {
  double WAVENUM, ENERGY, PERIOD;
};

// Lower-case parameters: upper-case ones would shadow the program's PI and
// BOXLEN (quantities.h) in a file that sees both.
inline LevelQuantities quantities_of(std::int32_t level, double pi, double boxlen) {
  const double WAVENUM = (level * pi) / boxlen;
  const double ENERGY = WAVENUM * WAVENUM;
  return {WAVENUM, ENERGY, (pi * 2) / ENERGY};
}

}  // namespace boxwave_2d
