#include "platform/worker_thread.h"

#include <pthread.h>
#include <signal.h>

#include <cstddef>
#include <initializer_list>

#include "platform/fault_signals.h"
#include "platform/fp_control.h"
#include "platform/linux/fault_signal_list.h"

// A new thread inherits the signal mask of the thread that creates it: the
// mask is set around pthread_create, so that no console event or alarm can
// reach the new thread even before its first instruction.  The synchronous
// faults stay unblocked: blocked, a fault would end the process without its
// report.

namespace platform {
namespace {

// Room for the kernels' frames (a few KiB) and the sanitizers' larger ones;
// the fault handler runs on a stack of its own.
constexpr std::size_t worker_stack_size = 256 * 1024;

void* run_worker(void* worker) {
  const WorkerThread& w = *static_cast<const WorkerThread*>(worker);
  set_fp_environment();
  prepare_thread_faults();
  w.work(w.argument);
  release_thread_faults();
  return nullptr;
}

sigset_t mask_for_workers() {
  sigset_t set;
  pthread_sigmask(SIG_BLOCK, nullptr, &set);
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGALRM}) sigaddset(&set, signal);
  for (int signal : linux_signals::fault_signals) sigdelset(&set, signal);
  return set;
}

}  // namespace

bool start_worker(WorkerThread& worker, void (*work)(void*), void* argument) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setstacksize(&attr, worker_stack_size);
  worker.work = work;
  worker.argument = argument;
  const sigset_t set = mask_for_workers();
  sigset_t before;
  pthread_sigmask(SIG_SETMASK, &set, &before);
  pthread_t thread;
  const bool started = pthread_create(&thread, &attr, run_worker, &worker) == 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  pthread_attr_destroy(&attr);
  if (!started) return false;
  worker.system_handle = static_cast<std::uintptr_t>(thread);
  return true;
}

void join_worker(WorkerThread& worker) {
  if (worker.system_handle == 0) return;
  pthread_join(static_cast<pthread_t>(worker.system_handle), nullptr);
  worker.system_handle = 0;
}

}  // namespace platform
