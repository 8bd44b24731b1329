// The first line of a report: the run-time tag, the severity word, the
// message number and the filled text of the catalogue.  Pure: it only
// appends to the buffer, so it serves a signal handler and the WebAssembly
// module alike.
#pragma once

#include "runtime/report.h"
#include "runtime/report_buffer.h"

namespace runtime {

// Appends the report line of `code`, with its line end.
void compose_report_line(ReportBuffer& out, ReportCode code, const ReportArgs& args);

}  // namespace runtime
