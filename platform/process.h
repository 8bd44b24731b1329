// The end of the process and the processor's time.
#pragma once

#include <cstdint>

namespace platform {

// Ends the process at once with `status`; nothing else of the process runs.
// Where statuses are narrower than 32 bits the low bits are kept.
// Async-signal-safe.
[[noreturn]] void exit_process(std::uint32_t status);

// A number of the calling thread, never 0, distinct from every other live
// thread's.  Async-signal-safe.
std::uint32_t current_thread_id();

// Gives the processor to any other thread that is ready to run.
void yield_processor();

// Process-wide settings that the console and file layers rely on: a write to a
// closed pipe or past the file size limit fails with an error code instead of
// ending the process.
void prepare_process();

}  // namespace platform
