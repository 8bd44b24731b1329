#include "textio/reply_scanner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "runtime/report_code.h"

namespace textio {
namespace {

using Failure = runtime::msg::Number;
constexpr Failure no_failure = runtime::msg::none;
constexpr Failure syntax_failure = runtime::msg::reply_syntax;
constexpr Failure conversion_failure = runtime::msg::reply_conversion;

constexpr std::size_t max_text_length = 2049;  // characters of a quoted text

// The current line of a reply and the read position in it.
class Cursor {
 public:
  explicit Cursor(LineSource& source) : source_(source) {}

  Failure next_line() {
    line_ = {};
    pos_ = 0;
    return source_.fetch(line_);
  }
  bool at_end() const { return pos_ >= line_.size(); }
  // The character `ahead` places after the read position, -1 past the line.
  int peek(std::size_t ahead = 0) const {
    return pos_ + ahead < line_.size() ? static_cast<unsigned char>(line_[pos_ + ahead]) : -1;
  }
  void advance() { ++pos_; }
  std::string_view since(std::size_t start) const { return line_.substr(start, pos_ - start); }
  std::size_t pos() const { return pos_; }

 private:
  LineSource& source_;
  std::string_view line_;
  std::size_t pos_ = 0;
};

bool is_blank(int c) { return c == ' ' || c == '\t'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_sign(int c) { return c == '+' || c == '-'; }
bool is_exponent_letter(int c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
}
bool is_logical_letter(int c) { return c == 'T' || c == 't' || c == 'F' || c == 'f'; }
bool ends_number(int c) {
  return c < 0 || is_blank(c) || c == ',' || c == '/' || c == ')' || c == '*';
}

// Passes over blanks and tabs, and over the ends of lines: empty lines only
// make the reader wait for the next one.
Failure skip_blanks(Cursor& in) {
  for (;;) {
    while (is_blank(in.peek())) in.advance();
    if (!in.at_end()) return no_failure;
    if (Failure failure = in.next_line(); failure != no_failure) return failure;
  }
}

enum class Form { null_value, slash, number, logical, quoted_text };

// A repeat count may only open the reply, and a pair holds no second pair.
enum class Place { reply, after_repeat, in_pair };

struct Value {
  Failure failure = no_failure;
  Form form = Form::null_value;
  bool truth = false;           // a logical
  std::string_view token;       // a number: its characters on the current line
  bool real_form = false;       // a number with a period or an exponent letter
  bool in_pair = false;         // a number opening a parenthesised pair
};

Value failed(Failure failure) {
  Value v;
  v.failure = failure;
  return v;
}
Value of_form(Form form) {
  Value v;
  v.form = form;
  return v;
}

// A number of integer form: an optional leading sign, then digits only.
bool integer_value(std::string_view token, std::int32_t& out) {
  std::size_t i = 0;
  const bool negative = !token.empty() && token[0] == '-';
  if (!token.empty() && is_sign(token[0])) i = 1;
  if (i == token.size()) return false;
  constexpr std::int64_t limit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (; i < token.size(); ++i) {
    if (!is_digit(token[i])) return false;
    magnitude = magnitude * 10 + (token[i] - '0');
    if (magnitude > limit) return false;
  }
  if (!negative && magnitude == limit) return false;
  out = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

// Enough significant digits to decide the rounding of any decimal to a 64-bit
// real (no midpoint between two such reals has more than 767), the rest
// standing in as one sticky digit.
constexpr std::size_t kept_digits = 800;
// Exponents beyond this many decades give infinity or zero whatever the digits.
constexpr std::int64_t exponent_cap = 1'000'000'000'000'000;

// The nearest 64-bit real to a number token: a mantissa (optional sign,
// digits with at most one period), then optionally an exponent letter with an
// optional sign and digits, or a sign and digits alone.  False for any other
// shape and for a magnitude beyond the largest finite real.
bool real_value(std::string_view token, double& out) {
  std::size_t i = 0;
  const bool negative = !token.empty() && token[0] == '-';
  if (!token.empty() && is_sign(token[0])) i = 1;

  // The value is 0.DIGITS times ten to the power `decades` (before the exponent).
  char digits[kept_digits + 1];
  std::size_t count = 0;
  bool dropped_nonzero = false;
  bool any_digit = false;
  bool period = false;
  std::int64_t decades = 0;
  for (; i < token.size(); ++i) {
    const char c = token[i];
    if (c == '.') {
      if (period) return false;
      period = true;
      continue;
    }
    if (!is_digit(c)) break;
    any_digit = true;
    if (count == 0 && c == '0') {
      if (period) --decades;
      continue;
    }
    if (!period) ++decades;
    if (count < kept_digits) {
      digits[count++] = c;
    } else if (c != '0') {
      dropped_nonzero = true;
    }
  }
  if (!any_digit) return false;

  std::int64_t exponent = 0;
  if (i < token.size()) {
    const bool letter = is_exponent_letter(token[i]);
    if (letter) ++i;
    bool exponent_negative = false;
    bool signed_exponent = false;
    if (i < token.size() && is_sign(token[i])) {
      exponent_negative = token[i] == '-';
      signed_exponent = true;
      ++i;
    }
    if (!letter && !signed_exponent) return false;
    const std::size_t first_digit = i;
    for (; i < token.size() && is_digit(token[i]); ++i)
      exponent = std::min(exponent * 10 + (token[i] - '0'), exponent_cap);
    if (i != token.size()) return false;
    if (signed_exponent && i == first_digit) return false;
    if (exponent_negative) exponent = -exponent;
  }

  const double zero = negative ? -0.0 : 0.0;
  if (count == 0) {
    out = zero;
    return true;
  }
  const std::int64_t magnitude = decades + exponent;  // the value lies in [10^(m-1), 10^m)
  if (magnitude > 400) return false;
  if (magnitude < -400) {
    out = zero;
    return true;
  }
  if (dropped_nonzero) digits[count++] = '1';

  // Digits and a decimal exponent, without a decimal point: nothing of the
  // locale takes part.  strtod rounds correctly to nearest, subnormals included.
  char text[kept_digits + 32];
  std::size_t n = 0;
  if (negative) text[n++] = '-';
  for (std::size_t k = 0; k < count; ++k) text[n++] = digits[k];
  std::snprintf(text + n, sizeof text - n, "e%lld",
                static_cast<long long>(magnitude - static_cast<std::int64_t>(count)));
  const double value = std::strtod(text, nullptr);
  if (std::isinf(value)) return false;
  out = value;
  return true;
}

// A number of real form for an integer target: truncated toward zero, and
// only within the range of a 32-bit integer.
bool truncated_value(std::string_view token, std::int32_t& out) {
  double value = 0;
  if (!real_value(token, value)) return false;
  const double whole = std::trunc(value);
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return false;
  out = static_cast<std::int32_t>(whole);
  return true;
}

// The number token at the read position, checked character by character with
// the need-digit and sign-seen marks.
Failure scan_number(Cursor& in, std::string_view& token, bool& real_form) {
  const std::size_t start = in.pos();
  bool need_digit = true;
  bool sign_seen = false;
  bool period = false;
  bool letter = false;
  for (int c = in.peek(); !ends_number(c); in.advance(), c = in.peek()) {
    if (is_digit(c)) {
      need_digit = sign_seen = false;
    } else if (is_sign(c)) {
      if (sign_seen) return syntax_failure;
      need_digit = sign_seen = true;
    } else if (c == '.') {
      if (period) return syntax_failure;
      period = true;
    } else if (is_exponent_letter(c)) {
      if (letter || need_digit) return syntax_failure;
      letter = true;
    } else {
      return syntax_failure;
    }
  }
  if (need_digit) return syntax_failure;
  token = in.since(start);
  real_form = period || letter;
  return no_failure;
}

Value classify(Cursor& in, Place place);

Value number(Cursor& in, Place place) {
  Value v = of_form(Form::number);
  v.in_pair = place == Place::in_pair;
  if (Failure failure = scan_number(in, v.token, v.real_form); failure != no_failure) return failed(failure);
  if (in.peek() != '*') return v;

  // A repeat count: it has to be an integer, and otherwise it only tells
  // whether a value follows.
  if (place != Place::reply) return failed(syntax_failure);
  std::int32_t count = 0;
  if (v.real_form || !integer_value(v.token, count)) return failed(conversion_failure);
  in.advance();
  const int c = in.peek();
  if (c < 0 || is_blank(c) || c == ',') return of_form(Form::null_value);
  return classify(in, Place::after_repeat);
}

Value logical(int letter) {
  Value v = of_form(Form::logical);
  v.truth = letter == 'T' || letter == 't';
  return v;
}

// A text between apostrophes or quotation marks, possibly over several lines;
// a doubled mark stands for one.  Only its length matters: no target takes it.
Value quoted_text(Cursor& in) {
  const int mark = in.peek();
  in.advance();
  std::size_t length = 0;
  for (;;) {
    if (in.at_end()) {
      if (Failure failure = in.next_line(); failure != no_failure) return failed(failure);
      continue;
    }
    const int c = in.peek();
    in.advance();
    if (c == mark) {
      if (in.peek() != mark) return of_form(Form::quoted_text);
      in.advance();
    }
    if (++length > max_text_length) return failed(syntax_failure);
  }
}

Value pair(Cursor& in) {
  in.advance();
  if (Failure failure = skip_blanks(in); failure != no_failure) return failed(failure);
  return classify(in, Place::in_pair);
}

Value classify(Cursor& in, Place place) {
  const int c = in.peek();
  if (is_digit(c) || is_sign(c) || (c == '.' && !is_logical_letter(in.peek(1))))
    return number(in, place);
  if (is_logical_letter(c)) return logical(c);
  if (c == '.') return logical(in.peek(1));
  if (c == ',') return of_form(Form::null_value);
  if (c == '/') return of_form(Form::slash);
  if (c == '\'' || c == '"') return quoted_text(in);
  if (c == '(' && place != Place::in_pair) return pair(in);
  return failed(syntax_failure);
}

Value scan_value(Cursor& in) {
  if (Failure failure = skip_blanks(in); failure != no_failure) return failed(failure);
  return classify(in, Place::reply);
}

bool skip_digits(Cursor& in) {
  bool any = false;
  for (; is_digit(in.peek()); in.advance()) any = true;
  return any;
}

// The second number of a pair: an optional sign, digits, optionally a period
// with digits, optionally an exponent letter with digits.
bool skip_second_number(Cursor& in) {
  if (is_sign(in.peek())) in.advance();
  if (!skip_digits(in)) return false;
  if (in.peek() == '.') {
    in.advance();
    if (!skip_digits(in)) return false;
  }
  if (is_exponent_letter(in.peek())) {
    in.advance();
    if (!skip_digits(in)) return false;
  }
  return true;
}

// What a real target demands after the first number of a pair: a comma, a
// second number and the closing parenthesis, blanks and line ends between.
Failure close_pair(Cursor& in) {
  if (Failure failure = skip_blanks(in); failure != no_failure) return failure;
  if (in.peek() != ',') return syntax_failure;
  in.advance();
  if (Failure failure = skip_blanks(in); failure != no_failure) return failure;
  if (!skip_second_number(in)) return syntax_failure;
  if (Failure failure = skip_blanks(in); failure != no_failure) return failure;
  return in.peek() == ')' ? no_failure : syntax_failure;
}

// One reply: a fresh line, one value, and, when the value is a number, its
// conversion by `convert`, which returns the failure or none.
template <typename Target, typename Convert>
Failure read_reply(LineSource& source, Target& target, Convert convert) {
  Cursor in(source);
  if (Failure failure = in.next_line(); failure != no_failure) return failure;
  const Value v = scan_value(in);
  if (v.failure != no_failure) return v.failure;
  switch (v.form) {
    case Form::null_value:
    case Form::slash:
      return no_failure;
    case Form::logical:
      target = v.truth ? Target(-1) : Target(0);
      return no_failure;
    case Form::quoted_text:
      return conversion_failure;
    case Form::number:
      break;
  }
  Target value = 0;
  if (Failure failure = convert(in, v, value); failure != no_failure) return failure;
  target = value;
  return no_failure;
}

}  // namespace

runtime::msg::Number read_integer_reply(LineSource& source, std::int32_t& target) {
  return read_reply(source, target, [](Cursor&, const Value& v, std::int32_t& value) {
    const bool converted =
        v.real_form ? truncated_value(v.token, value) : integer_value(v.token, value);
    return converted ? no_failure : conversion_failure;
  });
}

runtime::msg::Number read_real_reply(LineSource& source, double& target) {
  return read_reply(source, target, [](Cursor& in, const Value& v, double& value) {
    // The token lives on the current line: convert it before the rest of a
    // pair fetches further lines.
    const bool converted = real_value(v.token, value);
    if (v.in_pair) {
      if (Failure failure = close_pair(in); failure != no_failure) return failure;
    }
    return converted ? no_failure : conversion_failure;
  });
}

}  // namespace textio
