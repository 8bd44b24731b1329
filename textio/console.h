// The console dialogue: lines to standard output, replies from standard input.
#pragma once

#include <cstdint>

namespace textio {

void write_console_text(const char* text, std::int32_t length);
void read_console_integer(std::int32_t& target);
void read_console_real(double& target);

}  // namespace textio
