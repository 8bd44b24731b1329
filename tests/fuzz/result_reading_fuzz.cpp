// Arbitrary bytes as a Result.txt for the analysis engine's reader, and for
// what is decided from the records alone: the fit of a sweep and the mode of
// a grid.  Every input must be read or refused with one line; a reading must
// hold only whole records whose nodes are the grid's, in the programs'
// order; the fit's distances must be numbers or infinite, never NaN.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "plot/analysis/grid_mode.h"
#include "plot/analysis/result_reading.h"
#include "plot/analysis/shown_text.h"
#include "plot/analysis/sweep_fit.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "result_reading_fuzz: %s\n", what);
  std::abort();
}

void check_reading(const analysis::Reading& reading) {
  if (reading.records.empty() || reading.records.size() != reading.lines.size() ||
      static_cast<int>(reading.records.size()) > reading.full())
    fault("records not whole or too many");
  for (std::size_t r = 0; r < reading.records.size(); ++r) {
    const auto& record = reading.records[r];
    if (reading.kind == analysis::Kind::sweep) {
      if (record[1] != static_cast<double>(r % analysis::NODES_1D) / 20) fault("x not the node's");
    } else if (record[0] != static_cast<double>(r / analysis::NODES_2D) ||
               record[1] != static_cast<double>(r % analysis::NODES_2D)) {
      fault("node not the grid's");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const analysis::ReadOutcome outcome = analysis::read_result(bytes);
  if (!outcome.reading) {
    if (outcome.refusal.empty() || outcome.refusal.find_first_of("\r\n") != std::string_view::npos)
      fault("refusal not one line");
    return 0;
  }
  check_reading(*outcome.reading);
  if (outcome.reading->kind == analysis::Kind::sweep) {
    for (const double d : analysis::fit_sweep(*outcome.reading).distance)
      if (std::isnan(d)) fault("a distance is NaN");
  } else {
    const analysis::GridMode mode = analysis::find_grid_mode(*outcome.reading);
    if (mode.n < 0 || mode.n > 9 || (mode.n == 0 && mode.why.empty())) fault("mode out of range");
  }
  if (analysis::shown(bytes).find_first_of("\r\n") != std::string_view::npos) fault("shown text not one line");
  return 0;
}
