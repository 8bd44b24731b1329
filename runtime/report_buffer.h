// Text of one report, composed in a fixed block before the single write to
// standard error.  Appending past the end cuts the text; nothing allocates, so
// every member is async-signal-safe.
#pragma once

#include <cstddef>
#include <cstdint>

namespace runtime {

class ReportBuffer {
 public:
  ReportBuffer(char* data, std::size_t size) : data_(data), size_(size) {}

  void append(const char* text, std::size_t length);
  void append(const char* text);  // terminated text
  void append_char(char c, std::size_t times = 1);
  void append_decimal(std::int64_t value);
  // Upper-case hexadecimal with leading zeros to at least `digits` digits.
  void append_hex(std::uint64_t value, int digits);

  const char* data() const { return data_; }
  std::size_t size() const { return used_; }

 private:
  char* data_;
  std::size_t size_;
  std::size_t used_ = 0;
};

}  // namespace runtime
