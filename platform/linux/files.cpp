#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "platform/linux/held_file_error.h"

namespace platform {

std::size_t full_path(const char* name, char* out, std::size_t room) {
  char path[PATH_MAX];
  std::size_t length = 0;
  if (name[0] != '/') {
    if (getcwd(path, sizeof path) == nullptr) return 0;
    length = std::strlen(path);
    if (length == 1) length = 0;  // the root: components add their own '/'
  }
  // Fold the components of `name` onto the path, lexically.
  for (const char* p = name; *p != '\0';) {
    while (*p == '/') ++p;
    const char* end = p;
    while (*end != '\0' && *end != '/') ++end;
    std::size_t n = static_cast<std::size_t>(end - p);
    if (n == 0 || (n == 1 && p[0] == '.')) {
      // nothing to add
    } else if (n == 2 && p[0] == '.' && p[1] == '.') {
      while (length > 0 && path[length - 1] != '/') --length;
      if (length > 0) --length;
    } else {
      if (length + 1 + n >= sizeof path) return SIZE_MAX;  // beyond the system's limit
      path[length++] = '/';
      std::memcpy(path + length, p, n);
      length += n;
    }
    p = end;
  }
  if (length == 0) path[length++] = '/';
  if (length < room) {
    std::memcpy(out, path, length);
    out[length] = '\0';
  }
  return length;
}

OpenResult open_or_create_sole_writer(const char* path, Access access) {
  int flags = O_CREAT | O_CLOEXEC | (access == Access::read_write ? O_RDWR : O_RDONLY);
  int fd = open(path, flags, 0666);
  if (fd < 0) return {invalid_handle, errno};
  struct stat st;
  int error = 0;
  if (fstat(fd, &st) != 0) {
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else if (S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // The system has no sharing modes: an exclusive lock on the open file
    // keeps a second writer of the same kind out.  A device or a FIFO is
    // shared as a shell's redirection shares it.
    error = errno == EWOULDBLOCK ? linux_files::held_by_another_process : errno;
  }
  if (error != 0) {
    close(fd);
    return {invalid_handle, error};
  }
  return {fd, 0};
}

OpenResult open_probe(const char* path) {
  int fd = open(path, O_PATH | O_CLOEXEC);
  if (fd < 0) return {invalid_handle, errno};
  return {fd, 0};
}

int file_identity(Handle handle, FileIdentity& identity) {
  struct stat st;
  if (fstat(handle, &st) != 0) return errno;
  identity.volume = static_cast<std::uint64_t>(st.st_dev);
  identity.index = static_cast<std::uint64_t>(st.st_ino);
  return 0;
}

int close_handle(Handle handle) {
  if (close(handle) == 0 || errno == EINTR) return 0;
  return errno;
}

}  // namespace platform
