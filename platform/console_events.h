// The console's interrupt, break and close events.
#pragma once

#include "platform/handles.h"

namespace platform {

enum class ConsoleEvent { interrupt, break_event, close };

using ConsoleEventHandler = void (*)(ConsoleEvent event);

// Holds the events back from now on, until the handler is in place.  The
// program's first call.
void hold_console_events();

// Hands every interrupt, break and close event to `handler` on a thread of
// its own (on Linux made here, at start; on Windows one of the system's),
// never on the thread that runs the program; other events keep the system's
// default handling.  Where that thread cannot be made, the handler runs in a
// signal handler on the program's thread instead, for the whole run.  An
// event already pending at start, however it was sent, is answered too.
// Events that the process was started to ignore stay ignored where the
// system says so at start (Linux); on Windows the console's own setting
// decides.  Call once, before any other thread that may take the events
// exists.
void install_console_event_handler(ConsoleEventHandler handler);

// True when an event has come that the handler has not yet ended the run
// for, with the event in `event` (the first by number where several have):
// on Linux a signal pending for the process or the calling thread.  An
// ending that comes later, a failure found after the event, answers it
// instead, so that no event is lost to it.  Async-signal-safe.
bool pending_console_event(ConsoleEvent& event);

// True when `handle` is a terminal that was hung up (its window closed, the
// link to it lost) and the close event is taken: a read or write of it that
// failed, or found the end of its input, stands for the close event.
// Async-signal-safe.
bool hung_up_console(Handle handle);

}  // namespace platform
