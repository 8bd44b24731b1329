// The mode of the 10 × 10 grid that a 2D file's Re ψ is made of.
//
// boxwave_2d starts from the eigenstate sin(nπx)·sin(nπy) and writes Re ψ
// after one period.  The explicit steps only turn the phase of that state
// (Re ψ is the mode times cos of the phase error, whose sign flips from
// level 6 on), so the level shows as the mode on which Re ψ has the largest
// projection in size.  On the grid the modes n = 1..9 are orthogonal and
// every other level gives one of them again: at the nodes, level m is
// level n when m ≡ ±n (mod 20), up to sign, and levels 0, 10, 20, … vanish,
// leaving rounding noise (or NaN, level 0).
#pragma once

#include <string>

#include "plot/analysis/result_reading.h"

namespace analysis {

struct GridMode {
  int n = 0;        // 1..9, or 0 where no mode makes up Re ψ
  std::string why;  // where n is 0
  bool noise = false;  // only rounding noise inside the walls
};

GridMode find_grid_mode(const Reading& reading);

// The sign-free mode 1..9 of level m at the nodes, 0 for m ≡ 0 (mod 10).
int mode_of_level(std::int64_t m);

}  // namespace analysis
