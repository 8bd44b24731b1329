#include "platform/report_memory.h"

#include <windows.h>

namespace platform {

char* obtain_block(std::size_t size) {
  return static_cast<char*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void release_block(char* block, std::size_t) { VirtualFree(block, 0, MEM_RELEASE); }

}  // namespace platform
