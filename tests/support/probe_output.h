// What the probes tell their tests on standard output: a line of text, and
// the address of the function that is about to fault.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/handles.h"

namespace test_support {

inline void say(const char* text) {
  platform::write_all(platform::standard_handle(platform::StdStream::output), text, std::strlen(text));
}

// "entry" and 16 hexadecimal digits.
inline void announce(std::uintptr_t entry) {
  char line[] = "entry 0000000000000000\n";
  for (int i = 21; i >= 6; --i, entry >>= 4) line[i] = "0123456789ABCDEF"[entry & 0xF];
  say(line);
}

}  // namespace test_support
