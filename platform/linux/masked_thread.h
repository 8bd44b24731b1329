// A thread of the run time's own, made at start, that handles no
// asynchronous signal: every one is blocked there from its first
// instruction, so that those it waits for stay pending for it and none
// interrupts it.  Only the stops of job control (SIGTSTP, SIGTTIN, SIGTTOU)
// are left to it, which need no handler: a stop that the system hands to a
// thread stuck where it cannot act on it is taken by one that can.
#pragma once

#include <signal.h>

#include <cstddef>

namespace platform::linux_signals {

enum class OwnFaults {
  taken,    // its faults reach the fault handler, as the program thread's do
  blocked,  // for a thread whose code cannot fault: a fault signal sent by
            // another process then never lands there
};

// Starts `run(nullptr)` on a detached thread with a stack of `stack_size`
// bytes (at least the system's least); false when no thread can be made.
bool start_masked_thread(std::size_t stack_size, void* (*run)(void*), OwnFaults faults);

// The signals such a thread leaves unblocked: the stops of job control and,
// when `faults` is taken, the fault signals.
void fill_masked_thread_mask(sigset_t& mask, OwnFaults faults);

}  // namespace platform::linux_signals
