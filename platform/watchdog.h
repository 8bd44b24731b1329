// The end of the process at a set time, whatever its threads are doing then:
// a thread made at start that ends the process when its count runs out.
// Ending the process also breaks off the waits that no signal handler can (a
// write to a network file system whose server went away), and no stuck
// thread has to take a signal for it.
#pragma once

#include <cstdint>

namespace platform {

// Makes the watchdog's thread, which handles no asynchronous signal; false
// when no thread can be made.  Call once at start, before any other thread
// of the program's.
bool start_watchdog();

// The process ends with `status` once it has run `ms` milliseconds from now,
// unless it ends before.  Time it spends stopped (on Linux: SIGSTOP, SIGTSTP,
// a frozen control group, until it is continued) does not count.  Only the
// first call counts.  False when there is no watchdog thread, and on Linux
// on that thread itself.  Async-signal-safe.
bool arm_watchdog(std::uint32_t ms, std::uint32_t status);

// Never returns: another thread ends the process.  Async-signal-safe.
[[noreturn]] void wait_to_be_ended_by_another();

}  // namespace platform
