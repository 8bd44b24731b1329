// A failed console or file operation, on its way to the report.
#pragma once

#include "runtime/report_code.h"

namespace runtime {

struct IoFailure {
  int unit;
  const char* file_name;
  ReportCode code;
  int system_error;  // the operating system's code, 0 when none was recorded
  // The console unit's terminal was hung up: the failure is the close event.
  bool console_hung_up = false;
};

// An event that came before the failure and is not yet answered, or the
// hang-up of the console that made it, ends the run instead, as that event.
// Otherwise claims the end, writes the system's text for the recorded code and the
// report naming the unit and its file, and ends the process with the report's
// code; never returns to the caller.
[[noreturn]] void report_io_failure(const IoFailure& failure);

}  // namespace runtime
