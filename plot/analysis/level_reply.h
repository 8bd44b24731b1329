// A level given by a user, read as the programs read their reply to
// "Energy level ?": the same reply scanner, the same 32-bit range, and the
// program's own report where it would refuse the reply.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/report_code.h"

namespace analysis {

// The reply as the programs read it from a pipe: the line "reply" LF, then
// the end of input.  NLEVEL keeps its value where the reply gives none; the
// number of the failure, or msg::none.
runtime::msg::Number scan_level_reply(std::string_view reply, std::int32_t& NLEVEL);

struct GivenLevel {
  std::optional<std::int32_t> level;  // empty where refused
  std::string refusal;                // in words, with the program's report line
};

GivenLevel read_given_level(std::string_view reply);

}  // namespace analysis
