/*
 * Text goes in at used_ and stops at size_ without an error, so a caller can append a long name
 * unchecked.
 */
#include "runtime/report_buffer.h"

namespace runtime {

void ReportBuffer::append(const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length && used_ < size_; ++i) data_[used_++] = text[i];
}

void ReportBuffer::append(const char* text) {
  while (*text != '\0' && used_ < size_) data_[used_++] = *text++;
}

void ReportBuffer::append_char(char c, std::size_t times) {
  while (times-- > 0 && used_ < size_) data_[used_++] = c;
}

void ReportBuffer::append_decimal(std::int64_t value) {
  char digits[24];
  int n = 0;
  // Work on the negative side so that the most negative value needs no care.
  std::int64_t v = value < 0 ? value : -value;
  do {
    // The remainder of a negative number is zero or negative, so it is subtracted: -120 stores
    // '0', '2', '1', which the last loop reads backwards.
    digits[n++] = static_cast<char>('0' - v % 10);
    v /= 10;
  } while (v != 0);
  if (value < 0) append_char('-');
  while (n > 0) append_char(digits[--n]);
}

void ReportBuffer::append_hex(std::uint64_t value, int digits) {
  char text[16];
  int n = 0;
  do {
    text[n++] = "0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  // digits is a minimum: 0x9D with 4 gives 009D, and a longer value keeps all its digits.
  for (int i = n; i < digits; ++i) append_char('0');
  while (n > 0) append_char(text[--n]);
}

}  // namespace runtime
