#include "platform/console_events.h"

#include <windows.h>

// The system calls the control handler on a thread that it creates for each
// event, never on the program's own thread.

namespace platform {
namespace {

ConsoleEventHandler event_handler = nullptr;

BOOL WINAPI on_control(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT: event_handler(ConsoleEvent::interrupt); return TRUE;
    case CTRL_BREAK_EVENT: event_handler(ConsoleEvent::break_event); return TRUE;
    case CTRL_CLOSE_EVENT: event_handler(ConsoleEvent::close); return TRUE;
    default: return FALSE;  // the next handler, finally the system's own
  }
}

}  // namespace

// The system holds no event back: until the handler is registered, a moment
// later in the start-up, an event has the system's default action.
void hold_console_events() {}

void install_console_event_handler(ConsoleEventHandler handler) {
  if (event_handler != nullptr) return;
  event_handler = handler;
  SetConsoleCtrlHandler(on_control, TRUE);
}

// Each event reaches the handler as it comes, and the console's close comes
// as its own event.
bool pending_console_event(ConsoleEvent&) { return false; }
bool hung_up_console(Handle) { return false; }

}  // namespace platform
