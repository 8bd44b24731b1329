#include "platform/process.h"

#include <sched.h>
#include <signal.h>
#include <unistd.h>

namespace platform {

void exit_process(std::uint32_t status) { _exit(static_cast<int>(status & 0xFFu)); }

// Asked of the system once per thread.  The program and its libraries are
// linked into one executable, so the variable is reached without a call that
// could allocate: safe in a signal handler.
std::uint32_t current_thread_id() {
  constinit thread_local std::uint32_t id = 0;
  if (id == 0) id = static_cast<std::uint32_t>(gettid());
  return id;
}

void yield_processor() { sched_yield(); }

void prepare_process() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace platform
