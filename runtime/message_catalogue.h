// The texts of the run-time reports.
#pragma once

#include "runtime/report_code.h"

namespace runtime {

// The run-time tag that opens every report line.
inline constexpr char runtime_tag[] = "boxwave";

// Template of `code`, or the not-found text.  Placeholders: %u unit number,
// %f file name, %e event name, %x and %d the low 16 bits of an exception code
// in hexadecimal and in decimal.
const char* message_template(ReportCode code);

}  // namespace runtime
