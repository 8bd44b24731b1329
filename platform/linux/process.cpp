#include "platform/process.h"

#include <sched.h>
#include <signal.h>
#include <unistd.h>

namespace platform {

void exit_process(std::uint32_t status) { _exit(static_cast<int>(status & 0xFFu)); }

std::uint32_t current_thread_id() { return static_cast<std::uint32_t>(gettid()); }

void sleep_forever() { pause(); }

void yield_processor() { sched_yield(); }

void prepare_process() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace platform
