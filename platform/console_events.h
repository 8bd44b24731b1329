// The console's interrupt, break and close events.
#pragma once

namespace platform {

enum class ConsoleEvent { interrupt, break_event, close };

using ConsoleEventHandler = void (*)(ConsoleEvent event);

// Hands every interrupt, break and close event to `handler` on a thread of
// its own, never on the thread that runs the program; other events keep the
// system's default handling.  Call once, before any other thread exists.
void install_console_event_handler(ConsoleEventHandler handler);

}  // namespace platform
