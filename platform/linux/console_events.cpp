#include "platform/console_events.h"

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
//
// A signal that the program was started with ignored stays ignored, as in
// the shells and the other command-line programs: `nohup` ignores the hang-up,
// a shell without job control the interrupt and the quit of a command started
// with `&`.  One merely blocked at start is taken like any other.

namespace platform {
namespace {

constexpr int event_signals[] = {SIGINT, SIGQUIT, SIGHUP};

ConsoleEventHandler event_handler = nullptr;
bool held = false;
// The event signals not ignored at start: those the program takes.
sigset_t taken;

bool ignored_at_start(int signal) {
  struct sigaction now {};
  return sigaction(signal, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
         now.sa_handler == SIG_IGN;
}

bool takes_any() {
  for (int signal : event_signals)
    if (sigismember(&taken, signal) == 1) return true;
  return false;
}

ConsoleEvent event_of(int signal) {
  switch (signal) {
    case SIGQUIT: return ConsoleEvent::break_event;
    case SIGHUP: return ConsoleEvent::close;
    default: return ConsoleEvent::interrupt;
  }
}

void* wait_for_events(void*) {
  for (;;) {
    int signal = 0;
    if (sigwait(&taken, &signal) == 0) event_handler(event_of(signal));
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
  action.sa_mask = taken;
  action.sa_flags = SA_RESTART;
  // sigaction fails only for an invalid signal number or handler.
  for (int signal : event_signals)
    if (sigismember(&taken, signal) == 1) sigaction(signal, &action, nullptr);
  // The events held back since the start are delivered here, those blocked
  // when the process started among them.
  pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
}

}  // namespace

void hold_console_events() {
  if (held) return;
  held = true;
  sigemptyset(&taken);
  for (int signal : event_signals)
    if (!ignored_at_start(signal)) sigaddset(&taken, signal);
  // Fails only for an invalid `how`.
  pthread_sigmask(SIG_BLOCK, &taken, nullptr);
}

void install_console_event_handler(ConsoleEventHandler handler) {
  if (event_handler != nullptr) return;
  event_handler = handler;
  hold_console_events();
  if (!takes_any()) return;
  if (!start_event_thread()) handle_events_in_signal_handler();
}

}  // namespace platform
