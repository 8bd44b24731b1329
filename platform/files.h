// Files by name: full paths, opening with sharing, identity, closing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handles.h"

namespace platform {

// Resolves `name` against the current directory into a full path, lexically
// ("." and ".." are folded, nothing is looked up).  Returns the length of the
// path, or 0 when it cannot be made; a result of `room` or more (SIZE_MAX when
// the path passes the system's own limit) means the path did not fit and `out`
// holds nothing usable.
std::size_t full_path(const char* name, char* out, std::size_t room);

enum class Access { read_write, read_only };

struct OpenResult {
  Handle handle;  // invalid_handle on failure
  int error;
};

// Opens the file at `path`, creating it if it does not exist, positioned at
// offset 0.  While the handle stays open other programs may read the file but
// not open it for writing through this same call; a second such open is
// refused with the code of a file held by another process.  A directory is
// refused as access denied.
OpenResult open_or_create_sole_writer(const char* path, Access access);

// Opens an existing file without read or write access, only to ask for its
// identity.
OpenResult open_probe(const char* path);

// What tells two names of one file from two files.
struct FileIdentity {
  std::uint64_t volume;
  std::uint64_t index;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Returns the error code, 0 on success.
int file_identity(Handle handle, FileIdentity& identity);

// Returns the error code, 0 on success.  Async-signal-safe.
int close_handle(Handle handle);

}  // namespace platform
