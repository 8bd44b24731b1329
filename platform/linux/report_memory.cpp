#include "platform/report_memory.h"

#include <sys/mman.h>

namespace platform {

char* obtain_block(std::size_t size) {
  void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block == MAP_FAILED ? nullptr : static_cast<char*>(block);
}

void release_block(char* block, std::size_t size) { munmap(block, size); }

}  // namespace platform
