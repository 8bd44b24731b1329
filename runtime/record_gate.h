// A record write in progress and the end of the program on a console event
// exclude each other, so that a record is written whole or not begun, and
// nothing opens, empties or writes the result file once the end has begun.
#pragma once

namespace runtime {

// What the record goes to.  A write to a file comes back within moments; one
// to a stream (a FIFO, a device) may wait for its reader for ever.
enum class RecordTarget { file, stream };

// Around a record write to `target`, or around the open that prepares one.
// Once the gate is closed, begin_record_write does not return: the thread
// waits for the end of the process.
void begin_record_write(RecordTarget target);
void end_record_write();

// Keeps every later record write from beginning, then calls `end`.  A write
// to a file in progress on another thread is waited for, as long as
// record_wait_ms at most (a file system that does not answer); a write to a
// stream is not.  When the write in progress belongs to the calling thread
// itself (an event handled in a signal handler that interrupted it), `end`
// runs at once for a stream; for a file it runs right after that record, or
// at the end of the record wait, and this returns.  Async-signal-safe.
void close_record_gate(void (*end)());

// Keeps every later record write from beginning, and waits for a write to a
// file in progress on another thread as close_record_gate does.  For an end
// that cannot be put off: a severe report, which may come from a fault of a
// thread that computes while the program's thread writes.  Async-signal-safe.
void shut_record_gate();

// Runs at once an end that close_record_gate put off until the calling
// thread's record is whole: the record failed and will never be.
// Async-signal-safe.
void end_now_if_put_off();

// Lets go of a record write of the calling thread, which will never finish it
// (it faulted there and now waits for another thread to end the process), so
// that a closer waiting for it goes on.  Async-signal-safe.
void abandon_record_write();

}  // namespace runtime
