// A level given by a user, read as the programs read their reply to
// "Energy level ?": the same reply scanner, the same 32-bit range, and the
// program's own report where it would refuse the reply.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace analysis {

struct GivenLevel {
  std::optional<std::int32_t> level;  // empty where refused
  std::string refusal;                // in words, with the program's report line
};

GivenLevel read_given_level(std::string_view reply);

}  // namespace analysis
