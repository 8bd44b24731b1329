// Linked into a probe with --wrap=pwrite,open,close,sigwaitinfo,sigpending,
// syscall,clock_nanosleep: system calls
// that fail or never come back, as on a network or FUSE mount whose server
// stopped answering, or that come back late, as on a machine with no
// processor to spare, chosen by PROBE_INJECT in the environment:
//   stalled-write     the third pwrite never returns; signal handlers still
//                     run in it
//   stuck-write       the third pwrite waits where no signal handler runs,
//                     and only the end of the process breaks the wait off
//   interrupted-open  the first open that creates a file sends the process an
//                     interrupt while it waits, then fails with EIO
//   failing-close     every close closes, then reports EIO (a lost write)
//   held-event        the event thread, the first time it finds a console
//                     event (SIGHUP, SIGINT, SIGQUIT) pending or takes one,
//                     is held there for 300 ms
//   held-end-call     the watchdog begins its count, once armed at the claim
//                     of the end, 1 s late; "held" and a line end go to
//                     standard output as the hold begins
//   refused-ppoll     ppoll fails at once with EINTR, as under a sandbox's
//                     filter that answers so
//   refused-sleeps    ppoll fails at once with ENOSYS, and clock_nanosleep
//                     with EINTR
// Without it every call goes straight through.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

extern "C" ssize_t __real_pwrite(int fd, const void* data, size_t size, off_t offset);
extern "C" int __real_open(const char* path, int flags, ...);
extern "C" int __real_close(int fd);
extern "C" int __real_sigwaitinfo(const sigset_t* set, siginfo_t* info);
extern "C" int __real_sigpending(sigset_t* set);
extern "C" long __real_syscall(long number, long a, long b, long c, long d, long e, long f);
extern "C" int __real_clock_nanosleep(clockid_t clock, int flags, const timespec* request, timespec* left);

namespace {

bool injected(const char* what) {
  static const char* const inject = std::getenv("PROBE_INJECT");
  return inject != nullptr && std::strcmp(inject, what) == 0;
}

// The child of a vfork-like clone, which holds its parent in a wait that only
// a fatal signal ends, and dies with it.
int hold_parent(void*) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  for (;;) pause();
}

void say(const char* line) { [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, line, std::strlen(line)); }

void wait_where_no_handler_runs() {
  alignas(16) static char child_stack[64 * 1024];
  clone(hold_parent, child_stack + sizeof child_stack, CLONE_VM | CLONE_VFORK | SIGCHLD, nullptr);
}

}  // namespace

extern "C" ssize_t __wrap_pwrite(int fd, const void* data, size_t size, off_t offset) {
  static std::atomic<int> calls{0};
  if (++calls == 3) {
    if (injected("stalled-write"))
      for (;;) pause();  // a signal handler may run here; the write still does not return
    if (injected("stuck-write")) wait_where_no_handler_runs();
  }
  return __real_pwrite(fd, data, size, offset);
}

extern "C" int __wrap_open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & O_CREAT) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  static std::atomic<bool> interrupted{false};
  if ((flags & O_CREAT) && injected("interrupted-open") && !interrupted.exchange(true)) {
    kill(getpid(), SIGINT);
    usleep(300 * 1000);  // the metadata request of a slow server
    errno = EIO;
    return -1;
  }
  return __real_open(path, flags, mode);
}

extern "C" int __wrap_close(int fd) {
  const int result = __real_close(fd);
  if (result != 0 || !injected("failing-close")) return result;
  errno = EIO;
  return -1;
}

namespace {

// Holds the event thread for 300 ms, the first time only.
void hold_event_once() {
  char name[16] = {};
  prctl(PR_GET_NAME, name);
  static std::atomic<bool> held{false};
  if (std::strcmp(name, "boxwave events") == 0 && !held.exchange(true)) usleep(300 * 1000);
}

bool holds_event(const sigset_t& set) {
  return sigismember(&set, SIGHUP) == 1 || sigismember(&set, SIGINT) == 1 || sigismember(&set, SIGQUIT) == 1;
}

}  // namespace

extern "C" int __wrap_sigwaitinfo(const sigset_t* set, siginfo_t* info) {
  const int signal = __real_sigwaitinfo(set, info);
  if ((signal == SIGHUP || signal == SIGINT || signal == SIGQUIT) && injected("held-event")) hold_event_once();
  return signal;
}

extern "C" int __wrap_sigpending(sigset_t* set) {
  const int result = __real_sigpending(set);
  if (result == 0 && holds_event(*set) && injected("held-event")) hold_event_once();
  return result;
}

// The program calls syscall for ppoll (five arguments) and futex (six).
extern "C" long __wrap_syscall(long number, ...) {
  va_list args;
  va_start(args, number);
  long a[6] = {};
  const int count = number == SYS_ppoll ? 5 : 6;
  for (int i = 0; i < count; ++i) a[i] = va_arg(args, long);
  va_end(args);
  if (number == SYS_ppoll) {
    if (injected("refused-ppoll") || injected("refused-sleeps")) {
      errno = injected("refused-ppoll") ? EINTR : ENOSYS;
      return -1;
    }
    static std::atomic<bool> held{false};
    if (injected("held-end-call") && !held.exchange(true)) {
      // Up to a time fixed before the word goes out, so that a stop that
      // comes at any moment after it covers the rest of the hold.
      timespec until{};
      clock_gettime(CLOCK_MONOTONIC, &until);
      ++until.tv_sec;
      say("held\n");
      while (__real_clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
      }
    }
  }
  return __real_syscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

extern "C" int __wrap_clock_nanosleep(clockid_t clock, int flags, const timespec* request, timespec* left) {
  if (injected("refused-sleeps")) return EINTR;
  return __real_clock_nanosleep(clock, flags, request, left);
}
