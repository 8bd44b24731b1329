// A program inside the run-time frame that fails on request, in the way named
// by its argument, so that tests can look at the report, the traceback and the
// exit status from outside.  Before a processor exception it writes the
// address of the function that will fault ("entry" and 16 hexadecimal digits)
// to standard output.  Exit status 3 means the failure could not be brought
// about on this machine; 4 a wrong argument.
#include <fenv.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/handles.h"
#include "platform/worker_thread.h"
#include "runtime/io_failure.h"
#include "runtime/processor_exceptions.h"
#include "runtime/runtime.h"
#include "tests/support/probe_output.h"
#include "textio/console.h"
#include "textio/result_file.h"

namespace {

// Values the optimiser cannot see through.
volatile int zero = 0;
volatile long last_index = 100;
volatile int recursion_limit = 1 << 30;
volatile std::uintptr_t invalid_address = 16;

using test_support::announce;
using test_support::say;

[[noreturn]] void cannot_show(const char* what) {
  const char* err = "fault_probe: ";
  platform::write_all(platform::standard_handle(platform::StdStream::error), err, std::strlen(err));
  platform::write_all(platform::standard_handle(platform::StdStream::error), what, std::strlen(what));
  runtime::end_program(3);
}

#if defined(__x86_64__)
constexpr std::uint64_t trap_flag = 0x100;
constexpr std::uint64_t alignment_check_flag = 0x40000;

// Inline, so that the trap of the flag it sets falls in the caller.
[[gnu::always_inline]] inline void set_flags(std::uint64_t flags) {
  __builtin_ia32_writeeflags_u64(__builtin_ia32_readeflags_u64() | flags);
}
#endif

// The functions that fault stay out of line, so that the faulting instruction
// lies inside the function whose address was written.
[[gnu::noinline]] void write_invalid_address() {
  *reinterpret_cast<volatile int*>(invalid_address) = 1;
}

[[gnu::noinline]] void read_misaligned() {
#if defined(__x86_64__)
  alignas(8) static char bytes[16];
  set_flags(alignment_check_flag);
  unsigned value;
  // In assembly, so that no sanitizer looks at the address first.
  asm volatile("movl (%1), %0" : "=r"(value) : "r"(bytes + 1));
  __builtin_ia32_writeeflags_u64(__builtin_ia32_readeflags_u64() & ~alignment_check_flag);
#elif defined(__aarch64__)
  // Ordinary loads may be misaligned; an exclusive load must not be.
  alignas(8) static char bytes[16];
  unsigned value;
  asm volatile("ldxr %w0, [%1]\n\tclrex" : "=r"(value) : "r"(bytes + 1) : "memory");
#endif
  cannot_show("this machine does not trap misaligned data\n");
}

[[gnu::noinline]] void breakpoint() {
#if defined(__x86_64__)
  asm volatile("int3");
#elif defined(__aarch64__)
  asm volatile("brk #0");
#endif
  cannot_show("no breakpoint instruction here\n");
}

[[gnu::noinline]] void single_step() {
#if defined(__x86_64__)
  set_flags(trap_flag);
  asm volatile("nop");
  cannot_show("this machine does not single-step\n");
#elif defined(__aarch64__)
  // The software-step bit of 64-bit ARM is set by a debugger through the
  // kernel, never by the program itself.
  cannot_show("a 64-bit ARM program cannot single-step itself\n");
#else
  cannot_show("this machine does not single-step\n");
#endif
}

[[gnu::noinline]] void divide_by_zero() {
#if defined(__x86_64__)
  unsigned quotient = 1;
  const unsigned divisor = static_cast<unsigned>(zero);
  // In assembly, so that no sanitizer reports the division first.
  asm volatile("xorl %%edx, %%edx\n\tdivl %1" : "+a"(quotient) : "r"(divisor) : "edx", "cc");
  cannot_show("no division trap here\n");
#elif defined(__aarch64__)
  // udiv and sdiv by zero give 0 on 64-bit ARM.
  cannot_show("integer division by zero does not trap on 64-bit ARM\n");
#else
  cannot_show("no division trap here\n");
#endif
}

[[gnu::noinline]] void illegal_instruction() {
#if defined(__x86_64__)
  asm volatile("ud2");
#elif defined(__aarch64__)
  // Permanently undefined (__builtin_trap would be a breakpoint here).
  asm volatile("udf #0");
#else
  __builtin_trap();
#endif
}

[[gnu::noinline]] void divide_float_by_zero() {
  // Unmasked, the division by zero traps: an exception the run time has no
  // number of its own for.
  feenableexcept(FE_DIVBYZERO);
  volatile double x = 1.0;
  x = x / zero;
  cannot_show("no floating-point trap here\n");
}

[[gnu::noinline]] int recurse(int depth) {
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  if (depth >= recursion_limit) return frame[0];
  return recurse(depth + 1) + frame[0];
}

// A frame larger than the stack may grow to, written from its top down: the
// fault comes at the stack's lowest address, far from the stack pointer,
// which is already below it.
[[gnu::noinline]] void overflow_by_one_frame() {
  const rlimit limit{8 << 20, RLIM_INFINITY};
  setrlimit(RLIMIT_STACK, &limit);  // an unlimited stack would grow into the frame
  const std::size_t size = std::size_t{16} << 20;
  volatile char* frame = static_cast<volatile char*>(__builtin_alloca(size));
  for (std::size_t at = size; at >= 4096; at -= 4096) frame[at - 1] = 1;
  cannot_show("the frame fitted\n");
}

void subscript_out_of_bounds() { runtime::check_subscripts(0, last_index + 1, 0, 100); }

[[noreturn, gnu::noinline]] void fail_write() {
  runtime::report_io_failure({1, "Result.txt", runtime::severe(runtime::msg::write_error), 0});
}

// A chain of calls `depth` deep before the failure is raised.
[[gnu::noinline]] void nest(int depth) {
  if (depth < 0) return;
  if (depth > 0)
    nest(depth - 1);
  else
    fail_write();
  asm volatile("");  // keeps the call from becoming a jump
}

#if defined(__x86_64__)
// Calls `function` with a frame whose anchor has been overwritten with
// `anchor`, as a stray write over the saved registers would leave it.
// Unwinding past it reads its return address from there.
extern "C" void call_with_broken_frame(void (*function)(), void* anchor);
asm(R"(
    .text
    .globl call_with_broken_frame
    .type call_with_broken_frame, @function
call_with_broken_frame:
    .cfi_startproc
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movq %rsp, %rbp
    .cfi_def_cfa_register %rbp
    movq %rsi, %rbp
    call *%rdi
    ud2
    .cfi_endproc
    .size call_with_broken_frame, .-call_with_broken_frame
)");
#elif defined(__aarch64__)
extern "C" void call_with_broken_frame(void (*function)(), void* anchor);
asm(R"(
    .text
    .globl call_with_broken_frame
    .type call_with_broken_frame, %function
call_with_broken_frame:
    .cfi_startproc
    stp x29, x30, [sp, #-16]!
    .cfi_def_cfa_offset 16
    .cfi_offset x29, -16
    .cfi_offset x30, -8
    mov x29, sp
    .cfi_def_cfa_register x29
    mov x29, x1
    blr x0
    udf #0
    .cfi_endproc
    .size call_with_broken_frame, .-call_with_broken_frame
)");
#endif

void broken_frame() {
#if defined(__x86_64__) || defined(__aarch64__)
  // Mapped, so that a check of the address passes, but unreadable.
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page != MAP_FAILED) call_with_broken_frame(fail_write, page);
#endif
  cannot_show("no broken frame can be made here\n");
}

// Waits for a console event: reading standard input, or computing.
void wait_reading() {
  say("ready\n");
  char buffer[256];
  for (;;) {
    const platform::IoResult r =
        platform::read_some(platform::standard_handle(platform::StdStream::input), buffer, sizeof buffer);
    if (r.count == 0 && r.error == 0) break;
  }
}

// Records of the two-dimensional layout (41 bytes), one after the other,
// until an event ends the program.
void write_records() {
  say("ready\n");
  for (std::int32_t i = 0;; ++i) {
    textio::open_result_file("Result.txt", "Replace");
    textio::write_result_record({textio::value_of(i), textio::value_of(i), textio::value_of(1.0f)});
  }
}

// One record, then the last prompt's read: where a run stands when it waits
// for its last reply.
void record_then_prompt() {
  textio::open_result_file("Result.txt", "Replace");
  textio::write_result_record({textio::value_of(0), textio::value_of(0), textio::value_of(1.0f)});
  say("ready\n");
  double reply = 0;
  textio::read_console_real(reply);
}

// A hang-up and the end of input at once: the report of the failure, found
// after the event, meets the event at any stage of its answer.
void hang_up_at_end_of_input() {
  kill(getpid(), SIGHUP);
  // A head start of 0 to 980 microseconds for the event thread, different from
  // run to run.
  timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  const long head_start = getpid() % 50 * 20000;
  do clock_gettime(CLOCK_MONOTONIC, &now);
  while ((now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec) < head_start);
  runtime::report_io_failure({-4, "CONIN$", runtime::severe(runtime::msg::end_of_input), 0});
}

void wait_computing() {
  say("ready\n");
  volatile double x = 1.0;
  for (;;) x = x * 1.0000001 + 1e-9;
}

// `fault` on a worker thread, while this thread waits for it.
template <void (*fault)()>
void in_worker() {
  platform::WorkerThread worker;
  if (!platform::start_worker(worker, [](void*) { fault(); }, nullptr)) cannot_show("no worker thread\n");
  platform::join_worker(worker);
  cannot_show("the worker came back\n");
}

// Which of the event, alarm and fault signals a worker blocks, started from a
// thread that blocks the breakpoint signal and lets the alarm through.
void worker_signal_mask() {
  sigset_t creator;
  sigemptyset(&creator);
  sigaddset(&creator, SIGTRAP);
  pthread_sigmask(SIG_BLOCK, &creator, nullptr);
  sigemptyset(&creator);
  sigaddset(&creator, SIGALRM);
  pthread_sigmask(SIG_UNBLOCK, &creator, nullptr);
  platform::WorkerThread worker;
  const bool started = platform::start_worker(
      worker,
      [](void*) {
        sigset_t mask;
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        const struct {
          int signal;
          const char* name;
        } signals[] = {{SIGHUP, " HUP"}, {SIGINT, " INT"},  {SIGQUIT, " QUIT"}, {SIGALRM, " ALRM"}, {SIGSEGV, " SEGV"},
                       {SIGBUS, " BUS"}, {SIGILL, " ILL"},  {SIGFPE, " FPE"},   {SIGTRAP, " TRAP"}};
        say("blocked:");
        for (const auto& s : signals)
          if (sigismember(&mask, s.signal)) say(s.name);
        say("\n");
      },
      nullptr);
  if (!started) cannot_show("no worker thread\n");
  platform::join_worker(worker);
}

struct Mode {
  const char* name;
  void (*run)();
  bool announce = false;  // faults in `run` itself
  void (*faulting)() = nullptr;  // announced instead of `run`
};

constexpr Mode modes[] = {
    {"invalid-address", write_invalid_address, true},
    {"misaligned", read_misaligned, true},
    {"breakpoint", breakpoint, true},
    {"single-step", single_step, true},
    {"divide-by-zero", divide_by_zero, true},
    {"illegal-instruction", illegal_instruction, true},
    {"float-divide-by-zero", divide_float_by_zero, true},
    {"stack-overflow", [] { recurse(0); }},
    {"stack-overflow-by-one-frame", overflow_by_one_frame},
    {"subscript", subscript_out_of_bounds},
    {"walk", [] { nest(3); }},
    {"broken-frame", broken_frame},
    {"wait-reading", wait_reading},
    {"wait-computing", wait_computing},
    {"write-records", write_records},
    {"record-then-prompt", record_then_prompt},
    {"hang-up-at-end-of-input", hang_up_at_end_of_input},
    {"worker-invalid-address", in_worker<write_invalid_address>, true, write_invalid_address},
    {"worker-illegal-instruction", in_worker<illegal_instruction>, true, illegal_instruction},
    {"worker-stack-overflow", in_worker<[] { recurse(0); }>},
    {"worker-signal-mask", worker_signal_mask},
};

}  // namespace

int main(int argc, char** argv) {
  runtime::start_runtime();
  if (argc == 2) {
    for (const Mode& mode : modes) {
      if (std::strcmp(argv[1], mode.name) != 0) continue;
      if (mode.announce)
        announce(reinterpret_cast<std::uintptr_t>(mode.faulting != nullptr ? mode.faulting : mode.run));
      mode.run();
      runtime::end_program(0);
    }
  }
  say("usage: fault_probe MODE\n");
  runtime::end_program(4);
}
