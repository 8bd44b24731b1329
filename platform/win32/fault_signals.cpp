#include "platform/fault_signals.h"

#include <windows.h>

// Processor exceptions arrive as structured exceptions.  Those that no frame
// handles reach the process's unhandled-exception filter, on the faulting
// thread, with the machine state of the faulting instruction.  The filter
// runs on what is left of the faulting stack (for a stack overflow, the room
// that the guarantee set at installation keeps back); it hands the fault to
// a fiber made at installation, which runs the handler on a stack of its own
// while staying on the faulting thread.

namespace platform {
namespace {

// Room kept back below the guard page for the filter after a stack overflow.
constexpr ULONG overflow_reserve = 128 * 1024;

// The handler's own stack: room for the report and the walk.
constexpr SIZE_T handler_stack_size = 256 * 1024;

FaultHandler fault_handler = nullptr;
bool installed = false;

// The fiber that runs the handler, and the fault it is handed.  It serves the
// first fault of the thread that installed the handlers, which became a fiber
// itself for that; a fiber runs on one thread at a time.
void* handler_fiber = nullptr;
void* installing_fiber = nullptr;
DWORD installing_thread = 0;
LONG handler_fiber_taken = 0;
const EXCEPTION_POINTERS* fault_in_hand = nullptr;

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

void WINAPI run_handler(void*) {
  report(*fault_in_hand);
  // The handler does not return.  Should it, the filter goes on where it was.
  SwitchToFiber(installing_fiber);
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* info) {
  // Any other fault (one inside the handler included) is reported where it
  // happens.
  if (handler_fiber != nullptr && GetCurrentThreadId() == installing_thread &&
      InterlockedExchange(&handler_fiber_taken, 1) == 0) {
    fault_in_hand = info;
    SwitchToFiber(handler_fiber);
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
  // Without the fibers the handler runs on the faulting stack.
  installing_thread = GetCurrentThreadId();
  installing_fiber = ConvertThreadToFiber(nullptr);
  if (installing_fiber != nullptr) handler_fiber = CreateFiber(handler_stack_size, run_handler, nullptr);
  SetUnhandledExceptionFilter(on_unhandled_exception);
  AddVectoredExceptionHandler(1, before_frame_handlers);
}

}  // namespace platform
