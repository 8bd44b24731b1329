// The synchronous signals by which processor exceptions arrive.  A thread
// never blocks them: a blocked one raised by an instruction kills the process.
#pragma once

#include <signal.h>

namespace platform::linux_signals {

inline constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};

}  // namespace platform::linux_signals
