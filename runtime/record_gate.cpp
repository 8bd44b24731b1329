#include "runtime/record_gate.h"

#include <atomic>
#include <cstdint>

#include "platform/process.h"
#include "runtime/end_claim.h"

// Lock-free, so that it serves a signal handler as well as the console event
// thread.  Both sides store their own flag, then read the other's (sequentially
// consistent), so at least one of them sees the other: either the writer sees
// the gate closed and does not begin, or the closer sees the write and waits
// for it.

namespace runtime {
namespace {
constinit std::atomic<std::uint64_t> writer{0};  // the thread inside a record write
constinit std::atomic<bool> closed{false};
constinit std::atomic<void (*)()> end_after_record{nullptr};

void leave_record_write() {
  writer.store(0);
  if (void (*end)() = end_after_record.exchange(nullptr)) end();
}
}  // namespace

void begin_record_write() {
  writer.store(platform::current_thread_id());
  if (closed.load()) {
    leave_record_write();
    wait_to_be_ended();
  }
}

void end_record_write() { leave_record_write(); }

void abandon_record_write() {
  std::uint64_t self = platform::current_thread_id();
  writer.compare_exchange_strong(self, 0);
}

void close_record_gate(void (*end)()) {
  closed.store(true);
  if (writer.load() == platform::current_thread_id()) {
    end_after_record.store(end);
    return;
  }
  while (writer.load() != 0) platform::yield_processor();
  end();
}

}  // namespace runtime
