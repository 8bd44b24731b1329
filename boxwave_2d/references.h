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
#pragma once

#include <cstdint>

namespace boxwave_2d {

struct GridReferences {
  double euler, grid, continuum;
  // The fraction of a turn the grid's mode makes in the level's period,
  // ω·T/2π ≈ [sin(nπ/20)/(nπ/20)]²: the continuum makes a whole one.
  double turn_fraction;
};

// level ≠ 0, as the program reads it.
GridReferences grid_references(std::int32_t level);

// The start at node (i, j), 0 ≤ i, j ≤ 10, as sin(n·PI·x)·sin(n·PI·y) with the
// program's π, in double precision (the program rounds it to single).
double start_at(std::int32_t level, int i, int j);

}  // namespace boxwave_2d
