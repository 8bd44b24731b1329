#include "platform/processors.h"

#include <sched.h>

namespace platform {

// The affinity of the calling thread, which a new process inherits from
// taskset and the like; the program asks before it starts any thread.
int usable_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? count : 1;
}

}  // namespace platform
