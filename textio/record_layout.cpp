#include "textio/record_layout.h"

namespace textio {
namespace {

inline constexpr std::size_t max_line = 80;

}  // namespace

std::size_t layout_record(std::initializer_list<ResultValue> values, char* out, std::size_t room) {
  // Counts on past `room`, so that the caller sees a record that did not fit.
  std::size_t used = 0, line = 0;
  auto put = [&](const char* text, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i, ++used)
      if (used < room) out[used] = text[i];
  };
  for (const ResultValue& value : values) {
    const std::size_t width = field_width(value.kind);
    if (line > 0 && line + width > max_line) {
      put("\r\n", 2);
      line = 0;
    }
    char field[max_field_width];
    put(field, format_field(value, field));
    line += width;
  }
  put("\r\n", 2);
  return used;
}

}  // namespace textio
