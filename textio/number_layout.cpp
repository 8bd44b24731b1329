// Fixed-width text of the values of a result record.
//
// The digits of a real come from std::to_chars in scientific form with a
// precision: it expands the stored binary value exactly and rounds it to the
// requested number of significant digits, to nearest with ties to even,
// independent of the floating-point rounding mode.  Everything else here is
// layout: where the sign, point, exponent and blanks go.
#include "textio/number_layout.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace textio {
namespace {

// w, d and e of a real kind: field width, significant digits of the fixed
// form, digits of the exponent.
struct RealLayout {
  std::size_t width;
  int digits;
  int exponent_digits;
};

constexpr RealLayout real32_layout{15, 7, 2};
constexpr RealLayout real64_layout{24, 15, 3};

// A positive value rounded to `count` significant digits: the digits, and the
// power of ten of the first one (value = d0.d1d2... x 10^exponent).
struct Rounded {
  char digits[20];
  int count;
  int exponent;
};

template <class Real>
Rounded round_significant(Real magnitude, int count) {
  // Longest text: 17 digits, the point and "e-324".
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, magnitude,
                                    std::chars_format::scientific, count - 1);
  const char* p = text;
  Rounded r{};
  r.count = count;
  r.digits[0] = *p++;
  if (*p == '.') ++p;
  for (int i = 1; i < count; ++i) r.digits[i] = *p++;
  ++p;  // 'e'
  const bool negative_exponent = *p++ == '-';
  int exponent = 0;
  for (; p < result.ptr; ++p) exponent = exponent * 10 + (*p - '0');
  r.exponent = negative_exponent ? -exponent : exponent;
  return r;
}

void fill_blanks(char* out, std::size_t count) { std::memset(out, ' ', count); }

// `text` right-aligned in `room` characters.
void put_right(const char* text, std::size_t length, std::size_t room, char* out) {
  fill_blanks(out, room - length);
  std::memcpy(out + (room - length), text, length);
}

// `text` left-aligned in `room` characters.
void put_left(const char* text, std::size_t room, char* out) {
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  fill_blanks(out + length, room - length);
}

// Fixed form: the digits with the point after the first exponent+1 of them,
// or "0." and the digits when the value lies in [0.1, 1).
std::size_t fixed_text(bool negative, const Rounded& r, char* text) {
  std::size_t n = 0;
  if (negative) text[n++] = '-';
  const int before_point = r.exponent + 1;
  if (before_point == 0) text[n++] = '0';
  for (int i = 0; i < r.count; ++i) {
    if (i == before_point) text[n++] = '.';
    text[n++] = r.digits[i];
  }
  if (before_point == r.count) text[n++] = '.';
  return n;
}

// Exponent form: d0.d1d2...E+XX with a fixed number of exponent digits.
std::size_t exponent_text(bool negative, const Rounded& r, int exponent_digits,
                          char* text) {
  std::size_t n = 0;
  if (negative) text[n++] = '-';
  text[n++] = r.digits[0];
  text[n++] = '.';
  for (int i = 1; i < r.count; ++i) text[n++] = r.digits[i];
  text[n++] = 'E';
  text[n++] = r.exponent < 0 ? '-' : '+';
  int magnitude = r.exponent < 0 ? -r.exponent : r.exponent;
  for (int i = exponent_digits - 1; i >= 0; --i) {
    text[n + static_cast<std::size_t>(i)] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  return n + static_cast<std::size_t>(exponent_digits);
}

template <class Real>
std::size_t format_real(Real value, const RealLayout& layout, char* out) {
  const std::size_t w = layout.width;
  const std::size_t exponent_room = static_cast<std::size_t>(layout.exponent_digits) + 2;
  if (std::isnan(value)) {
    put_left(" NaN", w, out);
    return w;
  }
  if (std::isinf(value)) {
    put_left(value < 0 ? " -Infinity" : " Infinity", w, out);
    return w;
  }

  char text[max_field_width];
  if (value == 0) {
    Rounded zero{};
    std::memset(zero.digits, '0', sizeof zero.digits);
    zero.count = layout.digits + 1;
    put_right(text, exponent_text(false, zero, layout.exponent_digits, text), w, out);
    return w;
  }

  const bool negative = std::signbit(value);
  const Real magnitude = std::fabs(value);
  // The form is chosen on the d-digit rounding: fixed when it lies in
  // [0.1, 10^d), that is when its leading digit stands at 10^-1 .. 10^(d-1).
  const Rounded fixed = round_significant(magnitude, layout.digits);
  if (fixed.exponent >= -1 && fixed.exponent < layout.digits) {
    put_right(text, fixed_text(negative, fixed, text), w - exponent_room, out);
    fill_blanks(out + (w - exponent_room), exponent_room);
    return w;
  }
  const Rounded wide = round_significant(magnitude, layout.digits + 1);
  put_right(text, exponent_text(negative, wide, layout.exponent_digits, text), w, out);
  return w;
}

std::size_t format_int32(std::int32_t value, char* out) {
  constexpr std::size_t w = field_width(ValueKind::int32);
  char text[w];
  const auto result = std::to_chars(text, text + w, value);
  put_right(text, static_cast<std::size_t>(result.ptr - text), w, out);
  return w;
}

}  // namespace

std::size_t format_field(const ResultValue& value, char* out) {
  switch (value.kind) {
    case ValueKind::int32:
      return format_int32(value.int32, out);
    case ValueKind::real32:
      return format_real(value.real32, real32_layout, out);
    case ValueKind::real64:
      return format_real(value.real64, real64_layout, out);
  }
  return 0;
}

}  // namespace textio
