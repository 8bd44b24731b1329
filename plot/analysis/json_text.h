// A JSON text written front to back: the document the engine answers with.
// Numbers are written in their shortest form that reads back to the same
// double; a number that is not finite, which JSON has no literal for, is
// written as the string "NaN", "Infinity" or "-Infinity".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {

class JsonText {
 public:
  JsonText& begin_object();
  JsonText& end_object();
  JsonText& begin_array();
  JsonText& end_array();
  // The name of the next member of an object.
  JsonText& key(std::string_view name);
  JsonText& string(std::string_view text);
  JsonText& number(double value);
  JsonText& integer(std::int64_t value);
  JsonText& maybe(std::optional<double> value);  // null where empty
  // An array of numbers, of numbers or nulls.
  JsonText& numbers(const std::vector<double>& values);
  JsonText& maybes(const std::vector<std::optional<double>>& values);
  JsonText& boolean(bool value);
  JsonText& null();

  const std::string& text() const { return text_; }

 private:
  void separate();
  std::string text_;
  bool first_ = true;  // no member or element yet in the innermost container
};

}  // namespace analysis
