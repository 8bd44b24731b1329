#include "platform/console_events.h"

#include <pthread.h>
#include <signal.h>

// The terminal's interrupt (SIGINT), quit (SIGQUIT, the break event) and hang-up
// (SIGHUP, the close event) signals are blocked in every thread and taken by
// one thread that waits for them with sigwait.  The handler thus runs as
// ordinary code on a thread of its own: it may lock, and it never interrupts
// the program in the middle of a read or a write.  Because the signals stay
// pending while blocked, one that comes while the program is busy, or just
// before it starts to wait for input, is not lost.

namespace platform {
namespace {

ConsoleEventHandler event_handler = nullptr;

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

}  // namespace

void install_console_event_handler(ConsoleEventHandler handler) {
  if (event_handler != nullptr) return;
  event_handler = handler;
  const sigset_t set = console_signals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &set, &before);

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int failed = pthread_create(&thread, &attr, wait_for_events, nullptr);
  pthread_attr_destroy(&attr);
  // Without the thread the signals keep their default action, which at least
  // ends the program.
  if (failed != 0) pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace platform
