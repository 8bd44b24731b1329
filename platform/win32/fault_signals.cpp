#include "platform/fault_signals.h"

#include <windows.h>

// Processor exceptions arrive as structured exceptions.  Those that no frame
// handles reach the process's unhandled-exception filter, on the faulting
// thread, with the machine state of the faulting instruction.  The filter
// runs on what is left of the faulting stack (for a stack overflow, the room
// that the thread's stack guarantee keeps back); it hands the fault to a
// fiber made for that thread, which runs the handler on a stack of its own
// while staying on the faulting thread.  The installing thread is readied at
// installation, any other when it is prepared.

namespace platform {
namespace {

// Room kept back below the guard page for the filter after a stack overflow.
constexpr ULONG overflow_reserve = 128 * 1024;

// The handler's own stack: room for the report and the walk.
constexpr SIZE_T handler_stack_size = 256 * 1024;

FaultHandler fault_handler = nullptr;
bool installed = false;

// What a thread needs to run the handler on a stack of its own: a fiber made
// for it, the fiber the thread itself became, and the fault it is handed.  A
// fiber runs on one thread at a time, so each readied thread has its own,
// which serves that thread's first fault.  The installing thread takes the
// first slot, each prepared thread a free one.
struct HandlerFiber {
  LONG thread;  // the thread's id; 0 while the slot is free, -1 while it changes hands
  void* handler;
  void* faulting;
  LONG taken;
  const EXCEPTION_POINTERS* fault;
};
constexpr int fiber_slots = 16;
HandlerFiber fibers[fiber_slots];

HandlerFiber* fiber_of_this_thread() {
  const LONG self = static_cast<LONG>(GetCurrentThreadId());
  for (HandlerFiber& f : fibers)
    if (f.thread == self) return &f;
  return nullptr;
}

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

void WINAPI run_handler(void* slot) {
  HandlerFiber& f = *static_cast<HandlerFiber*>(slot);
  report(*f.fault);
  // The handler does not return.  Should it, the filter goes on where it was.
  SwitchToFiber(f.faulting);
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* info) {
  // Any other fault (one inside the handler included) is reported where it
  // happens.
  HandlerFiber* f = fiber_of_this_thread();
  if (f != nullptr && InterlockedExchange(&f->taken, 1) == 0) {
    f->fault = info;
    SwitchToFiber(f->handler);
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

// The thread keeps room below its guard page for the filter, and becomes a
// fiber that can hand its fault to a handler fiber of its own.  Without the
// fibers the handler runs on the faulting stack.
void ready_this_thread(HandlerFiber& slot) {
  ULONG reserve = overflow_reserve;
  SetThreadStackGuarantee(&reserve);
  void* faulting = ConvertThreadToFiber(nullptr);
  if (faulting == nullptr) return;
  void* handler = CreateFiber(handler_stack_size, run_handler, &slot);
  if (handler == nullptr) {
    ConvertFiberToThread();
    return;
  }
  slot.faulting = faulting;
  slot.handler = handler;
  slot.taken = 0;
  // Published last: the filter uses the slot from here on.
  InterlockedExchange(&slot.thread, static_cast<LONG>(GetCurrentThreadId()));
}

}  // namespace

void install_fault_handlers(FaultHandler handler) {
  fault_handler = handler;
  if (installed) return;
  installed = true;
  fibers[0].thread = -1;  // kept for the installing thread
  ready_this_thread(fibers[0]);
  SetUnhandledExceptionFilter(on_unhandled_exception);
  AddVectoredExceptionHandler(1, before_frame_handlers);
}

void prepare_thread_faults() {
  for (HandlerFiber& f : fibers) {
    if (InterlockedCompareExchange(&f.thread, -1, 0) != 0) continue;
    ready_this_thread(f);
    if (f.thread == -1) {
      // Not readied: the guarantee alone serves, and the slot is free again.
      InterlockedExchange(&f.thread, 0);
    }
    return;
  }
  // Every slot taken: only the guarantee.
  ULONG reserve = overflow_reserve;
  SetThreadStackGuarantee(&reserve);
}

void release_thread_faults() {
  HandlerFiber* f = fiber_of_this_thread();
  if (f == nullptr) return;
  InterlockedExchange(&f->thread, -1);
  DeleteFiber(f->handler);
  ConvertFiberToThread();
  f->handler = f->faulting = nullptr;
  InterlockedExchange(&f->thread, 0);
}

}  // namespace platform
