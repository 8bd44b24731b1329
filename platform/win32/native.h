// Between the layer's handles and error codes and the Windows ones.
#pragma once

#include <windows.h>

#include "platform/handles.h"

namespace platform::win32 {

inline HANDLE native(Handle handle) { return reinterpret_cast<HANDLE>(handle); }
inline Handle handle_of(HANDLE handle) { return reinterpret_cast<Handle>(handle); }

// The calling thread's last error; never 0 after a call that failed, so that
// a failure cannot pass for success or for the end of input.
inline int failure_code() {
  const DWORD code = GetLastError();
  return code != 0 ? static_cast<int>(code) : static_cast<int>(ERROR_GEN_FAILURE);
}

}  // namespace platform::win32
