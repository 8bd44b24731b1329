#include "platform/handles.h"

#include "platform/win32/native.h"

namespace platform {
namespace {

using win32::failure_code;
using win32::native;

// One call moves at most this many bytes: the system counts them in 32 bits.
constexpr std::size_t max_transfer = 0x40000000;

DWORD chunk(std::size_t size) {
  return static_cast<DWORD>(size < max_transfer ? size : max_transfer);
}

}  // namespace

Handle standard_handle(StdStream stream) {
  switch (stream) {
    case StdStream::input: return win32::handle_of(GetStdHandle(STD_INPUT_HANDLE));
    case StdStream::output: return win32::handle_of(GetStdHandle(STD_OUTPUT_HANDLE));
    case StdStream::error: return win32::handle_of(GetStdHandle(STD_ERROR_HANDLE));
  }
  return invalid_handle;
}

// A handle the process was started without is no number that a file opened
// later could take: nothing to occupy.
void occupy_closed_standard_handles() {}

HandleKind handle_kind(Handle handle) {
  switch (GetFileType(native(handle)) & ~static_cast<DWORD>(FILE_TYPE_REMOTE)) {
    case FILE_TYPE_CHAR: return HandleKind::console;
    case FILE_TYPE_DISK: return HandleKind::disk;
    default: return HandleKind::other;
  }
}

IoResult read_some(Handle handle, char* buffer, std::size_t size) {
  // A console read cut short by Ctrl+C may succeed with nothing read and
  // leave only the last-error value behind; it is cleared first so that an
  // older value cannot pass for that.
  SetLastError(0);
  DWORD got = 0;
  if (!ReadFile(native(handle), buffer, chunk(size), &got, nullptr)) return {0, failure_code()};
  if (GetLastError() == ERROR_OPERATION_ABORTED) {
    if (got == 0) return {0, static_cast<int>(ERROR_OPERATION_ABORTED)};
    // Let the console event that aborted the read run before going on.
    Sleep(0);
  }
  return {got, 0};
}

IoResult write_all(Handle handle, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    DWORD put = 0;
    if (!WriteFile(native(handle), data + done, chunk(size - done), &put, nullptr))
      return {done, failure_code()};
    if (put == 0) return {done, static_cast<int>(ERROR_WRITE_FAULT)};
    done += put;
  }
  return {done, 0};
}

IoResult write_all_at(Handle handle, std::int64_t offset, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const auto at = static_cast<std::uint64_t>(offset) + done;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD put = 0;
    if (!WriteFile(native(handle), data + done, chunk(size - done), &put, &where))
      return {done, failure_code()};
    if (put == 0) return {done, static_cast<int>(ERROR_WRITE_FAULT)};
    done += put;
  }
  return {done, 0};
}

int seek_relative(Handle handle, std::int64_t delta) {
  LARGE_INTEGER distance;
  distance.QuadPart = delta;
  return SetFilePointerEx(native(handle), distance, nullptr, FILE_CURRENT) ? 0 : failure_code();
}

int set_end_here(Handle handle) { return SetEndOfFile(native(handle)) ? 0 : failure_code(); }

int set_end_at(Handle handle, std::int64_t offset) {
  LARGE_INTEGER position;
  position.QuadPart = offset;
  if (!SetFilePointerEx(native(handle), position, nullptr, FILE_BEGIN)) return failure_code();
  return set_end_here(handle);
}

}  // namespace platform
