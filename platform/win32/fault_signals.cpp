#include "platform/fault_signals.h"

#include <windows.h>

// Processor exceptions arrive as structured exceptions.  Those that no frame
// handles reach the process's unhandled-exception filter, on the faulting
// thread, with the machine state of the faulting instruction.  For a stack
// overflow the filter runs on what is left of the stack, which the guarantee
// set at installation keeps large enough to start the thread that reports.

namespace platform {
namespace {

// Room kept back below the guard page for the report of a stack overflow.
constexpr ULONG overflow_reserve = 128 * 1024;

FaultHandler fault_handler = nullptr;
bool installed = false;

FaultKind classify(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return FaultKind::invalid_address;
    case EXCEPTION_DATATYPE_MISALIGNMENT: return FaultKind::misaligned_data;
    case EXCEPTION_BREAKPOINT: return FaultKind::breakpoint;
    case EXCEPTION_SINGLE_STEP: return FaultKind::single_step;
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return FaultKind::bounds_exceeded;
    case EXCEPTION_FLT_STACK_CHECK: return FaultKind::fp_stack_check;
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return FaultKind::integer_divide;
    case EXCEPTION_INT_OVERFLOW: return FaultKind::integer_overflow;
    case EXCEPTION_PRIV_INSTRUCTION: return FaultKind::privileged_instruction;
    case EXCEPTION_IN_PAGE_ERROR: return FaultKind::in_page_error;
    case EXCEPTION_ILLEGAL_INSTRUCTION: return FaultKind::illegal_instruction;
    case EXCEPTION_NONCONTINUABLE_EXCEPTION: return FaultKind::noncontinuable;
    case EXCEPTION_STACK_OVERFLOW: return FaultKind::stack_overflow;
    case EXCEPTION_INVALID_DISPOSITION: return FaultKind::invalid_disposition;
    default: return FaultKind::other;
  }
}

void report(const EXCEPTION_POINTERS& info) {
#if defined(__x86_64__)
  // A misaligned access traps because the program set the alignment-check
  // flag; cleared here so that the report's own accesses cannot trap in turn.
  __builtin_ia32_writeeflags_u64(__builtin_ia32_readeflags_u64() & ~std::uint64_t{0x40000});
#endif
  const EXCEPTION_RECORD& record = *info.ExceptionRecord;
  fault_handler(Fault{classify(record.ExceptionCode), static_cast<std::uint32_t>(record.ExceptionCode),
                      info.ContextRecord});
}

DWORD WINAPI report_elsewhere(void* info) {
  report(*static_cast<const EXCEPTION_POINTERS*>(info));
  return 0;
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
    // What is left of the stack may not hold the report: a thread of its own
    // makes it, while this one waits with the faulting state intact.
    if (HANDLE thread = CreateThread(nullptr, 0, report_elsewhere, info, 0, nullptr)) {
      WaitForSingleObject(thread, INFINITE);
    }
  }
  report(*info);
  // The handler must not return.  If it does, the system's own handling
  // ends the process.
  return EXCEPTION_CONTINUE_SEARCH;
}

// The C run time's filter around main continues these four without a word,
// which for a real fault runs the faulting instruction again and again; they
// are therefore taken before any frame's handler sees them.
LONG WINAPI before_frame_handlers(EXCEPTION_POINTERS* info) {
  switch (info->ExceptionRecord->ExceptionCode) {
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_INT_OVERFLOW:
      return on_unhandled_exception(info);
    default:
      return EXCEPTION_CONTINUE_SEARCH;
  }
}

}  // namespace

void install_fault_handlers(FaultHandler handler) {
  fault_handler = handler;
  if (installed) return;
  installed = true;
  ULONG reserve = overflow_reserve;
  SetThreadStackGuarantee(&reserve);
  SetUnhandledExceptionFilter(on_unhandled_exception);
  AddVectoredExceptionHandler(1, before_frame_handlers);
}

}  // namespace platform
