// One alarm for the process: an action that runs a given time from now,
// whatever the process's threads are doing then (blocked in a write, say).
#pragma once

namespace platform {

// Makes ready what the alarm needs, so that setting it later, at the end of
// the program, starts nothing new.  Call once at start.
void prepare_alarm();

// In `seconds`, `action` runs, on whichever thread the system picks, in a
// signal handler or on a thread of its own; setting the alarm again replaces
// the action and the time.  `action` must be async-signal-safe.
// Async-signal-safe.
void set_alarm(unsigned seconds, void (*action)());

}  // namespace platform
