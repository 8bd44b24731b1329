#include "platform/watchdog.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

#include "platform/linux/fault_signal_list.h"
#include "platform/process.h"
#include "platform/waits.h"

namespace platform {
namespace {

constexpr std::size_t watchdog_stack_size = 64 * 1024;

constinit std::atomic<bool> running{false};
// 0 until armed, then 1: the word the watchdog sleeps on.
constinit std::atomic<std::uint32_t> armed{0};
constinit std::atomic<bool> arming{false};
timespec due{};
std::uint32_t due_status = 0;

void* keep_watch(void*) {
  while (armed.load() == 0) wait_while_equal(armed, 0, 3600 * 1000);
  // EINTR cannot come (no signal is taken here); an early return is looked at again.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) != 0) {
  }
  exit_process(due_status);
}

}  // namespace

bool start_watchdog() {
  if (running.load()) return true;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  const long least = sysconf(_SC_THREAD_STACK_MIN);
  pthread_attr_setstacksize(&attr, least > 0 && static_cast<std::size_t>(least) > watchdog_stack_size
                                       ? static_cast<std::size_t>(least)
                                       : watchdog_stack_size);
  // The thread starts with every asynchronous signal blocked, so that none is
  // ever handled there; a fault of its own still reaches the fault handler.
  sigset_t all, before;
  sigfillset(&all);
  for (int signal : linux_signals::fault_signals) sigdelset(&all, signal);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  pthread_t thread;
  const bool started = pthread_create(&thread, &attr, keep_watch, nullptr) == 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  pthread_attr_destroy(&attr);
  running.store(started);
  return started;
}

bool arm_watchdog(std::uint32_t ms, std::uint32_t status) {
  if (!running.load()) return false;
  if (arming.exchange(true)) return true;
  clock_gettime(CLOCK_MONOTONIC, &due);
  due.tv_sec += static_cast<time_t>(ms / 1000);
  due.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (due.tv_nsec >= 1000000000L) {
    due.tv_nsec -= 1000000000L;
    ++due.tv_sec;
  }
  due_status = status;
  armed.store(1);
  wake_waiters(armed);
  return true;
}

}  // namespace platform
