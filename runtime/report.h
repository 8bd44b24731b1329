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

// Writes the report for `code`; for the severe class claims the end first and
// ends the process with the code as status, without returning.
// Async-signal-safe.
void issue_report(ReportCode code, const ReportArgs& args = {});
[[noreturn]] void issue_severe_report(msg::Number number, const ReportArgs& args = {});

// Composes the report for `code` (with the traceback for the severe class) and
// writes it to standard error; nothing else.  For a caller that holds the end.
void write_report(ReportCode code, const ReportArgs& args);

}  // namespace runtime
