#include "platform/worker_thread.h"

#include <windows.h>

#include "platform/fault_signals.h"
#include "platform/fp_control.h"

// The console's events come on threads of the system's own and the alarm
// runs on a thread of its own: a worker has nothing to hold back.

namespace platform {
namespace {

// Room for the kernels' frames; the fault handler runs on a fiber of its own.
constexpr SIZE_T worker_stack_size = 256 * 1024;

DWORD WINAPI run_worker(void* worker) {
  const WorkerThread& w = *static_cast<const WorkerThread*>(worker);
  set_fp_environment();
  prepare_thread_faults();
  w.work(w.argument);
  release_thread_faults();
  return 0;
}

}  // namespace

bool start_worker(WorkerThread& worker, void (*work)(void*), void* argument) {
  worker.work = work;
  worker.argument = argument;
  HANDLE thread =
      CreateThread(nullptr, worker_stack_size, run_worker, &worker, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) return false;
  worker.system_handle = reinterpret_cast<std::uintptr_t>(thread);
  return true;
}

void join_worker(WorkerThread& worker) {
  if (worker.system_handle == 0) return;
  HANDLE thread = reinterpret_cast<HANDLE>(worker.system_handle);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  worker.system_handle = 0;
}

}  // namespace platform
