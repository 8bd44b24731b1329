// A failed console or file operation, on its way to the report.
#pragma once

#include "runtime/report_code.h"

namespace runtime {

struct IoFailure {
  int unit;
  const char* file_name;
  ReportCode code;
  int system_error;  // the operating system's code, 0 when none was recorded
};

// Reports the failure and ends the process; never returns to the caller.
[[noreturn]] void raise_io_failure(const IoFailure& failure);

}  // namespace runtime
