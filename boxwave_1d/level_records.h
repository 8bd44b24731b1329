// The computation of one level and its records, as BOXWAVE_1D makes them:
// the program hands each record to Result.txt, the WebAssembly module to its
// buffer.
#pragma once

#include <cstdint>

#include "runtime/report_code.h"
#include "textio/record_sink.h"

namespace boxwave_1d {

// Level 0 is refused with its report's number (its sweep would never end).
// Any other level: its 11 runs, whose 231 records go to `record` in the
// order of the file; returns msg::none.
runtime::msg::Number compute_level(std::int32_t level, textio::RecordSink record);

}  // namespace boxwave_1d
