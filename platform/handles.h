// Standard handles and the reads and writes made on them and on files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Wide enough for a POSIX file descriptor and for a Windows handle, which is
// a pointer; -1 is invalid in both.
using Handle = std::intptr_t;
inline constexpr Handle invalid_handle = -1;

enum class StdStream { input, output, error };

// How a handle behaves when read: a console delivers one typed line per read,
// a disk file can be repositioned, anything else (a pipe) is read as it comes.
enum class HandleKind { console, disk, other };

// The outcome of one operation: a byte count and the system's error code,
// 0 when the operation succeeded.
struct IoResult {
  std::size_t count;
  int error;
};

Handle standard_handle(StdStream stream);

// Gives each standard stream that the process was started without a
// placeholder that cannot serve that stream (a write to standard output or a
// read of standard input still fails as on a closed stream), so that no file
// the program opens later takes the stream's place.
void occupy_closed_standard_handles();
HandleKind handle_kind(Handle handle);

// One read of at most `size` bytes; count 0 with error 0 is end of input.
IoResult read_some(Handle handle, char* buffer, std::size_t size);

// Writes all `size` bytes, or stops at the first error; count says how many
// reached the file.  Async-signal-safe.
IoResult write_all(Handle handle, const char* data, std::size_t size);

// The same at a byte offset, whatever the handle's own position.  Where that
// position stands afterwards is the system's affair: POSIX leaves it alone,
// Windows moves it past the data.
IoResult write_all_at(Handle handle, std::int64_t offset, const char* data, std::size_t size);

// Moves the position by `delta` bytes; returns the error code (0 on success).
int seek_relative(Handle handle, std::int64_t delta);

// Sets the end of the file at the handle's current position.
int set_end_here(Handle handle);

// Sets the end of the file at `offset`.
int set_end_at(Handle handle, std::int64_t offset);

}  // namespace platform
