// A record write in progress and the end of the program on a console event
// exclude each other, so that a record is written whole or not begun.
#pragma once

namespace runtime {

void begin_record_write();
void end_record_write();

// Keeps every later record write from beginning, then calls `end` once no
// record write is in progress.  When the write in progress belongs to the
// calling thread itself (an event handled in a signal handler that
// interrupted it), `end` is called by end_record_write instead, right after
// that record, and this returns.  Async-signal-safe.
void close_record_gate(void (*end)());

// Lets go of a record write of the calling thread, which will never finish it
// (it faulted there and now waits for another thread to end the process), so
// that a closer waiting for it goes on.  Async-signal-safe.
void abandon_record_write();

}  // namespace runtime
