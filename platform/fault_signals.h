// Processor exceptions, delivered to one handler of the run time.
#pragma once

#include <cstdint>

namespace platform {

enum class FaultKind {
  invalid_address,
  misaligned_data,
  breakpoint,
  single_step,
  bounds_exceeded,
  fp_stack_check,
  integer_divide,
  integer_overflow,
  privileged_instruction,
  in_page_error,
  illegal_instruction,
  noncontinuable,
  stack_overflow,
  invalid_disposition,
  other,
};

struct Fault {
  FaultKind kind;
  std::uint32_t code;   // the system's own number of the exception
  const void* context;  // machine state at the faulting instruction
  // Sent by another process (Linux: kill -SEGV), not raised by an
  // instruction: the handler may return, and the thread goes on.
  bool sent = false;
};

// Runs inside the fault, on the faulting thread; for a fault of the thread
// that installed the handlers or of one that prepare_thread_faults prepared,
// on a stack of its own, so that a stack overflow can still be reported.
// Must not return, unless the fault was sent.
using FaultHandler = void (*)(const Fault& fault);

// Routes every processor exception of the process to `handler`.
void install_fault_handlers(FaultHandler handler);

// Readies the calling thread, one started after install_fault_handlers, for
// its own faults as the installing thread is readied: the handler's stack and
// whatever the system keeps per thread to tell a stack overflow.  A thread
// that could not be readied still has its faults reported, on what is left of
// its own stack.  The thread's first call.
void prepare_thread_faults();

// Undoes prepare_thread_faults: the thread's last call before it ends.
void release_thread_faults();

}  // namespace platform
