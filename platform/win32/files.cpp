#include "platform/files.h"

#include "platform/win32/native.h"

namespace platform {
namespace {

using win32::failure_code;

OpenResult opened(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return {invalid_handle, failure_code()};
  return {win32::handle_of(handle), 0};
}

}  // namespace

std::size_t full_path(const char* name, char* out, std::size_t room) {
  const DWORD size = room < MAXDWORD ? static_cast<DWORD>(room) : MAXDWORD;
  // When the path does not fit, the system answers with the room it needs,
  // terminator included: more than `room`, as the caller expects.
  return GetFullPathNameA(name, size, out, nullptr);
}

OpenResult open_or_create_sole_writer(const char* path, Access access) {
  const DWORD rights = access == Access::read_write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  // A directory cannot be opened this way: the system refuses it as access
  // denied.
  return opened(CreateFileA(path, rights, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
}

OpenResult open_probe(const char* path) {
  return opened(CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
}

int file_identity(Handle handle, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(win32::native(handle), &info)) return failure_code();
  identity.volume = info.dwVolumeSerialNumber;
  identity.index = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  return 0;
}

int close_handle(Handle handle) { return CloseHandle(win32::native(handle)) ? 0 : failure_code(); }

}  // namespace platform
