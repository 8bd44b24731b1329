#include "runtime/record_gate.h"

#include <atomic>
#include <cstdint>

#include "platform/alarm.h"
#include "platform/process.h"
#include "platform/waits.h"
#include "runtime/end_claim.h"

// Lock-free, so that it serves a signal handler as well as the console event
// thread.  Both sides store their own flag, then read the other's (sequentially
// consistent), so at least one of them sees the other: either the writer sees
// the gate closed and does not begin, or the closer sees the write and waits
// for it.  The closer sleeps on the writer's word; a writer that leaves after
// the gate was closed wakes it.

namespace runtime {
namespace {
constinit std::atomic<std::uint32_t> writer{0};  // the thread inside a record write
constinit std::atomic<bool> writing_to_stream{false};
constinit std::atomic<bool> closed{false};
constinit std::atomic<void (*)()> end_after_record{nullptr};

// Runs the end put off until the record of the interrupted thread is whole;
// called by that record's end, by a failure of the record, or by the alarm at
// the end of the record wait, whichever is first.
void run_end_after_record() {
  if (void (*end)() = end_after_record.exchange(nullptr)) end();
}

// The record wait is over.  The alarm may also have been keeping the bound,
// which is set again first, should the end then block.
void end_at_record_wait() {
  keep_the_bound();
  run_end_after_record();
}

void leave_record_write() {
  writer.store(0);
  if (!closed.load()) return;
  platform::wake_waiters(writer);
  run_end_after_record();
}

void wait_for_file_write(std::uint32_t in_progress) {
  const std::uint64_t deadline = platform::monotonic_ms() + record_wait_ms;
  for (std::uint32_t w = in_progress; w != 0; w = writer.load()) {
    const std::uint64_t now = platform::monotonic_ms();
    if (now >= deadline) return;
    platform::wait_while_equal(writer, w, deadline - now);
  }
}
}  // namespace

void begin_record_write(RecordTarget target) {
  writing_to_stream.store(target == RecordTarget::stream);
  writer.store(platform::current_thread_id());
  if (closed.load()) {
    leave_record_write();
    wait_to_be_ended();
  }
}

void end_record_write() { leave_record_write(); }

void end_now_if_put_off() { run_end_after_record(); }

void abandon_record_write() {
  std::uint32_t self = platform::current_thread_id();
  if (writer.compare_exchange_strong(self, 0)) platform::wake_waiters(writer);
}

void close_record_gate(void (*end)()) {
  closed.store(true);
  const std::uint32_t in_progress = writer.load();
  // No one can take back what a stream has taken: a record cut short there is
  // the price of ending at all, so a write to a stream is never waited for.
  if (in_progress != 0 && !writing_to_stream.load()) {
    if (in_progress == platform::current_thread_id()) {
      // The write this signal handler interrupted ends the program once its
      // record is whole, or the alarm does at the end of the record wait.
      end_after_record.store(end);
      platform::set_alarm(record_wait_ms / 1000, end_at_record_wait);
      return;
    }
    wait_for_file_write(in_progress);
  }
  end();
}

void shut_record_gate() {
  closed.store(true);
  const std::uint32_t in_progress = writer.load();
  if (in_progress != 0 && !writing_to_stream.load() && in_progress != platform::current_thread_id())
    wait_for_file_write(in_progress);
}

}  // namespace runtime
