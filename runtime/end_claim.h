// The one end of the process.  Every path that ends it (a severe report, a
// console event, a processor exception, the normal end) claims the end first;
// only the first claim of the process wins, and a path that loses writes
// nothing and waits for the winner to end the process.
#pragma once

#include <cstdint>

namespace runtime {

enum class EndClaim {
  won,           // this thread ends the process
  already_mine,  // this thread claimed the end before and is still at it
  lost,          // another thread is ending the process
};

// How long the end waits for anything that may never come back: a record
// write under way, a report written to a stream that nobody reads.
inline constexpr unsigned end_bound_seconds = 3;

// Async-signal-safe.
EndClaim claim_end();

// From now on the process ends with `status` within end_bound_seconds, even
// if the thread that ends it stays blocked.  For the thread that won the end.
// Async-signal-safe.
void bound_the_end(std::uint32_t status);

// Never returns: the thread that claimed the end ends the process.
[[noreturn]] void wait_to_be_ended();

}  // namespace runtime
