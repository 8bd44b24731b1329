// The traceback table that follows a severe report.
#pragma once

#include "runtime/report_buffer.h"

namespace runtime {

// Appends the table to `out`, walking from the faulting instruction of
// `fault_context` or, when it is null, from the caller.  Leaves `out` alone
// when the walk cannot start.  Async-signal-safe.
void write_traceback(ReportBuffer& out, const void* fault_context);

}  // namespace runtime
