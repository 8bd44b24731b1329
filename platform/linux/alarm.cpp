#include "platform/alarm.h"

#include <atomic>

#include <signal.h>
#include <unistd.h>

namespace platform {
namespace {

constinit std::atomic<void (*)()> alarm_action{nullptr};

void on_alarm(int) {
  if (void (*action)() = alarm_action.load()) action();
}

}  // namespace

void prepare_alarm() {
  struct sigaction on {};
  on.sa_handler = on_alarm;
  sigemptyset(&on.sa_mask);
  // The action may set the alarm again and must then be able to take it.
  on.sa_flags = SA_NODEFER;
  // sigaction fails only for an invalid signal number or handler.
  sigaction(SIGALRM, &on, nullptr);
  // Unblocked in the thread's own mask, not only inside a handler (whose
  // return would restore the mask): a process may be started with the signal
  // blocked, and the thread that takes the events in signal handlers must
  // take the alarm too.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGALRM);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void set_alarm(unsigned seconds, void (*action)()) {
  alarm_action.store(action);
  alarm(seconds);
}

}  // namespace platform
