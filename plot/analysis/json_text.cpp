/*
 * Builds a JSON text by appending to one string, with the flag first_ alone deciding where commas
 * go. A value, a key or the start of a container passes through separate(), which writes a comma
 * unless first_ is set and then clears it. Calls must nest properly, as nothing here checks that a
 * container is closed or that a key gets its value.
 */
#include "plot/analysis/json_text.h"

#include <charconv>
#include <cmath>

namespace analysis {

void JsonText::separate() {
  if (!first_) text_ += ',';
  first_ = false;
}

JsonText& JsonText::begin_object() {
  separate();
  text_ += '{';
  first_ = true;
  return *this;
}

JsonText& JsonText::end_object() {
  text_ += '}';
  // The closed object is itself an element of the container around it, so what follows there needs
  // a comma.
  first_ = false;
  return *this;
}

JsonText& JsonText::begin_array() {
  separate();
  text_ += '[';
  first_ = true;
  return *this;
}

JsonText& JsonText::end_array() {
  text_ += ']';
  first_ = false;
  return *this;
}

JsonText& JsonText::key(std::string_view name) {
  string(name);
  text_ += ':';
  first_ = true;  // the value follows without a comma
  return *this;
}

JsonText& JsonText::string(std::string_view text) {
  separate();
  text_ += '"';
  static constexpr char hex[] = "0123456789abcdef";
  for (const char c : text) {
    // Where char is signed, a byte from 0x80 up would be negative and pass for a control
    // character; as unsigned it is copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text_ += '\\';
      text_ += c;
    } else if (byte < 0x20) {
      text_ += "\\u00";
      text_ += hex[byte >> 4];
      text_ += hex[byte & 15];
    } else {
      text_ += c;
    }
  }
  text_ += '"';
  return *this;
}

JsonText& JsonText::number(double value) {
  // string() places the comma itself, so separate() must not run before these two returns.
  if (std::isnan(value)) return string("NaN");
  if (std::isinf(value)) return string(value > 0 ? "Infinity" : "-Infinity");
  separate();
  // −0 keeps its sign where a reader would take "-0" for the integer 0.
  if (value == 0 && std::signbit(value)) {
    text_ += "-0.0";
    return *this;
  }
  // to_chars writes no terminating null; done.ptr marks the end of the digits.
  char digits[32];
  const auto done = std::to_chars(digits, digits + sizeof digits, value);
  text_.append(digits, done.ptr);
  return *this;
}

JsonText& JsonText::integer(std::int64_t value) {
  separate();
  char digits[24];
  const auto done = std::to_chars(digits, digits + sizeof digits, value);
  text_.append(digits, done.ptr);
  return *this;
}

JsonText& JsonText::maybe(std::optional<double> value) { return value ? number(*value) : null(); }

JsonText& JsonText::boolean(bool value) {
  separate();
  text_ += value ? "true" : "false";
  return *this;
}

JsonText& JsonText::null() {
  separate();
  text_ += "null";
  return *this;
}

JsonText& JsonText::numbers(const std::vector<double>& values) {
  begin_array();
  for (const double value : values) number(value);
  return end_array();
}

JsonText& JsonText::maybes(const std::vector<std::optional<double>>& values) {
  begin_array();
  for (const auto& value : values) maybe(value);
  return end_array();
}

}  // namespace analysis
