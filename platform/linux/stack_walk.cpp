#include "platform/stack_walk.h"

#define UNW_LOCAL_ONLY
#include <libunwind.h>
#include <setjmp.h>
#include <signal.h>
#include <ucontext.h>

#include <cstddef>

#include "platform/linux/walk_guard.h"

// The frames come from libunwind, whose local unwinding is async-signal-safe.
// A broken stack can still make it read an unmapped address; the walk is
// therefore guarded: it arms a jump point that the fault handler takes, so the
// fault ends the walk instead of the process.

namespace platform {
namespace {

// A signal's context is copied into libunwind's: on x86-64 the two are the
// same type, on 64-bit ARM libunwind's is the leading part of the kernel's.
static_assert(sizeof(unw_context_t) <= sizeof(ucontext_t));
static_assert(offsetof(unw_context_t, uc_mcontext) == offsetof(ucontext_t, uc_mcontext));

struct WalkGuard {
  sigjmp_buf resume;
  volatile sig_atomic_t armed;
  // The frame whose caller was being looked for; it is still shown when that
  // search faults.
  volatile sig_atomic_t has_pending;
  StackFrame pending;
};

// Initial-exec: the fault handler reaches it without calling into the loader.
[[gnu::tls_model("initial-exec")]] constinit thread_local WalkGuard walk_guard{};

[[gnu::noinline]] WalkEnd walk_frames(const void* fault_context, FrameVisitor visit, void* cookie) {
  unw_context_t context;
  unw_cursor_t cursor;
  int started;
  if (fault_context != nullptr) {
    // The signal's machine state: the first frame is the faulting instruction
    // itself, not a call site.
    __builtin_memcpy(&context, fault_context, sizeof context);
    started = unw_init_local2(&cursor, &context, UNW_INIT_SIGNAL_FRAME);
  } else {
    if (unw_getcontext(&context) != 0) return WalkEnd::could_not_start;
    started = unw_init_local(&cursor, &context);
  }
  if (started != 0) return WalkEnd::could_not_start;

  WalkGuard& guard = walk_guard;
  for (;;) {
    unw_word_t ip = 0;
    if (unw_get_reg(&cursor, UNW_REG_IP, &ip) != 0) return WalkEnd::finished;
    guard.pending = StackFrame{static_cast<std::uintptr_t>(ip), false};
    guard.has_pending = 1;
    // Positive: moved to the caller; 0: this was the outermost frame;
    // negative: the caller cannot be found, which ends the walk as well.
    const int step = unw_step(&cursor);
    guard.has_pending = 0;
    if (!visit(StackFrame{static_cast<std::uintptr_t>(ip), step > 0}, cookie) || step <= 0)
      return WalkEnd::finished;
  }
}

}  // namespace

WalkEnd walk_stack(const void* fault_context, FrameVisitor visit, void* cookie) {
  WalkGuard& guard = walk_guard;
  if (sigsetjmp(guard.resume, 1) != 0) {
    // Back from the fault handler.
    if (guard.has_pending) {
      guard.has_pending = 0;
      visit(guard.pending, cookie);
    }
    return WalkEnd::faulted;
  }
  guard.has_pending = 0;
  guard.armed = 1;
  const WalkEnd end = walk_frames(fault_context, visit, cookie);
  guard.armed = 0;
  return end;
}

namespace linux_walk {

void resume_faulted_walk() {
  WalkGuard& guard = walk_guard;
  if (!guard.armed) return;
  guard.armed = 0;
  siglongjmp(guard.resume, 1);
}

}  // namespace linux_walk
}  // namespace platform
