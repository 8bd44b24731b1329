#include "platform/alarm.h"

#include <atomic>
#include <cstdint>

#include <windows.h>

// A thread of its own, started with the program, sleeps until the alarm is
// due.  Starting it only when the alarm is set, at the end of the program,
// would race the thread's start against the end of the process.

namespace platform {
namespace {

constinit std::atomic<void (*)()> alarm_action{nullptr};
constinit std::atomic<std::uint64_t> due_ms{0};  // 0: not set
HANDLE alarm_set = nullptr;

DWORD WINAPI keep_alarm(void*) {
  for (;;) {
    const std::uint64_t due = due_ms.load();
    const std::uint64_t now = GetTickCount64();
    if (due != 0 && now >= due) {
      // Rung once, unless it was set again meanwhile.
      std::uint64_t rung = due;
      due_ms.compare_exchange_strong(rung, 0);
      if (void (*action)() = alarm_action.load()) action();
      continue;
    }
    WaitForSingleObject(alarm_set, due == 0 ? INFINITE : static_cast<DWORD>(due - now));
  }
}

}  // namespace

void prepare_alarm() {
  if (alarm_set != nullptr) return;
  alarm_set = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (alarm_set == nullptr) return;
  // Without the thread the alarm never rings: the end then goes as it can.
  if (HANDLE thread = CreateThread(nullptr, 0, keep_alarm, nullptr, 0, nullptr)) CloseHandle(thread);
}

void set_alarm(unsigned seconds, void (*action)()) {
  alarm_action.store(action);
  due_ms.store(GetTickCount64() + seconds * 1000ull);
  if (alarm_set != nullptr) SetEvent(alarm_set);
}

}  // namespace platform
