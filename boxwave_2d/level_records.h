// The computation of one level and its records, as BOXWAVE_2D makes them:
// the program hands each record to Result.txt, the WebAssembly module to its
// buffer.
#pragma once

#include <cstdint>

#include "textio/record_sink.h"

namespace boxwave_2d {

// Sets NLEVEL to `level`, integrates its eigenstate over one period and
// hands the 121 node records to `record` in the order of the file.
void compute_level(std::int32_t level, textio::RecordSink record);

}  // namespace boxwave_2d
