// Waiting for another thread without spinning: the thread sleeps in the
// system until the word it watches changes or its time is up.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

// Milliseconds of a clock that never goes back.  Async-signal-safe.
std::uint64_t monotonic_ms();

// Sleeps while `word` holds `value`, at most `timeout_ms`; may return early.
// Async-signal-safe.
void wait_while_equal(const std::atomic<std::uint32_t>& word, std::uint32_t value,
                      std::uint64_t timeout_ms);

// Wakes every thread sleeping in wait_while_equal on `word`.  Async-signal-safe.
void wake_waiters(std::atomic<std::uint32_t>& word);

}  // namespace platform
