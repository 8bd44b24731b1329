// A record write in progress and the end of the program on a console event
// exclude each other, so that a record is written whole or not begun.
#pragma once

namespace runtime {

void begin_record_write();
void end_record_write();

// Waits for a record write in progress to end and keeps every later one from
// beginning.  Used on the way out of the process.
void close_record_gate();

}  // namespace runtime
