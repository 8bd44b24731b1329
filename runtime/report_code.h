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

constexpr ReportCode make_code(Severity severity, std::uint32_t number) {
  return ReportCode{(static_cast<std::uint32_t>(severity) << 30) | (number & 0xFFFFu)};
}
constexpr ReportCode severe(std::uint32_t number) { return make_code(Severity::severe, number); }

// Message numbers the programs can meet.
namespace msg {
inline constexpr std::uint32_t file_access_denied = 9;
inline constexpr std::uint32_t no_memory_for_line = 22;
inline constexpr std::uint32_t end_of_input = 24;
inline constexpr std::uint32_t close_error = 28;
inline constexpr std::uint32_t file_not_found = 29;
inline constexpr std::uint32_t open_failure = 30;
inline constexpr std::uint32_t write_error = 38;
inline constexpr std::uint32_t read_error = 39;
inline constexpr std::uint32_t no_such_device = 42;
inline constexpr std::uint32_t bad_file_name = 43;
inline constexpr std::uint32_t reply_syntax = 59;
inline constexpr std::uint32_t reply_conversion = 64;
inline constexpr std::uint32_t invalid_address = 157;
inline constexpr std::uint32_t misaligned_data = 158;
inline constexpr std::uint32_t breakpoint = 159;
inline constexpr std::uint32_t single_step = 160;
inline constexpr std::uint32_t bounds_exceeded = 161;
inline constexpr std::uint32_t fp_stack_check = 163;
inline constexpr std::uint32_t integer_divide = 164;
inline constexpr std::uint32_t integer_overflow = 165;
inline constexpr std::uint32_t privileged_instruction = 166;
inline constexpr std::uint32_t in_page_error = 167;
inline constexpr std::uint32_t illegal_instruction = 168;
inline constexpr std::uint32_t noncontinuable = 169;
inline constexpr std::uint32_t stack_overflow = 170;
inline constexpr std::uint32_t invalid_disposition = 171;
inline constexpr std::uint32_t unknown_exception = 172;
inline constexpr std::uint32_t level_zero = 180;
inline constexpr std::uint32_t console_event = 200;
}  // namespace msg

}  // namespace runtime
