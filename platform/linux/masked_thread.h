// A thread of the run time's own, made at start, that handles no
// asynchronous signal: every one is blocked there from its first
// instruction, so that those it waits for stay pending for it and none
// interrupts it.  A fault of its own still reaches the fault handler.
#pragma once

#include <cstddef>

namespace platform::linux_signals {

// Starts `run(nullptr)` on a detached thread with a stack of `stack_size`
// bytes (at least the system's least); false when no thread can be made.
bool start_masked_thread(std::size_t stack_size, void* (*run)(void*));

}  // namespace platform::linux_signals
