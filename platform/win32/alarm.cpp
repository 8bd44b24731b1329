#include "platform/alarm.h"

#include <atomic>

#include <windows.h>

// The alarm serves only where the watchdog thread could not be made; it rings
// on a thread of the system's timer queue, if the system can still make one.

namespace platform {
namespace {

constinit std::atomic<void (*)()> alarm_action{nullptr};
HANDLE timer = nullptr;

VOID CALLBACK ring(void*, BOOLEAN) {
  if (void (*action)() = alarm_action.load()) action();
}

}  // namespace

void prepare_alarm() {}

void set_alarm(unsigned seconds, void (*action)()) {
  alarm_action.store(action);
  const DWORD due = seconds * 1000u;
  if (timer != nullptr && ChangeTimerQueueTimer(nullptr, timer, due, 0)) return;
  CreateTimerQueueTimer(&timer, nullptr, ring, nullptr, due, 0, WT_EXECUTEONLYONCE);
}

}  // namespace platform
