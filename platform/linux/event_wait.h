// The waits for console events of the threads that block them, and a wait of
// the program's thread that answers the console events sent to it
// alone, which it blocks, as the event thread answers the others.
#pragma once

namespace platform::linux_signals {

// A signalfd of the console events the program takes, shared by the threads
// that wait for them: it is readable for a thread while an event is pending
// for that thread or for the whole process, and reading it is never needed.
// Made at the first call, once the standard streams are in place; -1 when
// none could be made or the program takes no event.
int console_event_fd();

// Returns once `fd` can be read (or has failed, or hung up).  Meanwhile an
// event pending for the calling thread, or for the process, is answered on
// this thread: the end of the run.  Where the events are taken in signal
// handlers, returns at once.
void wait_until_readable(int fd);

}  // namespace platform::linux_signals
