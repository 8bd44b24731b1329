// The time at which a what-if run's continuum is taken: the particle's
// series (boxwave_1d/continuum.h) sums in closed form at t = (4/π)·p/q, at a
// cost of q terms a node.  At t = m·Δt itself where its q is small enough,
// else at the nearest time whose q is (the best rational approximation,
// from the continued fraction), and none where that is far from t.
#pragma once

#include <cstdint>
#include <optional>

#include "boxwave_1d/references.h"

namespace analysis {

// The terms one what-if answer may spend on the continuum over its nodes
// 0..N/2 at t itself: as many as the programs' own 11 nodes at the longest
// series, so that their run ends sum as the file's document sums them.
std::int64_t continuum_frame_terms();
// The largest q a run of N intervals may sum at t itself within them.
std::int64_t continuum_most_terms(int intervals);
// At a time near t, the nearest with a q up to this: a quarter of those
// terms, as every frame of the time control but a few takes that road.
std::int64_t continuum_near_terms(int intervals);

// How far, in t/T, the continuum may be taken from t.
inline constexpr double CONTINUUM_NEAR = 1e-3;

struct ContinuumChoice {
  boxwave_1d::ContinuumTime time;
  double t_over_T;  // of the level's period, where it is taken
};

// For a level (≠ 0) and t/T = numerator/denominator (both ≥ 0, the
// denominator up to 10¹⁷).
std::optional<ContinuumChoice> continuum_choice(std::int32_t level, std::int64_t numerator,
                                                std::int64_t denominator, int intervals);

}  // namespace analysis
