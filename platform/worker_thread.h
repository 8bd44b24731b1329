// Threads that compute for the program's thread and do nothing else: no
// input or output, no report of their own and no end of the process.  A
// fault inside one is reported as any other, with its traceback, and ends the
// process; an end of the process ends them with it.
#pragma once

#include <cstdint>

namespace platform {

// One worker; it must stay in place from start_worker to join_worker.
struct WorkerThread {
  std::uintptr_t system_handle = 0;  // 0 while none runs
  void (*work)(void*) = nullptr;
  void* argument = nullptr;
};

// Starts work(argument) on a new thread with a small stack of its own.  The
// thread sets the program's floating-point environment itself before the
// work, whatever the calling thread's is; it takes no console event and no
// alarm; its faults are handled as the program thread's are (a stack of its
// own for the handler, a stack overflow told as such).  False when no thread
// can be started (no memory, no thread left): the caller then does the work
// itself.
bool start_worker(WorkerThread& worker, void (*work)(void* argument), void* argument);

// Waits, asleep, until the work is done and the thread has ended.
void join_worker(WorkerThread& worker);

}  // namespace platform
