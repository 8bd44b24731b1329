#include "platform/linux/signal_thread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

#include "platform/linux/fault_signal_list.h"
#include "platform/process.h"

// The call to end the process is a signal sent to the thread alone: it wakes
// the thread from its wait for the events without a word of its own to sleep
// on.  SIGURG is ignored by default, so one that comes from elsewhere before
// the end is claimed, and is left alone here, does what it always would; one
// after it changes nothing, since the thread then sleeps until the end is due.

namespace platform::linux_signals {
namespace {

constexpr int end_call = SIGURG;
// Room for an event's answer when no thread can be made for it and the report
// is written here (see console_events.cpp), sanitizers' frames included.
constexpr std::size_t stack_size = 256 * 1024;

constinit std::atomic<bool> started{false};
// The thread's id once it runs; 0 before.
constinit std::atomic<std::uint32_t> thread_id{0};
sigset_t waited;
void (*event_action)(int) = nullptr;

constinit std::atomic<bool> claimed{false};
constinit std::atomic<bool> due_set{false};
timespec end_due{};
std::uint32_t end_status = 0;

[[noreturn]] void end_when_due() {
  // EINTR cannot come (no signal is handled here); an early return is looked at again.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &end_due, nullptr) != 0) {
  }
  exit_process(end_status);
}

void* wait_for_signals(void*) {
  // The caller of end_process_at sets the due time, then reads the id; this
  // thread sets the id, then reads the due time: one of them sees the other.
  thread_id.store(current_thread_id());
  if (due_set.load()) end_when_due();
  sigset_t set = waited;
  for (;;) {
    const int signal = sigwaitinfo(&set, nullptr);
    if (signal == end_call) {
      if (due_set.load()) end_when_due();
    } else if (signal > 0) {
      // The first event ends the run; the later ones stay pending, unanswered.
      sigemptyset(&set);
      sigaddset(&set, end_call);
      event_action(signal);
    }
  }
}

}  // namespace

bool start_signal_thread(const sigset_t* events, void (*on_event)(int signal)) {
  if (started.load()) return events == nullptr;
  if (events != nullptr) {
    waited = *events;
  } else {
    sigemptyset(&waited);
  }
  sigaddset(&waited, end_call);
  event_action = on_event;

  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  const long least = sysconf(_SC_THREAD_STACK_MIN);
  pthread_attr_setstacksize(
      &attr, least > 0 && static_cast<std::size_t>(least) > stack_size ? static_cast<std::size_t>(least) : stack_size);
  // The thread starts with every asynchronous signal blocked, so that none is
  // ever handled there and those it waits for stay pending for it; a fault of
  // its own still reaches the fault handler.
  sigset_t all, before;
  sigfillset(&all);
  for (int signal : fault_signals) sigdelset(&all, signal);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  pthread_t thread;
  const bool made = pthread_create(&thread, &attr, wait_for_signals, nullptr) == 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  pthread_attr_destroy(&attr);
  started.store(made);
  return made;
}

bool end_process_at(const timespec& due, std::uint32_t status) {
  if (!started.load()) return false;
  const std::uint32_t id = thread_id.load();
  if (id != 0 && id == current_thread_id()) return false;
  if (claimed.exchange(true)) return true;
  end_due = due;
  end_status = status;
  due_set.store(true);
  if (const std::uint32_t now_id = thread_id.load())
    syscall(SYS_tgkill, static_cast<long>(getpid()), static_cast<long>(now_id), static_cast<long>(end_call));
  return true;
}

}  // namespace platform::linux_signals
