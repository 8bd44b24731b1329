// The quantities of a level and the sweep of end times, as BOXWAVE_1D
// computes them; the kernel test and the benchmark take them from here.
#pragma once

#include <cstdint>

namespace boxwave_1d {

// pi rounded to single precision, widened: 3.1415927410125732.
inline constexpr double PI_OF_PROGRAM = 3.14159265358979f;

// Factors of the sweep, single-precision constants widened to 64 bits.
inline constexpr double FIRST_END = 0.05f;     // 0.05000000074505806
inline constexpr double SWEEP_LIMIT = 1.11f;   // 1.1100000143051147
inline constexpr double END_STEP = 0.1f;       // 0.10000000149011612

struct LevelQuantities {
  double WAVENUM, ENERGY, PERIOD;
};

inline LevelQuantities quantities_of(std::int32_t NLEVEL, double PI, double BOXLEN) {
  const double WAVENUM = (NLEVEL * PI) / BOXLEN;
  const double ENERGY = (WAVENUM * WAVENUM) / 2;
  return {WAVENUM, ENERGY, (PI * 2) / ENERGY};
}

inline double first_end(double PERIOD) { return PERIOD * FIRST_END; }

// False also when either side is not a number.
inline bool sweep_goes_on(double PERIOD, double TEND) { return PERIOD * SWEEP_LIMIT >= TEND; }

// The product first, then the sum.
inline double next_end(double PERIOD, double TEND) { return TEND + PERIOD * END_STEP; }

}  // namespace boxwave_1d
