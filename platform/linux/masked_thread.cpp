#include "platform/linux/masked_thread.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/linux/fault_signal_list.h"

namespace platform::linux_signals {

void fill_masked_thread_mask(sigset_t& mask, OwnFaults faults) {
  sigfillset(&mask);
  for (int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) sigdelset(&mask, signal);
  if (faults == OwnFaults::taken)
    for (int signal : fault_signals) sigdelset(&mask, signal);
}

bool start_masked_thread(std::size_t stack_size, void* (*run)(void*), OwnFaults faults) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  const long least = sysconf(_SC_THREAD_STACK_MIN);
  pthread_attr_setstacksize(
      &attr, least > 0 && static_cast<std::size_t>(least) > stack_size ? static_cast<std::size_t>(least) : stack_size);
  // The new thread inherits the mask of its maker at the moment it is made.
  sigset_t mask, before;
  fill_masked_thread_mask(mask, faults);
  pthread_sigmask(SIG_SETMASK, &mask, &before);
  pthread_t thread;
  const bool made = pthread_create(&thread, &attr, run, nullptr) == 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  pthread_attr_destroy(&attr);
  return made;
}

}  // namespace platform::linux_signals
