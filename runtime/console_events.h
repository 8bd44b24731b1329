// The answer to the console's interrupt, break and close events.
#pragma once

#include "platform/console_events.h"

namespace runtime {

// Claims the end; then one report line of the error class naming the event,
// and the end of the program with the event's status.  Runs on the console
// event thread, or in a signal handler when that thread could not be started;
// there it returns when the record write it interrupted is to end the program
// once its record is whole.
void on_console_event(platform::ConsoleEvent event);

}  // namespace runtime
