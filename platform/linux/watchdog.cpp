#include "platform/watchdog.h"

#include <pthread.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/alarm.h"
#include "platform/linux/event_wait.h"
#include "platform/linux/masked_thread.h"
#include "platform/linux/own_signals.h"
#include "platform/process.h"
#include "platform/waits.h"

// The watchdog is a thread made at start that does nothing else: it never
// answers an event, writes nothing and takes no lock, so that it is never the
// thread that is stuck.  It sleeps until the arm call writes to its eventfd
// (or, where none could be made, changes a futex word); no other process can
// reach either, so no signal anyone may send wakes it or breaks its count
// off.  Meanwhile it also watches for a console event sent to it alone,
// which would stay pending on it, blocked, unanswered: it sends each such
// event again to the process, where the event thread answers it.  Its code cannot fault, and it
// blocks the fault signals too: one sent by another process lands on a
// thread that can report it.
//
// Its count is of the time the process runs, not of the time that passes: a
// process stopped (Ctrl+Z, SIGSTOP, a CPU limiter's stop and continue, a
// frozen control group) is not running its ending, so the time it spends
// stopped must not count against the ending's bound.  A process cannot see
// the moment it is stopped (SIGSTOP cannot be caught), but the kernel can:
// the stop wakes every thread of the process from an interruptible sleep on
// its way to stopping.  A ppoll() sleep woken so writes the time it had left
// at that moment back into its timeout, and once the process is continued
// the kernel restarts the call, which takes no handler here, with that time
// left.  The sleep thus stands still while the process is stopped and runs
// on when it runs: it lasts the given time of running, to within the time
// the system takes to stop and to wake this one thread, however often and
// however briefly the process is stopped, and a continue changes nothing.
// The count starts when the watchdog takes the call, moments after the end
// was claimed; a stop that comes in between is not counted either.
//
// A stop may also not wake this thread: the system hands a stop signal to
// one thread of the process, as a rule the program's first, and only that
// one wakes and then wakes the others; when it sits in a wait that only a
// fatal signal breaks off (a hung network file system's write), the stop
// stays pending and no thread acts on it.  So before each slice of the sleep
// the thread blocks the stops of job control for a moment and unblocks them
// again: the kernel looks at the process's pending signals whenever a
// thread's mask changes, so that this thread takes such a stop (SIGSTOP, or
// a Ctrl+Z, SIGTTIN or SIGTTOU, which it leaves unblocked) within a slice,
// and the process stops (the stuck thread when its wait ends).  Until then
// the process was running, and the time counts.
//
// A system that refuses ppoll (a sandbox's filter, even one that answers
// EINTR) is told by a timeout that the call left as it was: the time left
// then runs on the clock, stops and all, by the first sleep the system
// allows.  Where it allows none, the alarm keeps the bound and the thread
// ends, rather than spin.

