// The fixed-width text of one value of a result record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textio {

enum class ValueKind { int32, real32, real64 };

struct ResultValue {
  ValueKind kind;
  std::int32_t int32 = 0;
  float real32 = 0;
  double real64 = 0;
};

constexpr ResultValue value_of(std::int32_t v) { return {ValueKind::int32, v, 0, 0}; }
constexpr ResultValue value_of(float v) { return {ValueKind::real32, 0, v, 0}; }
constexpr ResultValue value_of(double v) { return {ValueKind::real64, 0, 0, v}; }

constexpr std::size_t field_width(ValueKind kind) {
  return kind == ValueKind::int32 ? 12 : kind == ValueKind::real32 ? 15 : 24;
}
inline constexpr std::size_t max_field_width = 24;

// Writes the text of `value`, exactly field_width(value.kind) characters, to
// `out` (no terminator) and returns that width.  Pure.
std::size_t format_field(const ResultValue& value, char* out);

}  // namespace textio
