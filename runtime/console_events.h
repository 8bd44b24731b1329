// The answer to the console's interrupt, break and close events.
#pragma once

#include "platform/console_events.h"

namespace runtime {

// Claims the end; then one report line of the error class naming the event,
// and the end of the program with the event's status.  Runs on a thread that
// does nothing else (on Linux the one made at start to answer the events; on
// Windows one of the system's), or in a signal handler where that thread
// could not be made; there it returns when the record write it interrupted
// is to end the program once its record is whole.  On Linux the program's
// own thread runs it too, for an event it finds pending while it waits for
// input or when a failure of its own comes after the event.
void on_console_event(platform::ConsoleEvent event);

}  // namespace runtime
