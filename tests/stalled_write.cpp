// Linked into a probe with --wrap=pwrite: the third record write to a file
// never comes back, as on a network or FUSE mount that stopped answering.
#include <unistd.h>

#include <atomic>

extern "C" ssize_t __real_pwrite(int fd, const void* data, size_t size, off_t offset);

extern "C" ssize_t __wrap_pwrite(int fd, const void* data, size_t size, off_t offset) {
  static std::atomic<int> calls{0};
  if (++calls == 3)
    for (;;) pause();  // a signal handler may run here; the write still does not return
  return __real_pwrite(fd, data, size, offset);
}
