// The frame around a main program: start, the closing of every unit, the end.
#pragma once

#include <cstdint>

namespace runtime {

// Sets the floating-point environment, hooks the console events and the
// processor exceptions; a second call does nothing.
void start_runtime();

// Closes every unit still open; only the first call of a process acts.
void finish_runtime();

// finish_runtime, then the end of the process with `status`.
[[noreturn]] void end_program(std::uint32_t status);

}  // namespace runtime
