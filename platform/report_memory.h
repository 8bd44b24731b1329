// Memory for one report, obtained from the system, not from the heap.
#pragma once

#include <cstddef>

namespace platform {

// A block of `size` bytes, or nullptr.  Async-signal-safe.
char* obtain_block(std::size_t size);
void release_block(char* block, std::size_t size);

}  // namespace platform
