#include "platform/console_events.h"

#include <initializer_list>

#include <pthread.h>
#include <signal.h>

// The terminal's interrupt (SIGINT), quit (SIGQUIT, the break event) and hang-up
// (SIGHUP, the close event) signals are blocked from the program's first call
// on, in every thread, and taken by one thread that waits for them with
// sigwait.  The handler thus runs as ordinary code on a thread of its own, and
// never interrupts the program in the middle of a read or a write.  Because
// the signals stay pending while blocked, one that comes while the program is
// still starting or busy, or just before it starts to wait for input, is not
// lost.
//
// When that thread cannot be started (no memory for its stack, no thread
// left), the signals get a handler that calls the event handler on whichever
// thread they interrupt; the run time's handler is written to be safe there.

namespace platform {
namespace {

ConsoleEventHandler event_handler = nullptr;
bool held = false;
sigset_t mask_before_hold;

sigset_t console_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGQUIT);
  sigaddset(&set, SIGHUP);
  return set;
}

ConsoleEvent event_of(int signal) {
  switch (signal) {
    case SIGQUIT: return ConsoleEvent::break_event;
    case SIGHUP: return ConsoleEvent::close;
    default: return ConsoleEvent::interrupt;
  }
}

void* wait_for_events(void*) {
  const sigset_t set = console_signals();
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) == 0) event_handler(event_of(signal));
  }
  return nullptr;
}

void on_event_signal(int signal) { event_handler(event_of(signal)); }

bool start_event_thread() {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const bool started = pthread_create(&thread, &attr, wait_for_events, nullptr) == 0;
  pthread_attr_destroy(&attr);
  return started;
}

void handle_events_in_signal_handler() {
  struct sigaction action {};
  action.sa_handler = on_event_signal;
  // One event at a time; a read it interrupts is resumed, should the handler
  // return.
  action.sa_mask = console_signals();
  action.sa_flags = SA_RESTART;
  // sigaction fails only for an invalid signal number or handler.
  for (int signal : {SIGINT, SIGQUIT, SIGHUP}) sigaction(signal, &action, nullptr);
  // The events held back since the start are delivered here.
  pthread_sigmask(SIG_SETMASK, &mask_before_hold, nullptr);
}

}  // namespace

void hold_console_events() {
  if (held) return;
  held = true;
  const sigset_t set = console_signals();
  // Fails only for an invalid `how`.
  pthread_sigmask(SIG_BLOCK, &set, &mask_before_hold);
}

void install_console_event_handler(ConsoleEventHandler handler) {
  if (event_handler != nullptr) return;
  event_handler = handler;
  hold_console_events();
  if (!start_event_thread()) handle_events_in_signal_handler();
}

}  // namespace platform
