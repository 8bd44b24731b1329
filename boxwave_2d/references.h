// What boxwave_2d's Re ψ after one period would be without each of its
// three sources of error, for a level, from the closed forms of the scheme.
// Where the start sin(nπx)·sin(nπy) is not 0 at every node it is one mode of
// the 10 × 10 grid, with ω = (4/Δx²)·sin²(nπΔx/2), and each step multiplies
// it by G = 1 − i·Δt·ω; so Re ψ is the start times a ratio:
//
//   euler      Re(G^M), the explicit steps in exact arithmetic (what is left
//              is the rounding to single precision);
//   grid       cos(ω·T), the grid exact in time (the time step's part is
//              euler − grid);
//   continuum  1: after one whole period the particle in the box is back
//              where it started (the grid's part is grid − continuum).
//
// The same holds for any number of steps M, any N × N grid, ψ looked at
// after m of the steps (t = m·Δt), and the other steps of the family
// (boxwave_1d::Scheme): then euler is Re(G^m), grid cos(ω·t) and continuum
// cos(E·t) = cos(2π·m/M).
#pragma once

#include <cstdint>
#include <optional>

#include "boxwave_1d/references.h"

namespace boxwave_2d {

inline constexpr int REFERENCE_INTERVALS = 10;
inline constexpr std::int64_t REFERENCE_STEPS = 90000;

using boxwave_1d::Scheme;

struct GridSetting {
  std::int32_t level = 1;
  int intervals = REFERENCE_INTERVALS;   // N
  std::int64_t steps = REFERENCE_STEPS;  // M, over one period
  Scheme scheme = Scheme::euler;
  std::int64_t step = REFERENCE_STEPS;   // m, 0..M
};

struct GridReferences {
  double euler, grid, continuum;
  // The fraction of a turn the grid's mode makes in the level's period,
  // ω·T/2π ≈ [sin(nπ/20)/(nπ/20)]²: the continuum makes a whole one.  At
  // step m, the fraction it has made by t = m·Δt.
  double turn_fraction;
  double omega = 0;   // ω of the mode
  double gain = 0;    // |G|
  double growth = 0;  // |G|^m
  // log10 |G|^m, and log10 |Re(G^m)| (empty where Re(G^m) is 0): finite
  // where the values overflow a double.
  double log10_growth = 0;
  std::optional<double> euler_log10;
};

// level ≠ 0, as the program reads it.
GridReferences grid_references(std::int32_t level);
GridReferences grid_references(const GridSetting& setting);

// The start at node (i, j), 0 ≤ i, j ≤ N (10 unless given), as
// sin(n·PI·x)·sin(n·PI·y) with the program's π, in double precision (the
// program rounds it to single).
double start_at(std::int32_t level, int i, int j, int intervals = REFERENCE_INTERVALS);

}  // namespace boxwave_2d
