// A level's run as the programs make it: their own computation and record
// layout (boxwave_1d/level_records.h, boxwave_2d/level_records.h), so that
// a file can be told to be, byte for byte, the run of a level.
#pragma once

#include <cstdint>
#include <string>

#include "plot/analysis/result_reading.h"

namespace analysis {

// Whether the runs can be made here (not in the plain module of the viewer
// page, program_runs_absent.cpp).
bool runs_available();

// The bytes of Result.txt of that level ("" for boxwave_1d's level 0,
// which the program refuses).  One call at a time.
std::string program_run(Kind kind, std::int32_t level);

// Whether the run of that level writes the reading's whole records, in the
// same order, as their first records (all of them, where none was cut).
bool run_writes(const Reading& reading, std::int32_t level);

}  // namespace analysis
