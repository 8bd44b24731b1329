#include <errno.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/stack_walk.h"

// The modules loaded at start-up, recorded once so that naming the module of
// an address needs neither the loader's lock nor the heap.  A module loaded
// later is not in the table; its addresses go unnamed.

namespace platform {
namespace {

constexpr int max_modules = 64;
constexpr std::size_t max_name = 64;

struct Module {
  std::uintptr_t low;
  std::uintptr_t high;  // one past the last byte
  char name[max_name];
  bool main_image;
};

Module modules[max_modules];
std::atomic<int> module_count{0};

// The part of `path` after its last '/', cut to fit.
void copy_base_name(const char* path, char* out, std::size_t room) {
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '/') base = p + 1;
  std::size_t n = 0;
  while (base[n] != '\0' && n + 1 < room) {
    out[n] = base[n];
    ++n;
  }
  out[n] = '\0';
}

void program_file_name(char* out, std::size_t room) {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) {
    copy_base_name(program_invocation_name, out, room);
    return;
  }
  path[n] = '\0';
  copy_base_name(path, out, room);
}

int record_module(dl_phdr_info* info, std::size_t, void* data) {
  int& count = *static_cast<int*>(data);
  if (count == max_modules) return 1;
  std::uintptr_t low = UINTPTR_MAX;
  std::uintptr_t high = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    if (start < low) low = start;
    if (start + segment.p_memsz > high) high = start + segment.p_memsz;
  }
  if (low >= high) return 0;

  Module& m = modules[count];
  m.low = low;
  m.high = high;
  // The loader lists the program first, under an empty name.
  m.main_image = count == 0 && (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0');
  if (m.main_image)
    program_file_name(m.name, sizeof m.name);
  else
    copy_base_name(info->dlpi_name != nullptr ? info->dlpi_name : "", m.name, sizeof m.name);
  ++count;
  return 0;
}

}  // namespace

void prepare_module_table() {
  if (module_count.load(std::memory_order_acquire) != 0) return;
  int count = 0;
  dl_iterate_phdr(record_module, &count);
  module_count.store(count, std::memory_order_release);
}

bool module_name(std::uintptr_t pc, char* out, std::size_t room, bool& main_image) {
  const int count = module_count.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    const Module& m = modules[i];
    if (pc < m.low || pc >= m.high) continue;
    main_image = m.main_image;
    if (room > 0) copy_base_name(m.name, out, room);
    return true;
  }
  main_image = false;
  if (room > 0) out[0] = '\0';
  return false;
}

}  // namespace platform
