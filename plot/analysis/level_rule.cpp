/*
 * Works out which level a result file comes from and judges a level the user gives against it.
 * find_level first runs search_sweep or search_grid, which narrow the levels down (by densities
 * and end times in 1D, by the mode at the nodes in 2D) and then compute runs of the candidates to
 * compare bytes. The Search they return feeds judge_given, so the search runs even when a level is
 * given. A given level, taken or refused, takes the place of the found one in explained() and
 * summary().
 */
#include "plot/analysis/level_rule.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "boxwave_1d/sweep.h"
#include "plot/analysis/grid_mode.h"
#include "plot/analysis/level_reply.h"
#include "plot/analysis/program_runs.h"
#include "plot/analysis/shown_text.h"
#include "plot/analysis/sweep_fit.h"
#include "textio/number_layout.h"

namespace analysis {
namespace {

// Where the densities fit several levels alike, the runs of the best
// fitting of those whose end times the file has are computed, up to this
// many: up to level 59 a file's own level is among them (60 is not, nor
// 80 or 150: the fit ranks it lower), and a file beyond is told in words
// that its level cannot be found.
constexpr std::size_t MOST_SWEEPS_TRIED = 40;
// 2D levels with the nodes of a mode are tried up to this one.
constexpr std::int32_t MOST_GRID_LEVEL_TRIED = 200;

std::string text(std::int64_t n) { return std::to_string(n); }

std::string bytes_of(std::int32_t level) { return "its bytes are those of a run of level " + text(level); }

struct Search {
  FoundLevel found;
  std::optional<std::int32_t> clear_fit;  // 1D: the level the densities fit clearly
  bool noise = false;                     // 2D: only rounding noise inside the walls
};

// The first match in the order given wins, so the caller's order decides between levels whose runs
// write the same bytes. Each try computes a whole run, so the length of the list sets the cost.
std::optional<std::int32_t> first_run_writing(const Reading& reading, const std::vector<std::int32_t>& candidates) {
  for (const std::int32_t level : candidates)
    if (run_writes(reading, level)) return level;
  return std::nullopt;
}

// Whether the t/T of each run in the file is written as the program writes
// that of level n: TEND/PERIOD of its sweep, whose rounding differs from
// level to level.
bool end_times_match(const Reading& reading, std::int32_t n) {
  const double PERIOD = boxwave_1d::quantities_of(n, boxwave_1d::PI_OF_PROGRAM, 1.0).PERIOD;
  double TEND = boxwave_1d::first_end(PERIOD);
  char field[textio::max_field_width];
  for (std::size_t first = 0; first < reading.lines.size(); first += NODES_1D) {
    // The sweep of level n is over while the file still has a run, so the file is not of that
    // level.
    if (!boxwave_1d::sweep_goes_on(PERIOD, TEND)) return false;
    const std::size_t width = textio::format_field(textio::value_of(TEND / PERIOD), field);
    // Compared as written text, since the levels differ in rounding only. A partly written last
    // run takes part too, as just its first record is looked at.
    if (reading.lines[first].substr(0, width) != std::string_view(field, width)) return false;
    TEND = boxwave_1d::next_end(PERIOD, TEND);
  }
  return true;
}

Search search_sweep(const Reading& reading) {
  Search search;
  const SweepFit fit = fit_sweep(reading);
  if (!fit.any_compared) {
    search.found.why = fit.runs_left_out ? "no run whose t/T lies within the sweep (0 to 2 T) holds a finite density"
                                         : "no finite density in the file";
    return search;
  }
  std::vector<std::int32_t> ranked(FIT_LEVELS);
  std::iota(ranked.begin(), ranked.end(), 1);
  // Stable, so of equally distant levels the lower one stays first.
  std::stable_sort(ranked.begin(), ranked.end(), [&](std::int32_t a, std::int32_t b) {
    return fit.distance[static_cast<std::size_t>(a - 1)] < fit.distance[static_cast<std::size_t>(b - 1)];
  });
  const double best = fit.distance[static_cast<std::size_t>(ranked[0] - 1)];
  const double next = fit.distance[static_cast<std::size_t>(ranked[1] - 1)];
  // Written as a negation so that a NaN distance also counts as no fit.
  if (!(best <= FIT)) {
    search.found.why = "no level's runs fit the densities";
    return search;
  }
  std::vector<std::int32_t> candidates;
  // The best level is clear when the runner-up lies at least APART times as far from the
  // densities. It is then the only one run; whether its bytes match changes the wording in how,
  // not the level found.
  if (next >= APART * best) {
    search.clear_fit = ranked[0];
    candidates.push_back(ranked[0]);
  } else {
    // Taken in order of fit, so the cap keeps the best fitting levels. The size test comes first
    // and spares the end-time check once the list is full.
    for (const std::int32_t level : ranked)
      if (candidates.size() < MOST_SWEEPS_TRIED &&
          end_times_match(reading, level))
        candidates.push_back(level);
  }
  if (const auto level = first_run_writing(reading, candidates)) {
    search.found.n = *level;
    search.found.how = bytes_of(*level);
  } else if (search.clear_fit) {
    search.found.n = *search.clear_fit;
    search.found.how = "found in the densities";
  } else if (!runs_available()) {
    search.found.why = "the densities cannot tell the level: from about level 35 up, rounding to single precision "
                       "hides the differences between levels, and the runs that would tell it cannot be computed "
                       "here";
  } else {
    search.found.why = "the densities cannot tell the level: from about level 35 up, rounding to single precision "
                       "hides the differences between levels, and none of the " +
                       text(static_cast<std::int64_t>(candidates.size())) +
                       " runs tried (the best fitting levels with the file's end times) writes its bytes";
  }
  return search;
}

Search search_grid(const Reading& reading) {
  Search search;
  const GridMode mode = find_grid_mode(reading);
  search.noise = mode.noise;
  search.found.shape = mode.n;
  // Noise goes on to the search below, where mode 0 makes the multiples of 10 the candidates.
  if (mode.n == 0 && !mode.noise) {
    search.found.why = mode.why;
    return search;
  }
  std::vector<std::int32_t> candidates;
  // For mode 3 these are 3, 17, 23, 37 and so on up to 197; for noise, 10, 20 and so on up to 200.
  // The lowest level whose run matches is taken.
  for (std::int32_t m = 1; m <= MOST_GRID_LEVEL_TRIED; ++m)
    if (mode_of_level(m) == mode.n) candidates.push_back(m);
  if (const auto level = first_run_writing(reading, candidates)) {
    search.found.n = *level;
    search.found.how = bytes_of(*level);
  } else if (mode.noise) {
    search.found.why = mode.why;
  } else if (!runs_available()) {
    const std::vector<std::int32_t> others = same_nodes(mode.n);
    search.found.why = "its nodes are those of level " + text(mode.n) + " (and " + text(others[0]) + ", " +
                       text(others[1]) + ", " + text(others[2]) + ", …), and the runs that would tell which "
                       "cannot be computed here";
  } else {
    const std::vector<std::int32_t> others = same_nodes(mode.n);
    search.found.why = "its nodes are those of level " + text(mode.n) + " (and " + text(others[0]) + ", " +
                       text(others[1]) + ", " + text(others[2]) + ", …), but no run of those levels up to " +
                       text(MOST_GRID_LEVEL_TRIED) + " writes its values";
  }
  return search;
}

// Why the records contradict the given level n, or "" where they do not.
std::string contradiction(const Reading& reading, const Search& search, std::int32_t n) {
  const std::string level = "level " + text(n);
  // A match by bytes outranks the tests below. The text compared must stay the one search_sweep
  // stores in how, or a level merely fitted to the densities would be reported as a run.
  if (search.found.n && search.found.how != "found in the densities")
    return "the records are those of a run of level " + text(*search.found.n) + ", not of " + level;
  if (reading.kind == Kind::sweep) {
    // The sign is ignored, so -5 agrees with a clear fit of 5. Widening to 64 bits first keeps the
    // absolute value of the lowest 32-bit integer in range.
    if (search.clear_fit && std::abs(static_cast<std::int64_t>(n)) != *search.clear_fit)
      return "the densities are those of level " + text(*search.clear_fit) + ", not of " + level;
    if (!(sweep_distance(reading, n) <= FIT)) return "the densities are not those of " + level;
    return "";
  }
  if (search.found.shape != 0 && mode_of_level(n) != search.found.shape)
    return "the nodes are those of level " + text(search.found.shape) + ", not of " + level;
  if (search.noise && mode_of_level(n) != 0)
    return "only rounding noise is inside the walls, where " + level + " would leave its mode";
  return "";
}

Given judge_given(const Reading& reading, const Search& search, std::string_view reply) {
  Given given;
  given.reply = shown(reply);
  const GivenLevel read = read_given_level(reply);
  if (!read.level) {
    given.refusal = read.refusal;
    return given;
  }
  const std::int32_t n = *read.level;
  // Tested before any contradiction: where a cut file holds records that several levels write
  // alike, a given one of them is accepted even if the search found another.
  if (run_writes(reading, n)) {
    given.n = n;
    given.how = "given; " + bytes_of(n);
    return given;
  }
  if (std::string why = contradiction(reading, search, n); !why.empty()) {
    given.refusal = "level " + text(n) + " is refused: " + why;
    return given;
  }
  given.n = n;
  given.how = "given";
  return given;
}

}  // namespace

// Mode 3 gives 17, 23 and 37, which are -3, 3 and -3 modulo 20.
std::vector<std::int32_t> same_nodes(int n) { return {20 - n, 20 + n, 40 - n}; }

std::optional<std::int32_t> LevelFinding::explained() const {
  // A refused level has an empty n, and that is returned rather than the found level.
  if (given) return given->n;
  return found.n;
}

std::string LevelFinding::summary() const {
  if (given && given->n) return "level " + text(*given->n) + ", " + given->how;
  if (given) return given->refusal;
  if (found.n) return "level " + text(*found.n) + ", " + found.how;
  return "no level found: " + found.why;
}

LevelFinding find_level(const Reading& reading, std::optional<std::string_view> given_reply) {
  const Search search = reading.kind == Kind::sweep ? search_sweep(reading) : search_grid(reading);
  LevelFinding finding{search.found, std::nullopt};
  if (given_reply) finding.given = judge_given(reading, search, *given_reply);
  return finding;
}

// Stores the level as found, not as given, so no run is made or compared; a refused reply leaves
// its reason in why.
LevelFinding computed_level(const Reading& reading, std::string_view reply) {
  LevelFinding finding;
  if (reading.kind == Kind::grid) finding.found.shape = find_grid_mode(reading).n;
  const GivenLevel read = read_given_level(reply);
  if (read.level) {
    finding.found.n = *read.level;
    finding.found.how = "computed here";
  } else {
    finding.found.why = read.refusal;
  }
  return finding;
}

}  // namespace analysis
