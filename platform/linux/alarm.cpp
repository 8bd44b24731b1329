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
}

void set_alarm(unsigned seconds, void (*action)()) {
  alarm_action.store(action);
  // Unblocked in the calling thread: a thread that ends the process from a
  // signal handler may be the only one left to take it, and the process may
  // have been started with it blocked.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGALRM);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  alarm(seconds);
}

}  // namespace platform
