#include "platform/fault_signals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "platform/linux/fault_signal_list.h"
#include "platform/linux/main_stack.h"
#include "platform/linux/walk_guard.h"

// Processor exceptions arrive as the synchronous signals below.  Their handler
// runs on a stack of its own (so that a stack overflow can still be reported):
// the installing thread's is allocated at installation, another thread's when
// it is prepared.  From the signal to the run time's handler
// nothing allocates, uses stdio or takes a lock.
//
// Fault::code holds the signal number in bits 15-8 and the low 8 bits of the
// signal's si_code in bits 7-0: SIGSEGV/SEGV_MAPERR is 0x0B01, SIGFPE/FPE_FLTDIV
// 0x0803.

namespace platform {
namespace {

// Room for the report, the walk through libunwind and the sanitizers' larger
// frames; a guard page below catches an overflow of this stack itself.
constexpr std::size_t handler_stack_size = 256 * 1024;

// A fault this close to the stack pointer is taken for a stack overflow: the
// frame being built runs into the end of the stack.
constexpr std::uintptr_t overflow_reach = 64 * 1024;

// A fault within this span of the lowest address of the main thread's stack,
// below or above it, is the stack running out: the kernel's gap below the
// stack and the reach of a frame.
constexpr std::uintptr_t stack_gap = 1024 * 1024 + 64 * 1024;

FaultHandler fault_handler = nullptr;
bool installed = false;

// The lowest address the calling thread's stack may reach and how far from it
// a fault still counts as the stack running out; low is 0 when not known.
// The main thread's is found only when a fault asks for it, from an address
// inside its stack.
struct StackBounds {
  std::uintptr_t low;
  std::uintptr_t gap;
  std::uintptr_t main_stack_inside;
};
[[gnu::tls_model("initial-exec")]] constinit thread_local StackBounds stack_bounds{};

// The calling thread's handler stack, with its guard page, while it has one,
// and the alternate stack it had before (a sanitizer's, say).
[[gnu::tls_model("initial-exec")]] constinit thread_local void* handler_stack_block = nullptr;
[[gnu::tls_model("initial-exec")]] constinit thread_local stack_t stack_before{};

// Below the lowest address the main thread's stack may reach the kernel keeps
// a gap (256 pages, 1 MiB); another thread's stack ends in its guard pages.
void find_main_stack_bounds() {
  stack_bounds = {0, stack_gap, reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0))};
}

void find_thread_stack_bounds() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
  void* low = nullptr;
  std::size_t size = 0, guard = 0;
  if (pthread_attr_getstack(&attr, &low, &size) == 0) {
    pthread_attr_getguardsize(&attr, &guard);
    stack_bounds = {reinterpret_cast<std::uintptr_t>(low), guard + overflow_reach, 0};
  }
  pthread_attr_destroy(&attr);
}

std::size_t page_size() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

void give_handler_stack() {
  const std::size_t page = page_size();
  void* block = mmap(nullptr, handler_stack_size + page, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (block == MAP_FAILED) return;
  // Without its guard page an overflow of this stack would write over
  // whatever lies below: the handler then does without a stack of its own.
  if (mprotect(block, page, PROT_NONE) != 0) {
    munmap(block, handler_stack_size + page);
    return;
  }
  stack_t stack{};
  stack.ss_sp = static_cast<char*>(block) + page;
  stack.ss_size = handler_stack_size;
  if (sigaltstack(&stack, &stack_before) != 0) {
    munmap(block, handler_stack_size + page);
    return;
  }
  handler_stack_block = block;
}

bool near(std::uintptr_t a, std::uintptr_t b, std::uintptr_t reach) {
  return a > b ? a - b <= reach : b - a <= reach;
}

std::uintptr_t stack_pointer(const void* context) {
#if defined(__x86_64__)
  return static_cast<std::uintptr_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
  return static_cast<std::uintptr_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.sp);
#else
  (void)context;
  return 0;
#endif
}

bool is_stack_overflow(std::uintptr_t address, std::uintptr_t sp) {
  if (sp != 0 && near(address, sp, overflow_reach)) return true;
  StackBounds bounds = stack_bounds;
  if (bounds.low == 0 && bounds.main_stack_inside != 0)
    stack_bounds.low = bounds.low = linux_stack::main_stack_low(bounds.main_stack_inside);
  if (bounds.low == 0) return false;
  // A large frame may touch its far end first, away from the stack pointer;
  // then the address, or the stack pointer itself, lies at the stack's end.
  return near(address, bounds.low, bounds.gap) || (sp != 0 && near(sp, bounds.low, bounds.gap));
}

