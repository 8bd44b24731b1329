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
//
// The same closed forms hold for any number of steps M, any even number of
// intervals N, the step m of the run at which ψ is looked at, and two other
// steps of the same family: Crank–Nicolson, G_k = (1 − i·Δt·ω_k/2)/(1 +
// i·Δt·ω_k/2), and the step exact in time, G_k = exp(−i·Δt·ω_k).
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <optional>
#include <vector>

namespace boxwave_1d {

inline constexpr int REFERENCE_INTERVALS = 20;
inline constexpr int REFERENCE_MODES = REFERENCE_INTERVALS / 2;  // the odd k = 1, 3, …, 19
inline constexpr std::int64_t REFERENCE_STEPS = 90000;

// The step that multiplies each grid mode by its gain G.
enum class Scheme { euler, crank_nicolson, exact };

// G^p for a mode with Δt·ω = `dt_omega`, as a size |G|^p and a phase
// arg G^p (the phase unreduced: p·arg G).
struct GainPower {
  double size, phase;
};
GainPower gain_power(Scheme scheme, double dt_omega, double p);
// |G| of one step.
double gain_size(Scheme scheme, double dt_omega);
// log |G|^p, finite where |G|^p is too large for a double (0 for the steps
// that keep every mode's size).
double log_gain_power(Scheme scheme, double dt_omega, double p);

struct DensityReferences {
  double euler, grid;  // euler: the scheme's, in exact arithmetic
  std::optional<double> continuum;  // empty where its sum is too long
  // log10 of euler, summed with the largest growth e^L factored out
  // (ψ = e^L·Σ c_k·e^(l_k − L)·G-turn·sin, l_k = log |G_k|^(m−1)), so finite
  // where euler overflows a double; empty where the density is 0.
  std::optional<double> euler_log10;
};

struct ModeShare {
  int k;
  double coefficient;  // c_k
  double growth;       // |G_k|^(m−1)
  double product;      // c_k·|G_k|^(m−1)
  double log_growth = 0;  // log |G_k|^(m−1), finite where the growth is too large for a double
};

// The particle's time as p/q of 4/π, where its series sums.
struct ContinuumTime {
  std::int64_t p, q;
};

// A run of any scheme of the family: the programs' own where left as made.
struct SweepSetting {
  std::int32_t level = 1;
  double fraction = 1;  // the run's end t/T, as the file writes it
  int intervals = REFERENCE_INTERVALS;
  std::int64_t steps = REFERENCE_STEPS;  // M
  Scheme scheme = Scheme::euler;
  std::int64_t step = REFERENCE_STEPS;   // m, 0..M: ψ after m steps, at t = m·Δt
  std::optional<ContinuumTime> continuum;  // empty: no continuum
};

class SweepReferences {
 public:
  // level ≠ 0, as the program reads it; fraction = TEND/PERIOD as the file
  // writes it.  The continuum is taken at fraction·(the level's period)
  // rounded to the nearest (2m + 1)/20 of it, the sweep's nominal end times,
  // where its series sums exactly.
  SweepReferences(std::int32_t level, double fraction);
  explicit SweepReferences(const SweepSetting& setting);

  DensityReferences density(int node) const;
  // Δx·Σ|ψ_j|² of the scheme in exact arithmetic: ½·Σ c_k²·|G_k|^(2(m−1)),
  // and (N + 1)/N at m = 0, the start ψ = 1 on every node.
  double euler_norm() const;
  // The same of the grid exact in time, which keeps every mode's size: ½·Σ c_k².
  double grid_norm() const;
  // euler_norm() − grid_norm(), without the rounding of either sum:
  // ½·Σ c_k²·(|G_k|^(2(m−1)) − 1), each bracket as one expm1.
  double euler_excess() const;
  // log10 of the scheme's norm, summed as a density's euler_log10.
  double euler_norm_log10() const;
  const std::vector<ModeShare>& modes() const { return modes_; }
  // ω_k of the modes, in the order of modes().
  const std::vector<double>& omegas() const { return omega_; }
  double time() const { return time_; }  // t = m·Δt
  double time_step() const { return step_; }

 private:
  void make_modes();

  SweepSetting setting_;
  double time_;   // t at step m, as the program's period makes it
  double step_;   // Δt
  double power_;  // m − 1, the steps that multiply the modes
  double largest_log_ = 0;  // the largest log_growth
  std::optional<ContinuumTime> continuum_time_;
  std::vector<ModeShare> modes_;
  std::vector<double> omega_;
  bool scaled_ = false;
  std::vector<double> sizes_;
  std::vector<double> scaled_sizes_;  // c_k·e^(l_k − L), L the largest log_growth
  std::vector<std::complex<double>> turns_, grid_turns_;
  // The continuum's |ψ|² at nodes 0..N/2 once summed (an empty inner value:
  // not summed, its sum too long).
  mutable std::vector<std::optional<std::optional<double>>> continuum_;
};

}  // namespace boxwave_1d
