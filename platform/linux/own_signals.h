// Signals sent to one thread alone (tgkill), which stay pending there while
// the thread blocks them.
#pragma once

#include <signal.h>

namespace platform::linux_signals {

// Of `set`, the signals pending for the calling thread alone, not for the
// whole process, as the system's account of the thread tells them; none
// where that cannot be read.
sigset_t pending_here_alone(const sigset_t& set);

// Takes each signal of `set` pending for the calling thread alone and sends
// it again to the process, whose pending signals the thread that answers
// them takes; false when there was none.
bool hand_over_to_process(const sigset_t& set);

}  // namespace platform::linux_signals
