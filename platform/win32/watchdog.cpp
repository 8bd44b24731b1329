#include "platform/watchdog.h"

#include <atomic>

#include <windows.h>

#include "platform/process.h"

// The thread sleeps on an event until the watchdog is armed, then until it is
// due.  It is started with the program: a thread started only at the end of
// the program would race its own start against the end of the process.

namespace platform {
namespace {

constinit std::atomic<bool> arming{false};
constinit std::atomic<std::uint64_t> due_ms{0};
std::uint32_t due_status = 0;
HANDLE armed = nullptr;

DWORD WINAPI keep_watch(void*) {
  WaitForSingleObject(armed, INFINITE);
  for (std::uint64_t now = GetTickCount64(); now < due_ms.load(); now = GetTickCount64())
    Sleep(static_cast<DWORD>(due_ms.load() - now));
  exit_process(due_status);
}

}  // namespace

bool start_watchdog() {
  if (armed != nullptr) return true;
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) return false;
  armed = event;
  HANDLE thread = CreateThread(nullptr, 64 * 1024, keep_watch, nullptr,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) {
    CloseHandle(event);
    armed = nullptr;
    return false;
  }
  CloseHandle(thread);
  return true;
}

bool arm_watchdog(std::uint32_t ms, std::uint32_t status) {
  if (armed == nullptr) return false;
  if (arming.exchange(true)) return true;
  due_status = status;
  due_ms.store(GetTickCount64() + ms);
  SetEvent(armed);
  return true;
}

// The console's events come on threads of the system's, never on the watchdog's.
void wait_to_be_ended_by_another() {
  for (;;) Sleep(INFINITE);
}

}  // namespace platform
