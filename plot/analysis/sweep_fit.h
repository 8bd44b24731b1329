// How near a 1D sweep's densities lie to each level's.
//
// boxwave_1d's first step leaves ψ = 1 inside the walls and 0 on them; each
// later step multiplies the grid's sine mode k by G_k = 1 − i·Δt·ω_k, with
// ω_k = (2/Δx²)·sin²(kπΔx/2), and that start holds the odd modes with the
// coefficients c_k = (2/N)·cot(kπ/2N).  A run to t = f·T takes M steps of
// Δt = f·T/M, and the period T = 2π/E, E = (nπ)²/2, is the level's: so the
// densities |Σ c_k·sin(kπj/N)·G_k^(M−1)|² at the end of each run tell the
// level.  Rounding to single precision puts a file some 1e-4 from its own
// level's, while the next level is ten to thousands of times farther up to
// level 25, twice as far at level 33, and alike from about level 40 on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plot/analysis/result_reading.h"

namespace analysis {

inline constexpr int FIT_LEVELS = 400;  // n = 1..400 are fitted (n and −n write the same file)
inline constexpr double FIT = 0.01;     // a level fits to within this root mean square
inline constexpr double APART = 2.0;    // and the next best at least this many times worse

// The sweep ends by 1.11 T: a run whose t/T lies beyond twice that, or is
// not a positive number, is none that a program writes (an edited file's),
// and is left out of the fit and of the references.
inline constexpr double LATEST_FRACTION = 2.0;
bool in_sweep_span(double fraction);

struct SweepFit {
  // Root mean square distance of the file's finite densities, in the runs
  // within the sweep's span, from level n's, for n = 1..FIT_LEVELS (index
  // n − 1); infinite where nothing can be compared.
  std::vector<double> distance;
  bool any_compared = false;
  bool runs_left_out = false;  // a run outside the sweep's span
};

SweepFit fit_sweep(const Reading& reading);

// The same distance for one level of any size.
double sweep_distance(const Reading& reading, std::int32_t level);

}  // namespace analysis
