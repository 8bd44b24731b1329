#include "platform/errors.h"

#include <windows.h>

#include <cstring>

namespace platform {

OpenRefusal classify_open_error(int code) {
  switch (static_cast<DWORD>(code)) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return OpenRefusal::access_denied;
    case ERROR_PATH_NOT_FOUND:
      return OpenRefusal::path_not_found;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME:
      return OpenRefusal::bad_name;
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_UNIT:
    case ERROR_NOT_READY:
      return OpenRefusal::no_device;
    case ERROR_TOO_MANY_OPEN_FILES:
      return OpenRefusal::too_many_files;
    default:
      return OpenRefusal::other;
  }
}

bool is_lack_of_resources(int code) {
  switch (static_cast<DWORD>(code)) {
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
      return true;
    default:
      return false;
  }
}

bool is_interrupted(int code) { return static_cast<DWORD>(code) == ERROR_OPERATION_ABORTED; }

bool is_end_of_input(int code) {
  return static_cast<DWORD>(code) == ERROR_HANDLE_EOF || static_cast<DWORD>(code) == ERROR_BROKEN_PIPE;
}

void error_text(int code, char* out, std::size_t room) {
  if (room == 0) return;
  const DWORD size = room < 0x10000 ? static_cast<DWORD>(room) : 0x10000;
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(code), 0, out, size, nullptr);
  if (n == 0 || n >= size) {
    constexpr char unknown[] = "Unknown error";
    n = static_cast<DWORD>(room > sizeof unknown ? sizeof unknown - 1 : room - 1);
    std::memcpy(out, unknown, n);
  }
  // The system's texts end with CR LF, and a few break a long sentence in
  // two: the report wants one line.
  while (n > 0 && (out[n - 1] == '\r' || out[n - 1] == '\n' || out[n - 1] == ' ')) --n;
  DWORD kept = 0;
  for (DWORD i = 0; i < n; ++i) {
    if (out[i] == '\r' && i + 1 < n && out[i + 1] == '\n') continue;
    out[kept++] = out[i] == '\r' || out[i] == '\n' ? ' ' : out[i];
  }
  out[kept] = '\0';
}

}  // namespace platform