namespace platform {
namespace {

constexpr std::size_t stack_size = 64 * 1024;
constexpr std::int64_t slice_ns = 100'000'000;
// Calls in a row that return at once, with no time gone, before a sleep
// counts as refused.
constexpr int refusals_to_give_up = 3;

constinit std::atomic<bool> started{false};
// The thread's id once it runs; 0 before.
constinit std::atomic<std::uint32_t> thread_id{0};
constinit std::atomic<bool> claimed{false};
// 0 until armed, then 1; the thread sleeps on it where it has no eventfd.
constinit std::atomic<std::uint32_t> armed{0};
int arm_fd = -1;
std::uint32_t armed_ms = 0;
std::uint32_t armed_status = 0;

std::int64_t ns_of(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

timespec timespec_of(std::int64_t ns) {
  return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

std::int64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return ns_of(now);
}

// Blocks the stops of job control and unblocks them again: a change of the
// mask, at which the kernel looks for a pending stop this thread may take.
void look_for_pending_stops() {
  sigset_t stops, own;
  sigemptyset(&stops);
  for (int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) sigaddset(&stops, signal);
  pthread_sigmask(SIG_BLOCK, &stops, &own);
  pthread_sigmask(SIG_SETMASK, &own, nullptr);
}

// Sleeps for `ns` of the time the process runs; false when the system
// refuses ppoll, and `ns` then holds the time left.  The system call itself,
// not the library's ppoll, which may hand the kernel a copy of the timeout:
// so the time left is in `slice` whenever the call returns.  No handler runs
// on this thread, so an interrupted call is restarted by the kernel itself,
// and one that comes back with EINTR and its timeout untouched was refused.
bool sleep_running_time(std::int64_t& ns) {
  while (ns > 0) {
    const std::int64_t length = ns < slice_ns ? ns : slice_ns;
    timespec slice = timespec_of(length);
    look_for_pending_stops();
    if (syscall(SYS_ppoll, nullptr, 0, &slice, nullptr, 0) < 0 && (errno != EINTR || ns_of(slice) >= length))
      return false;
    ns -= length - ns_of(slice);
  }
  return true;
}

// One sleep by the clock, at most until `due_ns`.
void clock_sleep(std::int64_t due_ns) {
  const timespec due = timespec_of(due_ns);
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
}

void futex_sleep(std::int64_t due_ns) {
  // A word that never changes: the wait ends at its timeout.
  static constinit std::atomic<std::uint32_t> never_changes{0};
  const std::int64_t now = monotonic_ns();
  if (now < due_ns) wait_while_equal(never_changes, 0, static_cast<std::uint64_t>((due_ns - now) / 1'000'000 + 1));
}

// Sleeps until the clock reads `due_ns`, by the first sleep the system does
// not refuse; false when it refuses every one.  A sleep that comes back
// early with no time gone, again and again, counts as refused.
bool sleep_by_clock(std::int64_t due_ns) {
  for (void (*sleep)(std::int64_t) : {clock_sleep, futex_sleep}) {
    int refusals = 0;
    for (std::int64_t before = monotonic_ns(); before < due_ns; before = monotonic_ns()) {
      sleep(due_ns);
      const std::int64_t after = monotonic_ns();
      if (after >= due_ns) return true;
      refusals = after - before >= 1'000'000 ? 0 : refusals + 1;
      if (refusals == refusals_to_give_up) break;
    }
    if (monotonic_ns() >= due_ns) return true;
  }
  return false;
}

void end_with_armed_status() { exit_process(armed_status); }

// Until the arm.  An event sent to the process, not to this thread, makes
// the signalfd readable too; it is answered elsewhere and claims the end, so
// the events are no longer watched until then, rather than looked at again
// and again.
void wait_for_the_arm() {
  sigset_t events;
  sigemptyset(&events);
  for (int signal : {SIGHUP, SIGINT, SIGQUIT}) sigaddset(&events, signal);
  const int events_fd = linux_signals::console_event_fd();
  bool watching = events_fd >= 0;
  for (int refusals = 0; arm_fd >= 0 && armed.load() == 0 && refusals < refusals_to_give_up;) {
    pollfd waits[2] = {{arm_fd, POLLIN, 0}, {events_fd, POLLIN, 0}};
    if (poll(waits, watching ? 2 : 1, -1) < 0) {
      if (errno != EINTR) break;
      ++refusals;
      continue;
    }
    refusals = 0;
    if (waits[1].revents != 0) watching = linux_signals::hand_over_to_process(events);
  }
  // Returns at the arm, at a stop and a continue, or at the timeout: the word
  // is looked at again.
  while (armed.load() == 0) wait_while_equal(armed, 0, 3'600'000);
}

void* keep_watch(void*) {
  prctl(PR_SET_NAME, "boxwave watch");
  thread_id.store(current_thread_id());
  wait_for_the_arm();
  std::int64_t left = std::int64_t{armed_ms} * 1'000'000;
  if (sleep_running_time(left) || sleep_by_clock(monotonic_ns() + left)) exit_process(armed_status);
  // Nothing here can sleep: the alarm, taken by the program's thread, ends
  // the process instead, and this thread ends.
  set_alarm(static_cast<unsigned>(left / 1'000'000'000) + 1, end_with_armed_status);
  return nullptr;
}

}  // namespace

bool start_watchdog() {
  if (started.load()) return true;
  arm_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  linux_signals::console_event_fd();
  const bool made =
      linux_signals::start_masked_thread(stack_size, keep_watch, linux_signals::OwnFaults::blocked);
  started.store(made);
  return made;
}

bool arm_watchdog(std::uint32_t ms, std::uint32_t status) {
  if (!started.load()) return false;
  // A fault on the watchdog's own thread: it cannot count while it reports.
  const std::uint32_t id = thread_id.load();
  if (id != 0 && id == current_thread_id()) return false;
  if (claimed.exchange(true)) return true;
  armed_ms = ms;
  armed_status = status;
  armed.store(1);
  wake_waiters(armed);
  if (arm_fd >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(arm_fd, &one, sizeof one);
  }
  return true;
}

void wait_to_be_ended_by_another() {
  for (;;) pause();
}

}  // namespace platform
