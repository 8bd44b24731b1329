#include "platform/console_events.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "platform/linux/event_wait.h"
#include "platform/linux/masked_thread.h"

// The terminal's interrupt (SIGINT), quit (SIGQUIT, the break event) and hang-up
// (SIGHUP, the close event) signals are blocked from the program's first call
// on, in every thread, and answered by the event thread, made at start with
// every asynchronous signal blocked, which waits until one is pending and
// answers the first one itself.  It waits on a signalfd with poll, which
// takes nothing: the signal stays pending until the run time's handler has
// claimed the end for it, so that a stop that comes between the wake and
// the claim cannot hide the event from a failure of the program's thread
// that comes later (pending_console_event); that failure then answers the
// event itself.  Where no signalfd can be made, the thread takes the signal
// with sigwaitinfo.  The handler thus runs as ordinary code, never in the
// middle of the program's reads and writes, and the watchdog's thread
// (watchdog.cpp) stays free to end the process when the ending's time is
// up, whatever the ending waits for.  Because the signals stay pending
// while blocked, one that comes while the program is still starting or busy,
// or just before it starts to wait for input, is not lost.
//
// When the event thread cannot be made at start (no memory for its stack, no
// thread left), the signals get a handler that calls the event handler on
// whichever thread they interrupt; the run time's handler is written to be
// safe there.  Nothing is made when the event comes, so nothing can fail then.
//
// A signal that the program was started with ignored stays ignored, as in
// the shells and the other command-line programs: `nohup` ignores the hang-up,
// a shell without job control the interrupt and the quit of a command started
// with `&`.  One merely blocked at start is taken like any other, also one
// that was raised on the very thread that became the program's (a parent
// that blocked the signal, raised it and started the program): pending on
// that thread alone, it is handed over to the event thread.  One sent later
// to the program's thread alone (tgkill) is answered there while it waits
// for input (wait_until_readable), and one sent to the watchdog's is handed
// over by the watchdog.

