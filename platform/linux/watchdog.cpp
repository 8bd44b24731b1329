#include "platform/watchdog.h"

#include <time.h>
#include <unistd.h>

#include "platform/linux/signal_thread.h"

// The watchdog is the program's signal thread (signal_thread.h), which the
// console events may have started already.

namespace platform {

bool start_watchdog() { return linux_signals::start_signal_thread(nullptr, nullptr); }

bool arm_watchdog(std::uint32_t ms, std::uint32_t status) {
  timespec due;
  clock_gettime(CLOCK_MONOTONIC, &due);
  due.tv_sec += static_cast<time_t>(ms / 1000);
  due.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (due.tv_nsec >= 1000000000L) {
    due.tv_nsec -= 1000000000L;
    ++due.tv_sec;
  }
  return linux_signals::end_process_at(due, status);
}

void wait_to_be_ended_by_another() {
  linux_signals::keep_the_bound_if_signal_thread();
  for (;;) pause();
}

}  // namespace platform
