#include "platform/linux/signal_thread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/linux/fault_signal_list.h"
#include "platform/process.h"

// The call to end the process is a signal sent to the thread alone: it wakes
// the thread from its wait for the events without a word of its own to sleep
// on.  SIGURG is ignored by default, so one that comes from elsewhere before
// the end is claimed, and is left alone here, does what it always would; one
// after it changes nothing, since the thread then sleeps until the end is due.
//
// SIGCONT is blocked in every thread and taken here, so that the thread
// learns that the process was stopped (a job-control stop, Ctrl+Z) and
// continued: the time spent stopped does not count against the bound.  Its
// default action, the continue itself, happens whether it is blocked or not.

namespace platform::linux_signals {
namespace {

constexpr int end_call = SIGURG;
constexpr int continued = SIGCONT;
// Room for an event's answer when no thread can be made for it and the report
// is written here (see console_events.cpp), sanitizers' frames included.
constexpr std::size_t stack_size = 256 * 1024;
// The wait for the due end goes in slices this long: after a stop, the time
// past the end of the slice that was under way is known to be time stopped.
// A stop is thus counted short by less than a slice.
constexpr std::int64_t slice_ns = 100'000'000;

constinit std::atomic<bool> started{false};
// The thread's id once it runs; 0 before.
constinit std::atomic<std::uint32_t> thread_id{0};
sigset_t waited;
void (*event_action)(int) = nullptr;

constinit std::atomic<bool> claimed{false};
constinit std::atomic<bool> due_set{false};
timespec end_due{};
std::uint32_t end_status = 0;

std::int64_t ns_of(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

timespec timespec_of(std::int64_t ns) {
  return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

std::int64_t monotonic_ns() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return ns_of(now);
}

// Takes a SIGCONT that is pending or comes within `wait`.
bool continued_within(const sigset_t& only_continued, std::int64_t wait) {
  const timespec span = timespec_of(wait);
  return sigtimedwait(&only_continued, nullptr, &span) == continued;
}

[[noreturn]] void end_when_due() {
  sigset_t only_continued;
  sigemptyset(&only_continued);
  sigaddset(&only_continued, continued);
  std::int64_t due = ns_of(end_due);
  for (;;) {
    const std::int64_t now = monotonic_ns();
    if (now >= due) exit_process(end_status);
    const std::int64_t slice_end = due - now < slice_ns ? due : now + slice_ns;
    // A SIGCONT that arrives with the end of the slice is taken by the second look.
    if (continued_within(only_continued, slice_end - now) || continued_within(only_continued, 0)) {
      const std::int64_t after = monotonic_ns();
      if (after > slice_end) due += after - slice_end;
    }
  }
}

// The end is claimed, or is about to be: takes no event any more, only the
// call to end the process.
[[noreturn]] void wait_for_end_call() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, end_call);
  sigaddset(&set, continued);
  for (;;) {
    if (due_set.load()) end_when_due();
    sigwaitinfo(&set, nullptr);
  }
}

void* wait_for_signals(void*) {
  // The caller of end_process_at sets the due time, then reads the id; this
  // thread sets the id, then reads the due time: one of them sees the other.
  thread_id.store(current_thread_id());
  for (;;) {
    if (due_set.load()) end_when_due();
    const int signal = sigwaitinfo(&waited, nullptr);
    if (signal <= 0 || signal == end_call || signal == continued) continue;
    // The first event ends the run; the later ones stay pending, unanswered.
    event_action(signal);
    wait_for_end_call();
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
  sigaddset(&waited, continued);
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
  // The caller is the program's first thread, before any other of its own:
  // every thread made later inherits SIGCONT blocked, so that it waits for
  // this one.
  if (made) sigaddset(&before, continued);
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

void keep_the_bound_if_signal_thread() {
  if (!started.load() || thread_id.load() != current_thread_id()) return;
  wait_for_end_call();
}

}  // namespace platform::linux_signals
