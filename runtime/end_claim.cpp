#include "runtime/end_claim.h"

#include <atomic>

#include "platform/alarm.h"
#include "platform/process.h"
#include "runtime/record_gate.h"

namespace runtime {
namespace {
// The thread that claimed the end; 0 while nobody has.
constinit std::atomic<std::uint32_t> claimant{0};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "used inside signal handlers");

constinit std::atomic<std::uint32_t> bounded_status{0};

void end_with_bounded_status() { platform::exit_process(bounded_status.load()); }
}  // namespace

EndClaim claim_end() {
  const std::uint32_t self = platform::current_thread_id();
  std::uint32_t expected = 0;
  if (claimant.compare_exchange_strong(expected, self)) return EndClaim::won;
  return expected == self ? EndClaim::already_mine : EndClaim::lost;
}

void bound_the_end(std::uint32_t status) {
  bounded_status.store(status);
  platform::set_alarm(end_bound_seconds, end_with_bounded_status);
}

void wait_to_be_ended() {
  // Whoever ends the process may be waiting for this thread's record write.
  abandon_record_write();
  for (;;) platform::sleep_forever();
}

}  // namespace runtime
