#include "platform/linux/main_stack.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform::linux_stack {
namespace {

// One line of /proc/self/maps begins "low-high ": two hexadecimal numbers.
struct MapsReader {
  std::uintptr_t bounds[2] = {0, 0};
  int field = 0;  // 0, 1, or 2 once past the numbers

  void take(char c) {
    if (field == 2) return;
    if (c == '-' || c == ' ') {
      ++field;
      return;
    }
    const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    bounds[field] = bounds[field] << 4 | static_cast<std::uintptr_t>(digit);
  }
};

}  // namespace

std::uintptr_t main_stack_low(std::uintptr_t inside) {
  const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buffer[4096];
  MapsReader line;
  std::uintptr_t below = 0, top = 0;  // the end of the mapping below, the stack's end
  for (ssize_t n; top == 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) {
    for (ssize_t i = 0; i < n && top == 0; ++i) {
      if (buffer[i] != '\n') {
        line.take(buffer[i]);
        continue;
      }
      if (line.bounds[0] <= inside && inside < line.bounds[1]) {
        top = line.bounds[1];
      } else {
        below = line.bounds[1];
        line = MapsReader{};
      }
    }
  }
  close(fd);
  if (top == 0 || below >= top) return 0;
  // The stack grows down to its limit, or to the mapping below it.
  std::uintptr_t size = top - below;
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < size)
    size = static_cast<std::uintptr_t>(limit.rlim_cur);
  return top - size;
}

}  // namespace platform::linux_stack
