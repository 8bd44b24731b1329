// The way back into a stack walk whose reading of a frame faulted.  Shared by
// the walker, which arms it, and the fault handler, which takes it.
#pragma once

namespace platform::linux_walk {

// When a stack walk is in progress on the calling thread, ends it as faulted
// and does not return; otherwise returns at once.  Async-signal-safe.
void resume_faulted_walk();

}  // namespace platform::linux_walk
