// How far the main thread's stack may grow, found as the C library finds it
// (the mapping that holds the stack, the one below it and the stack's
// resource limit), but with system calls alone, when a fault asks for it:
// most runs never fault, and the library's way reads the maps through stdio
// and the heap at start.
#pragma once

#include <cstdint>

namespace platform::linux_stack {

// The lowest address the stack that holds `inside` may grow to; 0 where that
// cannot be told.  Uses 4 KiB of the caller's stack.  Async-signal-safe.
std::uintptr_t main_stack_low(std::uintptr_t inside);

}  // namespace platform::linux_stack
