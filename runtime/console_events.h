// The answer to the console's interrupt, break and close events.
#pragma once

#include "platform/console_events.h"

namespace runtime {

// One report line of the error class naming the event, then the end of the
// program with the event's status.  Runs on the console event thread.
void on_console_event(platform::ConsoleEvent event);

}  // namespace runtime
