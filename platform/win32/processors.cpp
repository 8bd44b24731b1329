#include "platform/processors.h"

#include <windows.h>

namespace platform {

// The process affinity mask covers the processor group the process runs in.
int usable_processors() {
  DWORD_PTR process_mask = 0, system_mask = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask)) return 1;
  const int count = __builtin_popcountll(static_cast<unsigned long long>(process_mask));
  return count > 0 ? count : 1;
}

}  // namespace platform
