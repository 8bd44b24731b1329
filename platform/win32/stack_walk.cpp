#include "platform/stack_walk.h"

#include <windows.h>
// After windows.h, which it needs.
#include <dbghelp.h>

#include <cstring>

// The frames come from the image-help library, loaded at start-up from the
// system directory alone (never a dbghelp.dll that lies in the working
// directory or beside the program) and kept from then on; the program does
// not link against it, so a system without it still runs, only without
// tracebacks.  The library reads
// the stack through ReadProcessMemory, which fails rather than faults on a
// broken frame: such a frame ends the walk as finished.

namespace platform {
namespace {

struct ImageHelp {
  bool usable = false;
  decltype(&StackWalk64) stack_walk = nullptr;
  decltype(&SymInitialize) initialize = nullptr;
  decltype(&SymFunctionTableAccess64) function_table_access = nullptr;
  decltype(&SymGetModuleBase64) module_base = nullptr;
  decltype(&SymCleanup) cleanup = nullptr;
  decltype(&SymSetOptions) set_options = nullptr;
};

template <class Function>
bool find(HMODULE library, const char* name, Function& function) {
  // Through the generic function pointer type, which converts to any other.
  function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
  return function != nullptr;
}

ImageHelp load_image_help() {
  ImageHelp help;
  HMODULE library = LoadLibraryExA("dbghelp.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library == nullptr) return help;
  help.usable = find(library, "StackWalk64", help.stack_walk) &&
                find(library, "SymInitialize", help.initialize) &&
                find(library, "SymFunctionTableAccess64", help.function_table_access) &&
                find(library, "SymGetModuleBase64", help.module_base) &&
                find(library, "SymCleanup", help.cleanup) &&
                find(library, "SymSetOptions", help.set_options);
  return help;
}

// Loaded by prepare_module_table, before any fault: the loader's lock is
// never taken inside a report.
ImageHelp image_help;

HMODULE main_module = nullptr;

// The part of `path` after its last separator, cut to fit.
void copy_base_name(const char* path, char* out, std::size_t room) {
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  std::size_t n = 0;
  while (base[n] != '\0' && n + 1 < room) {
    out[n] = base[n];
    ++n;
  }
  out[n] = '\0';
}

}  // namespace

WalkEnd walk_stack(const void* fault_context, FrameVisitor visit, void* cookie) {
  const ImageHelp& help = image_help;
  if (!help.usable) return WalkEnd::could_not_start;

  CONTEXT context;
  if (fault_context != nullptr)
    std::memcpy(&context, fault_context, sizeof context);
  else
    RtlCaptureContext(&context);

  HANDLE process = GetCurrentProcess();
  // The walk needs the modules' unwind tables, not their symbols: reading
  // those, debug information included, is put off until asked for, which
  // the walk never does.
  help.set_options(SYMOPT_DEFERRED_LOADS);
  if (!help.initialize(process, nullptr, TRUE)) return WalkEnd::could_not_start;

  STACKFRAME64 frame{};
  frame.AddrPC.Offset = context.Rip;
  frame.AddrPC.Mode = AddrModeFlat;
  frame.AddrFrame.Offset = context.Rbp;
  frame.AddrFrame.Mode = AddrModeFlat;
  frame.AddrStack.Offset = context.Rsp;
  frame.AddrStack.Mode = AddrModeFlat;
  // The first step gives the frame of the context itself: for a fault, the
  // faulting instruction.
  while (help.stack_walk(IMAGE_FILE_MACHINE_AMD64, process, GetCurrentThread(), &frame, &context,
                         nullptr, help.function_table_access, help.module_base, nullptr)) {
    if (frame.AddrPC.Offset == 0) break;
    const bool has_return_address = frame.AddrReturn.Offset != 0;
    if (!visit(StackFrame{static_cast<std::uintptr_t>(frame.AddrPC.Offset), has_return_address}, cookie) ||
        !has_return_address)
      break;
  }
  help.cleanup(process);
  return WalkEnd::finished;
}

void prepare_module_table() {
  if (main_module != nullptr) return;
  main_module = GetModuleHandleA(nullptr);
  image_help = load_image_help();
}

bool module_name(std::uintptr_t pc, char* out, std::size_t room, bool& main_image) {
  main_image = false;
  if (room > 0) out[0] = '\0';
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCSTR>(pc), &module))
    return false;
  char path[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
  if (n == 0) return false;
  path[n] = '\0';
  main_image = module == (main_module != nullptr ? main_module : GetModuleHandleA(nullptr));
  if (room > 0) copy_base_name(path, out, room);
  return true;
}

}  // namespace platform
