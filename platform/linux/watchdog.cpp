#include "platform/watchdog.h"

#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "platform/linux/masked_thread.h"
#include "platform/process.h"

// The watchdog is a thread made at start that does nothing else: it never
// answers an event, writes nothing and takes no lock, so that it is never the
// thread that is stuck.  It waits for the call to arm it, a signal sent to it
// alone: SIGURG, ignored by default, so that one that comes from elsewhere
// does what it always would, and one that comes before the arm is waited
// past.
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
// however briefly the process is stopped, and a lone SIGCONT changes
// nothing.  The count starts when the watchdog takes the call, moments after
// the end was claimed; a stop that comes in between is not counted either.
//
// A stop may also not wake this thread: the system hands a stop signal to
// one thread of the process, as a rule the program's first, and only that
// one wakes and then wakes the others; when it sits in a wait that only a
// fatal signal breaks off (a hung network file system's write), the stop
// stays pending and no thread acts on it.  So the sleep goes in slices, each with a signal
// mask of its own (the thread's, less the arm call, which is ignored by
// default and of no use after the arm): the kernel looks at the process's
// pending signals whenever a thread's mask changes, so that this thread
// takes such a stop within a slice, and the process stops (the stuck thread
// when its wait ends).  Until then the process was running, and the time
// counts.

namespace platform {
namespace {

constexpr int arm_call = SIGURG;
constexpr std::size_t stack_size = 64 * 1024;
// The size of the kernel's signal set, which ppoll takes beside the mask.
constexpr long kernel_sigset_size = 8;
constexpr std::int64_t slice_ns = 100'000'000;

constinit std::atomic<bool> started{false};
// The thread's id once it runs; 0 before.
constinit std::atomic<std::uint32_t> thread_id{0};
constinit std::atomic<bool> claimed{false};
constinit std::atomic<bool> armed{false};
std::uint32_t armed_ms = 0;
std::uint32_t armed_status = 0;

timespec timespec_of(std::int64_t ns) {
  return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

// Sleeps for `ms` milliseconds of the time the process runs.  The system
// call itself, not the library's ppoll, which may hand the kernel a copy of
// the timeout: so the time left is in `slice` whenever the call returns.
void sleep_running_time(std::uint32_t ms) {
  sigset_t slice_mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &slice_mask);
  sigdelset(&slice_mask, arm_call);
  for (std::int64_t left = std::int64_t{ms} * 1'000'000; left > 0;) {
    const std::int64_t length = left < slice_ns ? left : slice_ns;
    timespec slice = timespec_of(length);
    if (syscall(SYS_ppoll, nullptr, 0, &slice, &slice_mask, kernel_sigset_size) < 0 && errno != EINTR) {
      // A system that refuses the call (a sandbox's filter): the time left
      // runs on the clock instead, stops and all.
      const timespec rest = timespec_of(left);
      clock_nanosleep(CLOCK_MONOTONIC, 0, &rest, nullptr);
      return;
    }
    left -= length - (static_cast<std::int64_t>(slice.tv_sec) * 1'000'000'000 + slice.tv_nsec);
  }
}

void* keep_watch(void*) {
  // The arm sets `armed`, then reads the id; this thread sets the id, then
  // reads `armed`: one of them sees the other.
  thread_id.store(current_thread_id());
  sigset_t call;
  sigemptyset(&call);
  sigaddset(&call, arm_call);
  // Interrupted by a stop and a continue, the wait returns; it is looked at again.
  while (!armed.load()) sigwaitinfo(&call, nullptr);
  sleep_running_time(armed_ms);
  exit_process(armed_status);
}

}  // namespace

bool start_watchdog() {
  if (started.load()) return true;
  const bool made = linux_signals::start_masked_thread(stack_size, keep_watch);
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
  armed.store(true);
  if (const std::uint32_t now_id = thread_id.load())
    syscall(SYS_tgkill, static_cast<long>(getpid()), static_cast<long>(now_id), static_cast<long>(arm_call));
  return true;
}

void wait_to_be_ended_by_another() {
  for (;;) pause();
}

}  // namespace platform