FaultKind classify(int signal, const siginfo_t& info, const void* context) {
  // Sent by a process, not raised by an instruction.
  if (info.si_code <= 0) return FaultKind::other;
  switch (signal) {
    case SIGSEGV: {
      const auto address = reinterpret_cast<std::uintptr_t>(info.si_addr);
      return is_stack_overflow(address, stack_pointer(context)) ? FaultKind::stack_overflow
                                                                : FaultKind::invalid_address;
    }
    case SIGBUS:
      return info.si_code == BUS_ADRALN ? FaultKind::misaligned_data : FaultKind::in_page_error;
    case SIGTRAP:
      if (info.si_code == TRAP_TRACE) return FaultKind::single_step;
      // int3 arrives from the kernel itself, with SI_KERNEL.
      if (info.si_code == TRAP_BRKPT || info.si_code == SI_KERNEL) return FaultKind::breakpoint;
      return FaultKind::other;
    case SIGFPE:
      if (info.si_code == FPE_INTDIV) return FaultKind::integer_divide;
      if (info.si_code == FPE_INTOVF) return FaultKind::integer_overflow;
      return FaultKind::other;
    case SIGILL:
      if (info.si_code == ILL_PRVOPC || info.si_code == ILL_PRVREG) return FaultKind::privileged_instruction;
      return FaultKind::illegal_instruction;
    default:
      return FaultKind::other;
  }
}

[[gnu::noinline]] void handle_fault(int signal, siginfo_t* info, void* context) {
  // A walk of the stack that read a broken frame ends here as faulted.
  linux_walk::resume_faulted_walk();

  const Fault fault{classify(signal, *info, context),
                    static_cast<std::uint32_t>(signal) << 8 | (static_cast<std::uint32_t>(info->si_code) & 0xFFu),
                    context, info->si_code <= 0};
  fault_handler(fault);
  // A sent signal that the handler let go: the thread goes on where it was.
  if (fault.sent) return;

  // The handler must not return.  If it does, the default action ends the
  // process when the instruction faults again.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);  // a valid signal and action: cannot fail
}

// The entry from the kernel.  A misaligned access traps because the program
// set the alignment-check flag, which stays set in the handler; it is cleared
// before any other code runs, the sanitizers' included, so that the handler's
// own accesses cannot trap in turn.
__attribute__((no_sanitize("address", "undefined"))) void on_fault_signal(int signal, siginfo_t* info, void* context) {
#if defined(__x86_64__)
  __builtin_ia32_writeeflags_u64(__builtin_ia32_readeflags_u64() & ~std::uint64_t{0x40000});
#endif
  handle_fault(signal, info, context);
}

}  // namespace

void install_fault_handlers(FaultHandler handler) {
  fault_handler = handler;
  if (installed) return;
  installed = true;
  find_main_stack_bounds();
  give_handler_stack();

  struct sigaction action {};
  action.sa_sigaction = on_fault_signal;
  // No signal is held back while the handler runs, so that a fault inside the
  // report (or inside the walk) is delivered at once rather than killing the
  // process as a blocked synchronous signal would.  The handler runs on the
  // faulting thread's own handler stack where it has one, else on the
  // faulting stack.
  // A sent fault signal that the handler lets go resumes the read or write
  // it came in.
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK | SA_RESTART;
  // sigaction fails only for an invalid signal number or one that cannot be
  // caught, neither of which is in the list.
  for (int signal : linux_signals::fault_signals) sigaction(signal, &action, nullptr);
}

}  // namespace platform

namespace platform {

// A new thread has no handler stack of ours, and its stack ends elsewhere.
void prepare_thread_faults() {
  find_thread_stack_bounds();
  give_handler_stack();
}

void release_thread_faults() {
  if (handler_stack_block == nullptr) return;
  // Whoever set the stack before takes it back at the thread's end.
  sigaltstack(&stack_before, nullptr);
  munmap(handler_stack_block, handler_stack_size + page_size());
  handler_stack_block = nullptr;
}

}  // namespace platform
