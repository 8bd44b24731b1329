// The lines of the traceback table, composed from plain values.
#pragma once

#include <cstdint>

#include "runtime/report_buffer.h"

namespace runtime {

inline constexpr int max_traceback_rows = 20;

// "Image", "PC", "Routine", "Line", "Source", each padded to its column.
void append_traceback_header(ReportBuffer& out);

// One frame: the module's file name, the program counter in 16 hexadecimal
// digits, and "Unknown" for routine, line and source.
void append_traceback_row(ReportBuffer& out, const char* image, std::uint64_t pc);

// Closes a table whose walk of the stack faulted.
void append_walk_fault_note(ReportBuffer& out);

// Closes a table with at least one row in the program's own image.
void append_correlation_note(ReportBuffer& out, const char* image);

}  // namespace runtime
