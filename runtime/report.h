// Reports on the standard error stream.
#pragma once

#include <cstdint>

#include "runtime/io_failure.h"
#include "runtime/report_code.h"

namespace runtime {

// What a catalogue template may ask for.
struct ReportArgs {
  int unit = 0;
  const char* file_name = "";
  const char* event_name = "";
  std::uint32_t exception_code = 0;
  const void* fault_context = nullptr;  // where the traceback starts, when not here
};

// Writes the report for `code`; for the severe class ends the process with the
// code as status and does not return.  Async-signal-safe.
void issue_report(ReportCode code, const ReportArgs& args = {});
[[noreturn]] void issue_severe_report(std::uint32_t number, const ReportArgs& args = {});

[[noreturn]] void report_io_failure(const IoFailure& failure);

}  // namespace runtime
