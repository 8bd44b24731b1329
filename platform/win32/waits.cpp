#include "platform/waits.h"

#include <windows.h>

// WaitOnAddress sleeps only while the word still holds the value the caller
// saw, so a change made between the caller's look and the sleep is never
// missed.

namespace platform {

std::uint64_t monotonic_ms() { return GetTickCount64(); }

void wait_while_equal(const std::atomic<std::uint32_t>& word, std::uint32_t value,
                      std::uint64_t timeout_ms) {
  const DWORD timeout = timeout_ms >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(timeout_ms);
  WaitOnAddress(const_cast<std::atomic<std::uint32_t>*>(&word), &value, sizeof value, timeout);
}

void wake_waiters(std::atomic<std::uint32_t>& word) { WakeByAddressAll(&word); }

}  // namespace platform
