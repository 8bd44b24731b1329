// One alarm for the process: an action that runs a given time from now,
// whatever the process's threads are doing then (blocked in a write, say).
#pragma once

namespace platform {

// In `seconds`, `action` runs, on whichever thread the system picks, in a
// signal handler or on a thread of its own; setting the alarm again replaces
// the action and the time.  `action` must be async-signal-safe.
// Async-signal-safe.
void set_alarm(unsigned seconds, void (*action)());

}  // namespace platform
