// The one end of the process.  Every path that ends it (a severe report, a
// console event, a processor exception, the normal end) claims the end first;
// only the first claim of the process wins, and a path that loses writes
// nothing and waits for the winner to end the process.
#pragma once

namespace runtime {

enum class EndClaim {
  won,           // this thread ends the process
  already_mine,  // this thread claimed the end before and is still at it
  lost,          // another thread is ending the process
};

// Async-signal-safe.
EndClaim claim_end();

// Never returns: the thread that claimed the end ends the process.
[[noreturn]] void wait_to_be_ended();

}  // namespace runtime
