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
// whatever the other threads are doing then; the time the process spends
// stopped (SIGSTOP, SIGTSTP) until it is continued moves `due` on by as much.
// Only the first call counts; false when the thread does not run, and on the
// thread itself (which may be the one that is stuck then).
// Async-signal-safe.
bool end_process_at(const timespec& due, std::uint32_t status);

// On the thread itself, which answered an event there and lost the end to
// another thread: waits for that thread's end_process_at, made or to come,
// and ends the process when it is due, so that the bound of the ending that
// won holds.  Returns at once on any other thread.  Async-signal-safe.
void keep_the_bound_if_signal_thread();

}  // namespace platform::linux_signals
