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
};

// Runs inside the fault, on the faulting thread; for a fault of the thread
// that installed the handlers, on a stack of its own made at installation, so
// that a stack overflow can still be reported.  Must not return.
using FaultHandler = void (*)(const Fault& fault);

// Routes every processor exception of the process to `handler`.
void install_fault_handlers(FaultHandler handler);

}  // namespace platform
