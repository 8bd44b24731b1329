// The engine's answer about one result file: one JSON document holding all
// that the viewer page and the plot command draw and say of it.
//
//   {"refusal": TEXT}                          the file is not a result file
//
// or, for a result file:
//
//   kind, program, records, full, cut_short, summary, notes
//   values      1D {t_over_T: [run], x: [node], density: [run][node]};
//               2D {re_psi: [i][j]}; null past a cut
//   left_out    the count of values that are NaN or infinite
//   level       {n, how, why, shape, same_nodes, summary}: what the records tell
//   given       {reply, n, how, refusal}: the level given, where one was
//   explained   the level the numbers below are of, or null
//   references  1D {records, norms, modes, curve}, 2D {records, grid, ratios}:
//               each record beside the explicit steps in exact arithmetic
//               (euler), the grid exact in time (grid) and the particle in
//               the box (continuum), with the error split into space,
//               time_step and rounding (so are each 1D run's norm, the
//               2D grid's ratio, rounding_low to rounding_high, and each
//               2D node's ratio); null where nothing is explained
//   study       {level, measured, predicted, frozen, zero, grid, rounding, and 1D
//               excess_measured, excess_predicted, 2D turn_fraction}: what
//               a level study draws of the file: 1D the norm of the last
//               whole run, of the file and of the explicit steps, with the
//               grid's norm 0.95 and the excess of each over it; 2D the mean
//               Re ψ/ψ₀ and the scheme's, with the grid's cos(ω·T) and the
//               fraction of a turn ω·T/2π its mode makes; rounding is
//               measured − predicted, what single precision made of it
//
// Numbers that are not finite are the strings "NaN", "Infinity",
// "-Infinity"; missing numbers are null.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace analysis {

// `given_reply`: a level as typed, where the user gave one.
std::string analyse(std::string_view file, std::optional<std::string_view> given_reply);

// The document of a file that the programs' code computed here for the
// level `level_reply` (the level a reply was read as): that level is taken
// without a search, as "computed here".
std::string analyse_computed(std::string_view file, std::string_view level_reply);

// The document of a file that could not be read at all.
std::string refusal_document(std::string_view why);

}  // namespace analysis
