// The code of a run-time report: severity class in bits 31-30, message number
// in bits 15-0.
#pragma once

#include <cstdint>

namespace runtime {

enum class Severity : std::uint32_t { none = 0, info = 1, error = 2, severe = 3 };

struct ReportCode {
  std::uint32_t value;

  constexpr Severity severity() const { return static_cast<Severity>(value >> 30); }
  constexpr std::uint32_t number() const { return value & 0xFFFFu; }
  friend constexpr bool operator==(ReportCode, ReportCode) = default;
};

// Message numbers the programs can meet: the one list from which the texts
// (message_catalogue.cpp) and the processor exceptions' reports are made.  A
// switch over `msg::Number` without a default names every number, so that a
// number without a text is a compile-time warning.  Scoped, so that a message
// number never passes for a system error code or a count.
namespace msg {
enum class Number : std::uint16_t {
  none = 0,  // no failure
  file_access_denied = 9,
  no_memory_for_line = 22,
  end_of_input = 24,
  close_error = 28,
  file_not_found = 29,
  open_failure = 30,
  write_error = 38,
  read_error = 39,
  no_such_device = 42,
  bad_file_name = 43,
  reply_syntax = 59,
  reply_conversion = 64,
  invalid_address = 157,
  misaligned_data = 158,
  breakpoint = 159,
  single_step = 160,
  bounds_exceeded = 161,
  fp_stack_check = 163,
  integer_divide = 164,
  integer_overflow = 165,
  privileged_instruction = 166,
  in_page_error = 167,
  illegal_instruction = 168,
  noncontinuable = 169,
  stack_overflow = 170,
  invalid_disposition = 171,
  unknown_exception = 172,
  level_zero = 180,
  console_event = 200,
};
using enum Number;
}  // namespace msg

constexpr ReportCode make_code(Severity severity, msg::Number number) {
  return ReportCode{(static_cast<std::uint32_t>(severity) << 30) | static_cast<std::uint32_t>(number)};
}
constexpr ReportCode severe(msg::Number number) { return make_code(Severity::severe, number); }

}  // namespace runtime
