// The one thread of its own that the program starts on Linux.  It waits, with
// every asynchronous signal blocked, for the console's event signals and for
// the call to end the process at a set time (the watchdog), so that these two
// jobs share a thread: each thread a process has costs it at start and again
// at its end.
#pragma once

#include <signal.h>
#include <time.h>

#include <cstdint>

namespace platform::linux_signals {

// Starts the thread, once.  It takes the first of `events` (blocked in every
// thread by then; null for none) and calls `on_event` with it on itself,
// then takes no other: the first event ends the run.  True when the thread
// runs and takes `events`: false when no thread can be made, and when it
// already runs and `events` is not null.
bool start_signal_thread(const sigset_t* events, void (*on_event)(int signal));

// Has the thread end the process with `status` at `due` on CLOCK_MONOTONIC,
// whatever the other threads are doing then.  Only the first call counts;
// false when the thread does not run, and on the thread itself (which may be
// the one that is stuck then).  Async-signal-safe.
bool end_process_at(const timespec& due, std::uint32_t status);

}  // namespace platform::linux_signals
