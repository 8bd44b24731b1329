// What boxwave_1d's densities would be without each of its three sources of
// error, for a level and a run to t = f·T, from the closed forms of the
// scheme:
//
//   euler      the explicit steps in exact arithmetic (what is left is the
//              rounding to single precision);
//   grid       the 20 intervals exact in time (the time step's part is
//              euler − grid);
//   continuum  the particle in the box itself (the grid's part is
//              grid − continuum).
//
// The first step leaves ψ = 1 inside and 0 on the walls (the second
// difference of a constant is 0); that state holds the odd sine modes k of
// the grid with the coefficients c_k = (2/N)·cot(kπ/2N), and each later step
// multiplies mode k by G_k = 1 − i·Δt·ω_k, ω_k = (2/Δx²)·sin²(kπΔx/2).  Since
// |G_k| > 1 for every k, the scheme grows every mode.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace boxwave_1d {

inline constexpr int REFERENCE_INTERVALS = 20;
inline constexpr int REFERENCE_MODES = REFERENCE_INTERVALS / 2;  // the odd k = 1, 3, …, 19

struct DensityReferences {
  double euler, grid;
  std::optional<double> continuum;  // empty where its sum is too long
};

struct ModeShare {
  int k;
  double coefficient;  // c_k
  double growth;       // |G_k|^(M−1)
  double product;      // c_k·|G_k|^(M−1)
};

class SweepReferences {
 public:
  // level ≠ 0, as the program reads it; fraction = TEND/PERIOD as the file
  // writes it.  The continuum is taken at fraction·(the level's period)
  // rounded to the nearest (2m + 1)/20 of it, the sweep's nominal end times,
  // where its series sums exactly.
  SweepReferences(std::int32_t level, double fraction);

  DensityReferences density(int node) const;
  // Δx·Σ|ψ_j|² of the explicit steps in exact arithmetic: ½·Σ c_k²·|G_k|^(2(M−1)).
  double euler_norm() const;
  // The same of the grid exact in time, which keeps every mode's size: ½·Σ c_k².
  double grid_norm() const;
  const std::array<ModeShare, REFERENCE_MODES>& modes() const { return modes_; }

 private:
  double time_;   // the run's t, as the program's period makes it
  double step_;   // Δt
  std::int64_t continuum_p_ = 0, continuum_q_ = 0;
  std::array<ModeShare, REFERENCE_MODES> modes_;
  std::array<double, REFERENCE_MODES> omega_;
  // The continuum's |ψ|² at nodes 0..N/2 once summed (an empty inner value:
  // not summed, its sum too long).
  mutable std::array<std::optional<std::optional<double>>, REFERENCE_INTERVALS / 2 + 1> continuum_;
};

}  // namespace boxwave_1d
