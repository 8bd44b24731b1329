// The system's error codes, as the callers need to tell them apart.
#pragma once

#include <cstddef>

namespace platform {

// Why the system refused to open a file.
enum class OpenRefusal {
  access_denied,   // no permission, write-protected medium, or a directory
  path_not_found,  // a directory of the path does not exist
  bad_name,        // not a valid name for the file system, or too long
  no_device,       // the device does not exist
  too_many_files,  // the process or the system has no handle left
  other,
};

OpenRefusal classify_open_error(int code);

// The system lacked the resources (handles, memory) for the operation.
bool is_lack_of_resources(int code);

// A read was interrupted before it delivered anything; it may be retried.
bool is_interrupted(int code);

// A read failed because the other end is gone: end of input.
bool is_end_of_input(int code);

// The system's own text for `code`, without a line end, into `out`
// (always terminated).  Async-signal-safe.
void error_text(int code, char* out, std::size_t room);

}  // namespace platform
