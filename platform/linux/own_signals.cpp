#include "platform/linux/own_signals.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace platform::linux_signals {
namespace {

// The hexadecimal mask after "SigPnd:" in /proc/thread-self/status: bit n-1
// for signal n.
bool read_own_pending_mask(std::uint64_t& mask) {
  const int fd = open("/proc/thread-self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[4096];
  std::size_t size = 0;
  for (ssize_t n; size < sizeof text - 1 && (n = read(fd, text + size, sizeof text - 1 - size)) > 0;)
    size += static_cast<std::size_t>(n);
  close(fd);
  text[size] = '\0';
  const char* at = std::strstr(text, "\nSigPnd:");
  if (at == nullptr) return false;
  at += std::strlen("\nSigPnd:");
  while (*at == '\t' || *at == ' ') ++at;
  mask = 0;
  for (; *at != '\n' && *at != '\0'; ++at) {
    const char c = *at;
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    mask = mask << 4 | static_cast<std::uint64_t>(digit);
  }
  return true;
}

}  // namespace

sigset_t pending_here_alone(const sigset_t& set) {
  sigset_t alone;
  sigemptyset(&alone);
  std::uint64_t mask = 0;
  if (!read_own_pending_mask(mask)) return alone;
  for (int signal = 1; signal <= 64; ++signal)
    if ((mask >> (signal - 1) & 1u) != 0 && sigismember(&set, signal) == 1) sigaddset(&alone, signal);
  return alone;
}

bool hand_over_to_process(const sigset_t& set) {
  const sigset_t alone = pending_here_alone(set);
  bool any = false;
  const timespec no_wait{};
  for (int signal = 1; signal <= 64; ++signal) {
    if (sigismember(&alone, signal) != 1) continue;
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    // The thread's own pending signals are taken before the process's.
    if (sigtimedwait(&one, nullptr, &no_wait) == signal) {
      kill(getpid(), signal);
      any = true;
    }
  }
  return any;
}

}  // namespace platform::linux_signals
