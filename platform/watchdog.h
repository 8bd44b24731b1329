// The end of the process at a set time, whatever its threads are doing then:
// a thread made at start (on Linux the one that also waits for the console
// events), that ends the process when its wait runs out.  Ending the process also breaks off the waits that no signal
// handler can (a write to a network file system whose server went away), and
// no stuck thread has to take a signal for it.
#pragma once

#include <cstdint>

namespace platform {

// Makes the watchdog's thread, which handles no asynchronous signal; false
// when no thread can be made.  Call once at start, after the console event
// handler is installed.
bool start_watchdog();

// The process ends with `status` `ms` milliseconds from now, unless it ends
// before.  Only the first call counts.  False when there is no watchdog
// thread.  Async-signal-safe.
bool arm_watchdog(std::uint32_t ms, std::uint32_t status);

// Never returns: another thread ends the process.  On the watchdog's own
// thread, which on Linux answers a console event itself when no thread can be
// made for it and may lose the end there, the watch goes on: the process
// still ends when the winner's bound is due.  Async-signal-safe.
[[noreturn]] void wait_to_be_ended_by_another();

}  // namespace platform
