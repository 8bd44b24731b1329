// Reading a Result.txt of boxwave_1d or boxwave_2d back into its numbers,
// or refusing it with one line that says why.
//
// Both programs write one record per line: fixed-width fields, no
// separator, CR LF at the end (a file whose every line ends with LF alone is
// read too, with a note).  The line width tells the two layouts apart:
//
//   63 characters: t/T (64-bit real), x (64-bit real), |ψ|² (32-bit real)
//   39 characters: i (32-bit integer), j (32-bit integer), Re ψ (32-bit real)
//
// Every field is checked against the text the programs write, so each
// number comes back exactly as written, and the nodes against the order in
// which the programs write them, so that a node is always one of the grid's.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {

inline constexpr int RUNS_1D = 11;   // end times 0.05 T, 0.15 T, …, 1.05 T
inline constexpr int NODES_1D = 21;  // nodes 0..20 of the segment, x = k/20
inline constexpr int NODES_2D = 11;  // nodes 0..10 along x and along y
// Far more than any result file (231 records of 65 bytes, 15015 bytes).
inline constexpr std::size_t READ_LIMIT = 65536;
inline constexpr char TOO_LARGE[] = "not a result file: far larger than any result file";

enum class Kind { sweep, grid };  // boxwave_1d's records, boxwave_2d's

struct Reading {
  Kind kind;
  // The whole records in the file's order: (t/T, x, |ψ|²) or (i, j, Re ψ).
  std::vector<std::array<double, 3>> records;
  // Their lines without the line ends, as the file has them.
  std::vector<std::string_view> lines;
  // What was left out or read otherwise than written.
  std::vector<std::string> notes;

  int full() const { return kind == Kind::sweep ? RUNS_1D * NODES_1D : NODES_2D * NODES_2D; }
  bool cut_short() const { return static_cast<int>(records.size()) < full(); }
};

struct ReadOutcome {
  std::optional<Reading> reading;  // empty where refused
  std::string refusal;
};

// The bytes must outlive the reading, whose lines point into them.
ReadOutcome read_result(std::string_view bytes);

const char* kind_name(Kind kind);  // "1D sweep", "2D grid"
const char* program_name(Kind kind);  // "boxwave_1d", "boxwave_2d"

}  // namespace analysis
