#include "runtime/end_claim.h"

#include <atomic>
#include <cstdint>

#include "platform/process.h"
#include "runtime/record_gate.h"

namespace runtime {
namespace {
// The thread that claimed the end; 0 while nobody has.
constinit std::atomic<std::uint64_t> claimant{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "used inside signal handlers");
}  // namespace

EndClaim claim_end() {
  const std::uint64_t self = platform::current_thread_id();
  std::uint64_t expected = 0;
  if (claimant.compare_exchange_strong(expected, self)) return EndClaim::won;
  return expected == self ? EndClaim::already_mine : EndClaim::lost;
}

void wait_to_be_ended() {
  // Whoever ends the process may be waiting for this thread's record write.
  abandon_record_write();
  for (;;) platform::sleep_forever();
}

}  // namespace runtime
