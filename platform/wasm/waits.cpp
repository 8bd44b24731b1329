#include "platform/waits.h"

// With one thread nothing is ever waited for: the word a caller watches can
// only have changed already.  Only the waits that the linked code names are
// here; there is no clock.

namespace platform {

void wait_while_equal(const std::atomic<std::uint32_t>&, std::uint32_t, std::uint64_t) {}

void wake_waiters(std::atomic<std::uint32_t>&) {}

}  // namespace platform
