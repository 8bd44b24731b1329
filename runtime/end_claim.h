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

// The whole of an ending, from its claim to the end of the process, whatever
// it waits for that may never come back: a record write under way, a report
// written to a stream that nobody reads.  Time that the process spends
// stopped does not count, where the watchdog keeps the bound.  A record write is waited for
// record_wait_ms of it at most, so that the report still has time to go out.
inline constexpr unsigned end_bound_ms = 3000;
inline constexpr unsigned record_wait_ms = 2000;

// Claims the end for an ending with `status`.  The winning claim starts the
// bound: from then on the process ends with `status` within end_bound_ms of
// running, even if the thread that ends it stays blocked.  Async-signal-safe.
EndClaim claim_end(std::uint32_t status);

// True once any path has claimed the end.  Async-signal-safe.
bool end_claimed();

// The alarm has rung for something else than the bound: where it also keeps
// the bound (no watchdog thread), it is set again for what is left of it.
// Async-signal-safe.
void keep_the_bound();

// Never returns: the thread that claimed the end ends the process.
[[noreturn]] void wait_to_be_ended();

}  // namespace runtime
