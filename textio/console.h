// The console dialogue: lines to standard output, replies from standard input.
#pragma once

#include <cstdint>
#include <string_view>

namespace textio {

void write_console_text(std::string_view text);
void read_console_integer(std::int32_t& target);
void read_console_real(double& target);

}  // namespace textio