namespace platform {
namespace {

// In the order of their numbers, in which the system hands them out.
constexpr int event_signals[] = {SIGHUP, SIGINT, SIGQUIT};
// Calls of poll in a row that come back interrupted with no event pending,
// before poll counts as refused (a sandbox's filter): no handler runs on the
// thread unless a fault signal is sent to it.
constexpr int refusals_to_give_up = 3;
// Room for the report and the end of the program, sanitizers' frames
// included.
constexpr std::size_t event_stack_size = 256 * 1024;

ConsoleEventHandler event_handler = nullptr;
bool held = false;
// The event signals not ignored at start: those the program takes.
sigset_t taken;
// Readable for a thread while an event is pending for it or for the whole
// process; -1 when none could be made.
int event_fd = -1;
bool event_thread_made = false;

bool ignored_at_start(int signal) {
  struct sigaction now {};
  return sigaction(signal, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
         now.sa_handler == SIG_IGN;
}

bool takes_any() {
  for (int signal : event_signals)
    if (sigismember(&taken, signal) == 1) return true;
  return false;
}

ConsoleEvent event_of(int signal) {
  switch (signal) {
    case SIGQUIT: return ConsoleEvent::break_event;
    case SIGHUP: return ConsoleEvent::close;
    default: return ConsoleEvent::interrupt;
  }
}

// Waits until an event is pending, and leaves it so; false when the system
// cannot wait so.
bool wait_for_pending_event(ConsoleEvent& event) {
  if (event_fd < 0) return false;
  // A stop and a continue restart the wait.
  for (int refusals = 0; !pending_console_event(event);) {
    pollfd readable{event_fd, POLLIN, 0};
    if (poll(&readable, 1, -1) >= 0)
      refusals = 0;
    else if (errno != EINTR || ++refusals == refusals_to_give_up)
      return false;
  }
  return true;
}

void* answer_events(void*) {
  prctl(PR_SET_NAME, "boxwave events");
  ConsoleEvent event{};
  if (!wait_for_pending_event(event)) {
    int signal = 0;
    // Interrupted by a stop and a continue, the wait returns; it is made again.
    while (signal <= 0) signal = sigwaitinfo(&taken, nullptr);
    event = event_of(signal);
  }
  event_handler(event);
  // The first event ends the run; the later ones stay pending, unanswered.
  for (;;) pause();
}

// A signal raised for this thread alone stays pending on it, where the event
// thread cannot take it: each is taken here (with those pending for the
// whole process, which come back the same way) and sent again to the
// process, whose pending signals the event thread takes.
void hand_over_signals_pending_here() {
  sigset_t pending;
  sigemptyset(&pending);
  const timespec no_wait{};
  // Each signal is pending at most once for the thread and once for the
  // process: the loop ends.
  for (int signal; (signal = sigtimedwait(&taken, nullptr, &no_wait)) > 0;) sigaddset(&pending, signal);
  for (int signal : event_signals)
    if (sigismember(&pending, signal) == 1) kill(getpid(), signal);
}

void on_event_signal(int signal) { event_handler(event_of(signal)); }

void handle_events_in_signal_handler() {
  struct sigaction action {};
  action.sa_handler = on_event_signal;
  // One event at a time; a read it interrupts is resumed, should the handler
  // return.
  action.sa_mask = taken;
  action.sa_flags = SA_RESTART;
  // sigaction fails only for an invalid signal number or handler.
  for (int signal : event_signals)
    if (sigismember(&taken, signal) == 1) sigaction(signal, &action, nullptr);
  // The events held back since the start are delivered here, those blocked
  // when the process started among them.
  pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
}

}  // namespace

void hold_console_events() {
  if (held) return;
  held = true;
  sigemptyset(&taken);
  for (int signal : event_signals)
    if (!ignored_at_start(signal)) sigaddset(&taken, signal);
  // Fails only for an invalid `how`.
  pthread_sigmask(SIG_BLOCK, &taken, nullptr);
}

void install_console_event_handler(ConsoleEventHandler handler) {
  if (event_handler != nullptr) return;
  event_handler = handler;
  hold_console_events();
  if (!takes_any()) return;
  linux_signals::console_event_fd();
  event_thread_made =
      linux_signals::start_masked_thread(event_stack_size, answer_events, linux_signals::OwnFaults::taken);
  if (event_thread_made)
    hand_over_signals_pending_here();
  else
    handle_events_in_signal_handler();
}

int linux_signals::console_event_fd() {
  static bool made = false;
  if (!made && held && takes_any()) event_fd = signalfd(-1, &taken, SFD_CLOEXEC);
  made = true;
  return event_fd;
}

void linux_signals::wait_until_readable(int fd) {
  if (event_fd < 0 || !event_thread_made) return;
  pollfd waits[2] = {{fd, POLLIN, 0}, {event_fd, POLLIN, 0}};
  for (int refusals = 0; refusals < refusals_to_give_up;) {
    ConsoleEvent event{};
    // Ends the run, or waits for the thread that does.
    if (pending_console_event(event)) {
      event_handler(event);
      return;
    }
    waits[0].revents = waits[1].revents = 0;
    if (poll(waits, 2, -1) < 0) {
      if (errno != EINTR) return;
      ++refusals;
    } else if (waits[0].revents != 0) {
      return;
    }
  }
}

bool pending_console_event(ConsoleEvent& event) {
  sigset_t pending;
  if (!takes_any() || sigpending(&pending) != 0) return false;
  for (int signal : event_signals) {
    if (sigismember(&taken, signal) == 1 && sigismember(&pending, signal) == 1) {
      event = event_of(signal);
      return true;
    }
  }
  return false;
}

// A hung-up terminal answers its control calls with EIO and polls as hung
// up; the other side of a pseudo-terminal closed, it polls so before the
// hang-up is complete.  A pipe whose writer has gone also polls as hung up,
// but is no terminal.
bool hung_up_console(Handle handle) {
  if (sigismember(&taken, SIGHUP) != 1) return false;
  const int fd = static_cast<int>(handle);
  termios settings;
  if (tcgetattr(fd, &settings) != 0 && errno != EIO) return false;
  pollfd state{fd, 0, 0};
  return poll(&state, 1, 0) == 1 && (state.revents & POLLHUP) != 0;
}

}  // namespace platform
