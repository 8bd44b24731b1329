#include "platform/console_events.h"

#include <pthread.h>
#include <signal.h>

#include <cstdint>

#include "platform/linux/signal_thread.h"

// The terminal's interrupt (SIGINT), quit (SIGQUIT, the break event) and hang-up
// (SIGHUP, the close event) signals are blocked from the program's first call
// on, in every thread, and taken by the program's signal thread
// (signal_thread.h), which waits for them with sigwaitinfo.  The handler runs
// as ordinary code on a thread made for the event, and never interrupts the
// program in the middle of a read or a write; the signal thread stays free to
// end the process when the ending's time is up, whatever the ending waits
// for.  Because the signals stay pending while blocked, one that comes while
// the program is still starting or busy, or just before it starts to wait for
// input, is not lost.
//
// When the signal thread cannot be started (no memory for its stack, no
// thread left), the signals get a handler that calls the event handler on
// whichever thread they interrupt; the run time's handler is written to be
// safe there.  When the event's own thread cannot be made, the signal thread
// runs the handler itself; should that answer lose the end to another
// ending, the thread goes back to keeping the winner's bound.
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

void* answer_event(void* signal) {
  event_handler(event_of(static_cast<int>(reinterpret_cast<std::intptr_t>(signal))));
  return nullptr;
}

// On the signal thread, whose mask (every asynchronous signal blocked) the
// event's thread inherits.
void hand_over_event(int signal) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) == 0) {
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const bool made =
        pthread_create(&thread, &attr, answer_event, reinterpret_cast<void*>(static_cast<std::intptr_t>(signal))) == 0;
    pthread_attr_destroy(&attr);
    if (made) return;
  }
  event_handler(event_of(signal));
}

void on_event_signal(int signal) { event_handler(event_of(signal)); }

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
  if (!linux_signals::start_signal_thread(&taken, hand_over_event)) handle_events_in_signal_handler();
}

}  // namespace platform
