#include "platform/errors.h"

#include <cerrno>
#include <cstring>

#include "platform/linux/held_file_error.h"

namespace platform {

OpenRefusal classify_open_error(int code) {
  switch (code) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return OpenRefusal::access_denied;
    case ENOENT:
    case ENOTDIR:
      return OpenRefusal::path_not_found;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
    case ELOOP:
      return OpenRefusal::bad_name;
    case ENXIO:
    case ENODEV:
      return OpenRefusal::no_device;
    case EMFILE:
    case ENFILE:
      return OpenRefusal::too_many_files;
    default:
      return OpenRefusal::other;
  }
}

bool is_lack_of_resources(int code) { return code == EMFILE || code == ENFILE || code == ENOMEM; }

bool is_interrupted(int code) { return code == EINTR; }

bool is_end_of_input(int code) { return code == ECONNRESET || code == EPIPE; }

void error_text(int code, char* out, std::size_t room) {
  if (room == 0) return;
  // strerrordesc_np reads a constant table: no locale, no allocation.
  const char* text = code == linux_files::held_by_another_process
                         ? "The file is held open by another process"
                         : strerrordesc_np(code);
  if (text == nullptr) text = "Unknown error";
  std::size_t n = std::strlen(text);
  if (n >= room) n = room - 1;
  std::memcpy(out, text, n);
  out[n] = '\0';
}

}  // namespace platform
