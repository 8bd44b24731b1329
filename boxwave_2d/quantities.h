// The quantities of the two-dimensional program, in storage that lives for
// the whole run.  Arrays have the declared index range 0..100; only
// 0..NGRID take part.
#pragma once

#include <cstdint>

#include "numerics/complex_numbers.h"

namespace boxwave_2d {

using numerics::Complex32;

inline constexpr int FIRST = 0, LAST = 100;
using Line = Complex32[LAST + 1];
using Grid = Complex32[LAST + 1][LAST + 1];

extern std::int32_t NLEVEL;
extern double PI, BOXLEN;
extern std::int32_t NGRID;

// pi rounded to single precision, widened: 3.1415927410125732.
inline constexpr double PI_OF_PROGRAM = 3.14159265358979f;

struct LevelQuantities {
  double WAVENUM, ENERGY, PERIOD;
};

// The quantities of a level as BOXWAVE_2D computes them; the kernel test and
// the benchmark take them from here.
inline LevelQuantities quantities_of(std::int32_t level, double PI_, double BOXLEN_) {
  const double WAVENUM = (level * PI_) / BOXLEN_;
  const double ENERGY = WAVENUM * WAVENUM;
  return {WAVENUM, ENERGY, (PI_ * 2) / ENERGY};
}

}  // namespace boxwave_2d
