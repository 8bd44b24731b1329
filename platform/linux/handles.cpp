#include "platform/handles.h"

#include <initializer_list>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/event_wait.h"

namespace platform {

Handle standard_handle(StdStream stream) {
  switch (stream) {
    case StdStream::input: return STDIN_FILENO;
    case StdStream::output: return STDOUT_FILENO;
    case StdStream::error: return STDERR_FILENO;
  }
  return invalid_handle;
}

void occupy_closed_standard_handles() {
  // The null device opened for the other direction: reading standard input or
  // writing standard output fails with EBADF, as on the closed descriptor.
  // Descriptors are given out lowest first, so each open takes the number
  // just found closed.
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int placeholder = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    // Without a null device the number stays free; nothing better is at hand.
    if (placeholder >= 0 && placeholder != fd) close(placeholder);
  }
}

HandleKind handle_kind(Handle handle) {
  if (isatty(handle)) return HandleKind::console;
  struct stat st;
  if (fstat(handle, &st) == 0 && S_ISREG(st.st_mode)) return HandleKind::disk;
  return HandleKind::other;
}

IoResult read_some(Handle handle, char* buffer, std::size_t size) {
  // The wait for input answers an event sent to this thread alone.
  linux_signals::wait_until_readable(static_cast<int>(handle));
  ssize_t n = read(handle, buffer, size);
  if (n < 0) return {0, errno};
  return {static_cast<std::size_t>(n), 0};
}

namespace {
// Repeats `write_from` (which writes what remains from the byte given) until
// all `size` bytes are written or a write fails.
template <class WriteFrom>
IoResult write_fully(std::size_t size, WriteFrom write_from) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = write_from(done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {done, errno};
    }
    if (n == 0) return {done, EIO};
    done += static_cast<std::size_t>(n);
  }
  return {done, 0};
}
}  // namespace

IoResult write_all(Handle handle, const char* data, std::size_t size) {
  return write_fully(size, [&](std::size_t done) { return write(handle, data + done, size - done); });
}

IoResult write_all_at(Handle handle, std::int64_t offset, const char* data, std::size_t size) {
  return write_fully(size, [&](std::size_t done) {
    return pwrite(handle, data + done, size - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
  });
}

int seek_relative(Handle handle, std::int64_t delta) {
  return lseek(handle, static_cast<off_t>(delta), SEEK_CUR) < 0 ? errno : 0;
}

namespace {
// A handle opened for reading only cannot set the end of its file: the
// system's word for that is "access denied".
int truncate_error(Handle handle) {
  int error = errno;
  if (error == EINVAL || error == EBADF) {
    int flags = fcntl(handle, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) return EACCES;
  }
  return error;
}
}  // namespace

int set_end_here(Handle handle) {
  off_t here = lseek(handle, 0, SEEK_CUR);
  if (here < 0) return errno;
  return set_end_at(handle, here);
}

int set_end_at(Handle handle, std::int64_t offset) {
  return ftruncate(handle, static_cast<off_t>(offset)) == 0 ? 0 : truncate_error(handle);
}

}  // namespace platform
