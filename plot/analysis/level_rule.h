// The level of a result file, by one rule:
//
//   found    the records tell it: a 1D sweep's densities fit one level
//            clearly, or the run of one of the levels the records point to
//            (computed by the programs' own code) writes the file's very
//            bytes;
//   given    a level typed by the user, read as the programs read it, that
//            the records do not contradict;
//   refused  a given level that the programs would refuse, or that the
//            records contradict: the bytes are another level's run, the
//            densities fit another level or not this one, the nodes are
//            another mode's.  The user may give another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/analysis/result_reading.h"

namespace analysis {

struct FoundLevel {
  std::optional<std::int32_t> n;
  std::string how;  // where n is set: "found in the densities", "its bytes are those of a run of level 22"
  std::string why;  // where it is not: why the records cannot tell
  int shape = 0;    // 2D: the mode 1..9 that the nodes have, 0 where none
};

struct Given {
  std::string reply;  // as typed, shown escaped
  std::optional<std::int32_t> n;  // where read and not refused
  std::string how;
  std::string refusal;  // where refused, in words
};

struct LevelFinding {
  FoundLevel found;
  std::optional<Given> given;
  // The level the numbers are explained with: the given one where taken,
  // else the found one.
  std::optional<std::int32_t> explained() const;
  std::string summary() const;
};

LevelFinding find_level(const Reading& reading, std::optional<std::string_view> given_reply);

// The level a file was computed for here, as its reply reads (and for a
// grid, the mode its nodes have).
LevelFinding computed_level(const Reading& reading, std::string_view reply);

// The next three levels above a 2D mode n = 1..9 whose mode has the same nodes, up to sign.
std::vector<std::int32_t> same_nodes(int n);

}  // namespace analysis
