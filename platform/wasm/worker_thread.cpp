#include "platform/worker_thread.h"

// No thread can be started: the caller does the work itself.

namespace platform {

bool start_worker(WorkerThread&, void (*)(void*), void*) { return false; }

void join_worker(WorkerThread&) {}

}  // namespace platform
