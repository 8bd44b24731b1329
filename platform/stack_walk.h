// Walking the call stack and naming the module of a code address.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct StackFrame {
  std::uintptr_t pc;
  bool has_return_address;  // false for the outermost frame
};

enum class WalkEnd { finished, could_not_start, faulted };

// Called for every frame, innermost first; returns false to stop the walk.
using FrameVisitor = bool (*)(const StackFrame& frame, void* cookie);

// Walks from the faulting instruction of `fault_context` (a Fault's context)
// or, when it is null, from the caller.  Async-signal-safe.
WalkEnd walk_stack(const void* fault_context, FrameVisitor visit, void* cookie);

// Records the modules loaded now and loads what the walk needs (on Windows
// the image-help library), so that no report has to load a library.
void prepare_module_table();

// Name and extension of the file of the module that holds `pc`, into `out`
// (terminated); false when no module holds it.  `main_image` says whether it
// is the program's own executable.  Async-signal-safe.
bool module_name(std::uintptr_t pc, char* out, std::size_t room, bool& main_image);

}  // namespace platform
