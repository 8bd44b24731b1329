// The console dialogue: lines to standard output, replies from standard input.
#pragma once

#include <cstdint>
#include <string_view>

namespace textio {

// The console input unit, as the reports of a failed read name it.
inline constexpr int console_input_unit = -4;
inline constexpr char console_input_file_name[] = "CONIN$";

void write_console_text(std::string_view text);
void read_console_integer(std::int32_t& target);
void read_console_real(double& target);

}  // namespace textio
