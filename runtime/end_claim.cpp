#include "runtime/end_claim.h"

#include <atomic>

#include "platform/alarm.h"
#include "platform/process.h"
#include "platform/waits.h"
#include "platform/watchdog.h"
#include "runtime/record_gate.h"

namespace runtime {
namespace {
// The thread that claimed the end; 0 while nobody has.
constinit std::atomic<std::uint32_t> claimant{0};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "used inside signal handlers");

constinit std::atomic<std::uint32_t> claimed_status{0};
constinit std::atomic<std::uint64_t> bound_due_ms{0};
constinit std::atomic<bool> bound_by_alarm{false};

void end_with_claimed_status() { platform::exit_process(claimed_status.load()); }

// Whole seconds of the alarm from now to `due`, at least one.
unsigned seconds_until(std::uint64_t due) {
  const std::uint64_t now = platform::monotonic_ms();
  return due <= now + 1000 ? 1u : static_cast<unsigned>((due - now + 999) / 1000);
}

void start_the_bound(std::uint32_t status) {
  claimed_status.store(status);
  bound_due_ms.store(platform::monotonic_ms() + end_bound_ms);
  if (platform::arm_watchdog(end_bound_ms, status)) return;
  // No thread could be made at start: a signal does it, unless every thread
  // that may take it is stuck where no handler runs; its time runs on while
  // the process is stopped.
  bound_by_alarm.store(true);
  platform::set_alarm(seconds_until(bound_due_ms.load()), end_with_claimed_status);
}
}  // namespace

EndClaim claim_end(std::uint32_t status) {
  const std::uint32_t self = platform::current_thread_id();
  std::uint32_t expected = 0;
  if (claimant.compare_exchange_strong(expected, self)) {
    start_the_bound(status);
    return EndClaim::won;
  }
  return expected == self ? EndClaim::already_mine : EndClaim::lost;
}

bool end_claimed() { return claimant.load() != 0; }

void keep_the_bound() {
  if (bound_by_alarm.load()) platform::set_alarm(seconds_until(bound_due_ms.load()), end_with_claimed_status);
}

void wait_to_be_ended() {
  // Whoever ends the process may be waiting for this thread's record write.
  abandon_record_write();
  platform::wait_to_be_ended_by_another();
}

}  // namespace runtime
