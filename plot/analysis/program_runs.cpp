/*
 * Makes a level's records in memory and compares them with a file's. program_run points run_text
 * at its own string while the computation hands its records to append_record, then resets it;
 * run_writes walks that string beside the reading's lines. run_text is shared by all calls, so two
 * runs must not overlap.
 */
#include "plot/analysis/program_runs.h"

#include <initializer_list>
#include <string_view>

#include "boxwave_1d/level_records.h"
#include "boxwave_2d/level_records.h"
#include "textio/record_layout.h"

namespace analysis {
namespace {

// Where the records of the run being made go: the programs hand them to a
// plain function.
std::string* run_text = nullptr;

void append_record(std::initializer_list<textio::ResultValue> values) {
  char line[96];
  const std::size_t length = textio::layout_record(values, line, sizeof line);
  run_text->append(line, length < sizeof line ? length : sizeof line);
}

}  // namespace

bool runs_available() { return true; }

std::string program_run(Kind kind, std::int32_t level) {
  std::string text;
  run_text = &text;
  if (kind == Kind::sweep) {
    // Records appended before the failure are dropped, so a failed run is "".
    if (boxwave_1d::compute_level(level, append_record) != runtime::msg::none) text.clear();
  } else {
    boxwave_2d::compute_level(level, append_record);
  }
  run_text = nullptr;
  return text;
}

bool run_writes(const Reading& reading, std::int32_t level) {
  const std::string run = program_run(reading.kind, level);
  std::string_view rest = run;
  for (const std::string_view line : reading.lines) {
    // The reading's lines carry no line end, so a file with LF alone can still match. Where the
    // run is too short, substr yields a shorter piece and the comparison fails.
    if (rest.substr(0, line.size()) != line || rest.substr(line.size(), 2) != "\r\n") return false;
    rest.remove_prefix(line.size() + 2);
  }
  return true;
}

}  // namespace analysis
