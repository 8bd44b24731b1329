// One alarm for the process: an action that runs a given time from now, in a
// signal handler of whichever thread takes it (on Windows, on a thread of the
// system's).  Where the watchdog's thread runs, the alarm is needed only to
// end the record wait of a console event taken in a signal handler; where it
// could not be made, the alarm keeps the ending's bound too.
#pragma once

namespace platform {

// Makes ready what the alarm needs, so that setting it later, at the end of
// the program, starts nothing new; the calling thread (the program's) takes
// the alarm from now on, whatever signal mask the process was started with.
// Call once at start, before any other thread exists.
void prepare_alarm();

// In `seconds`, `action` runs; setting the alarm again replaces the action and
// the time.  `action` must be async-signal-safe.  Async-signal-safe.
void set_alarm(unsigned seconds, void (*action)());

}  // namespace platform
