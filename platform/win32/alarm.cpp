#include "platform/alarm.h"

#include <atomic>

#include <windows.h>

namespace platform {
namespace {

constinit std::atomic<void (*)()> alarm_action{nullptr};
constinit std::atomic<HANDLE> alarm_timer{nullptr};

void CALLBACK on_alarm(void*, BOOLEAN) {
  if (void (*action)() = alarm_action.load()) action();
}

}  // namespace

void set_alarm(unsigned seconds, void (*action)()) {
  alarm_action.store(action);
  HANDLE timer = nullptr;
  if (!CreateTimerQueueTimer(&timer, nullptr, on_alarm, nullptr, seconds * 1000u, 0,
                             WT_EXECUTEONLYONCE))
    return;
  // The earlier timer is cancelled without waiting for a callback it runs.
  if (HANDLE earlier = alarm_timer.exchange(timer)) DeleteTimerQueueTimer(nullptr, earlier, nullptr);
}

}  // namespace platform
