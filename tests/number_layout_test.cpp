// Text of result-record fields: fixed examples, and a comparison with an
// independent reference that expands each binary value exactly with big-integer
// arithmetic and rounds the decimal digits by hand.
#include "textio/number_layout.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/sanitized.h"

using textio::field_width;
using textio::format_field;
using textio::ResultValue;
using textio::value_of;
using textio::ValueKind;

namespace {

// The field as format_field writes it; also checks the returned width and that
// nothing is written past it.
std::string field(const ResultValue& value) {
  char out[textio::max_field_width + 8];
  std::memset(out, '#', sizeof out);
  const std::size_t width = format_field(value, out);
  EXPECT_EQ(width, field_width(value.kind));
  for (std::size_t i = width; i < sizeof out; ++i) EXPECT_EQ(out[i], '#') << "written past the field";
  return std::string(out, width);
}

std::string describe(const ResultValue& v) {
  char bits[32];
  switch (v.kind) {
    case ValueKind::int32:
      return "int32 " + std::to_string(v.int32);
    case ValueKind::real32:
      std::snprintf(bits, sizeof bits, "%08x", std::bit_cast<std::uint32_t>(v.real32));
      return std::string("real32 bits 0x") + bits;
    case ValueKind::real64:
      std::snprintf(bits, sizeof bits, "%016llx",
                    static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v.real64)));
      return std::string("real64 bits 0x") + bits;
  }
  return {};
}

struct FieldCase {
  ResultValue value;
  const char* text;
};

TEST(NumberLayout, FieldExamples) {
  const float inf32 = std::numeric_limits<float>::infinity();
  const double inf64 = std::numeric_limits<double>::infinity();
  const FieldCase cases[] = {
      {value_of(std::int32_t{3}), "           3"},
      {value_of(std::int32_t{0}), "           0"},
      {value_of(std::int32_t{-1}), "          -1"},
      {value_of(std::int32_t{2147483647}), "  2147483647"},
      {value_of(std::int32_t{-2147483647 - 1}), " -2147483648"},

      {value_of(1.0f), "   1.000000    "},
      {value_of(0.5f), "  0.5000000    "},
      {value_of(0.1f), "  0.1000000    "},
      {value_of(std::nextafter(0.1f, 0.0f)), "  9.9999994E-02"},
      {value_of(0.05f), "  5.0000001E-02"},
      {value_of(-0.1234567f), " -0.1234567    "},
      {value_of(-2.5f), "  -2.500000    "},
      {value_of(123.456f), "   123.4560    "},
      {value_of(9999999.0f), "   9999999.    "},
      {value_of(9999999.5f), "  1.0000000E+07"},
      {value_of(1.0e7f), "  1.0000000E+07"},
      {value_of(0.0f), "  0.0000000E+00"},
      {value_of(-0.0f), "  0.0000000E+00"},
      {value_of(std::numeric_limits<float>::denorm_min()), "  1.4012985E-45"},
      {value_of(std::numeric_limits<float>::max()), "  3.4028235E+38"},
      {value_of(-std::numeric_limits<float>::max()), " -3.4028235E+38"},
      {value_of(inf32), " Infinity      "},
      {value_of(-inf32), " -Infinity     "},
      {value_of(std::numeric_limits<float>::quiet_NaN()), " NaN           "},
      {value_of(-std::numeric_limits<float>::quiet_NaN()), " NaN           "},
      {value_of(1234566.5f), "   1234566.    "},
      {value_of(1234567.5f), "   1234568.    "},
      {value_of(0.000244140625f), "  2.4414062E-04"},

      {value_of(1.0), "   1.00000000000000     "},
      {value_of(0.5), "  0.500000000000000     "},
      {value_of(0.05000000074505806), "  5.000000074505806E-002"},
      {value_of(0.15000000223517415), "  0.150000002235174     "},
      {value_of(1.0500000156462193), "   1.05000001564622     "},
      {value_of(999999999999999.0), "   999999999999999.     "},
      {value_of(1.0e15), "  1.000000000000000E+015"},
      {value_of(std::nextafter(0.1, 0.0)), "  0.100000000000000     "},
      {value_of(0.0), "  0.000000000000000E+000"},
      {value_of(-0.0), "  0.000000000000000E+000"},
      {value_of(std::numeric_limits<double>::denorm_min()), "  4.940656458412465E-324"},
      {value_of(-std::numeric_limits<double>::denorm_min()), " -4.940656458412465E-324"},
      {value_of(inf64), " Infinity               "},
      {value_of(-inf64), " -Infinity              "},
      {value_of(std::numeric_limits<double>::quiet_NaN()), " NaN                    "},
      // A tie at the last fixed digit next to 10^15: odd rounds up into the
      // exponent form, even stays fixed.
      {value_of(999999999999999.5), "  9.999999999999995E+014"},
      {value_of(999999999999998.5), "   999999999999998.     "},
  };
  for (const FieldCase& c : cases) EXPECT_EQ(field(c.value), c.text) << describe(c.value);
}

// ---------------------------------------------------------------------------
// Reference: exact decimal expansion with big integers, rounding by hand.

// Unsigned big integer in base 10^9, least significant limb first.
using Big = std::vector<std::uint32_t>;
constexpr std::uint64_t kLimb = 1000000000;

Big times(const Big& a, std::uint64_t factor) {
  Big b;
  for (; factor != 0; factor /= kLimb) b.push_back(static_cast<std::uint32_t>(factor % kLimb));
  Big product(a.size() + b.size() + 1, 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.size(); ++j) {
      const std::uint64_t cur = product[i + j] + std::uint64_t{a[i]} * b[j] + carry;
      product[i + j] = static_cast<std::uint32_t>(cur % kLimb);
      carry = cur / kLimb;
    }
    for (std::size_t k = i + b.size(); carry != 0; ++k) {
      const std::uint64_t cur = product[k] + carry;
      product[k] = static_cast<std::uint32_t>(cur % kLimb);
      carry = cur / kLimb;
    }
  }
  while (product.size() > 1 && product.back() == 0) product.pop_back();
  return product;
}

std::string decimal(const Big& a) {
  std::string s = std::to_string(a.back());
  for (std::size_t i = a.size() - 1; i-- > 0;) {
    const std::string limb = std::to_string(a[i]);
    s += std::string(9 - limb.size(), '0') + limb;
  }
  return s;
}

// base^n, from a table built by repeated multiplication.
const Big& power(unsigned base, int n) {
  static std::vector<Big> twos{Big{1}};
  static std::vector<Big> fives{Big{1}};
  std::vector<Big>& table = base == 2 ? twos : fives;
  while (static_cast<int>(table.size()) <= n) table.push_back(times(table.back(), base));
  return table[static_cast<std::size_t>(n)];
}

// A finite nonzero magnitude mantissa * 2^exponent2, expanded exactly: its
// significant digits (no trailing zeros) and the power of ten of the first.
struct Expansion {
  std::string digits;
  int exponent10;
};

Expansion expand(std::uint64_t mantissa, int exponent2) {
  // m * 2^q = m * 2^q for q >= 0, and m * 5^-q * 10^q for q < 0.
  const Big n = exponent2 >= 0 ? times(power(2, exponent2), mantissa)
                               : times(power(5, -exponent2), mantissa);
  Expansion x{decimal(n), 0};
  x.exponent10 = static_cast<int>(x.digits.size()) - 1 + (exponent2 < 0 ? exponent2 : 0);
  while (x.digits.back() == '0') x.digits.pop_back();
  return x;
}

struct Rounding {
  std::string digits;  // exactly the requested count
  int exponent10;
  bool tie;  // the dropped part was exactly one half
};

Rounding round_to(const Expansion& x, std::size_t count) {
  Rounding r{x.digits.substr(0, count), x.exponent10, false};
  if (x.digits.size() <= count) {
    r.digits.append(count - x.digits.size(), '0');
    return r;
  }
  const char dropped = x.digits[count];
  r.tie = dropped == '5' && x.digits.size() == count + 1;
  const bool odd = (r.digits.back() - '0') % 2 == 1;
  if (dropped > '5' || (dropped == '5' && (!r.tie || odd))) {
    std::size_t i = count;
    while (i > 0 && r.digits[i - 1] == '9') r.digits[--i] = '0';
    if (i == 0) {
      r.digits = "1" + std::string(count - 1, '0');
      ++r.exponent10;
    } else {
      ++r.digits[i - 1];
    }
  }
  return r;
}

struct RealKind {
  std::size_t width;
  std::size_t digits;
  std::size_t exponent_digits;
  int mantissa_bits;  // stored fraction bits
  int exponent_bits;
  int bias;
};
constexpr RealKind kReal32{15, 7, 2, 23, 8, 127};
constexpr RealKind kReal64{24, 15, 3, 52, 11, 1023};

std::string right(const std::string& text, std::size_t room) {
  return std::string(room - text.size(), ' ') + text;
}

std::string left(const std::string& text, std::size_t room) {
  return text + std::string(room - text.size(), ' ');
}

std::string exponent_form(const std::string& sign, const std::string& digits, int exponent10,
                          const RealKind& kind) {
  std::string magnitude = std::to_string(exponent10 < 0 ? -exponent10 : exponent10);
  magnitude.insert(0, kind.exponent_digits - magnitude.size(), '0');
  return right(sign + digits.substr(0, 1) + "." + digits.substr(1) + "E" +
                   (exponent10 < 0 ? "-" : "+") + magnitude,
               kind.width);
}

// The field text of a real given by its bit pattern.
std::string reference_text(std::uint64_t bits, const RealKind& kind) {
  const int total_bits = 1 + kind.exponent_bits + kind.mantissa_bits;
  const bool negative = (bits >> (total_bits - 1)) & 1;
  const std::uint64_t biased = (bits >> kind.mantissa_bits) & ((1u << kind.exponent_bits) - 1);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << kind.mantissa_bits) - 1);
  if (biased == (1u << kind.exponent_bits) - 1) {
    if (fraction != 0) return left(" NaN", kind.width);
    return left(negative ? " -Infinity" : " Infinity", kind.width);
  }
  if (biased == 0 && fraction == 0) return exponent_form("", std::string(kind.digits + 1, '0'), 0, kind);

  const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << kind.mantissa_bits);
  const int exponent2 = (biased == 0 ? 1 : static_cast<int>(biased)) - kind.bias - kind.mantissa_bits;
  const Expansion x = expand(mantissa, exponent2);
  const std::string sign = negative ? "-" : "";
  const Rounding r = round_to(x, kind.digits);
  const int d = static_cast<int>(kind.digits);
  if (r.exponent10 >= -1 && r.exponent10 < d) {
    const std::size_t before_point = static_cast<std::size_t>(r.exponent10 + 1);
    const std::string body = before_point == 0
                                 ? "0." + r.digits
                                 : r.digits.substr(0, before_point) + "." + r.digits.substr(before_point);
    return right(sign + body, kind.width - kind.exponent_digits - 2) +
           std::string(kind.exponent_digits + 2, ' ');
  }
  const Rounding wide = round_to(x, kind.digits + 1);
  return exponent_form(sign, wide.digits, wide.exponent10, kind);
}

std::string reference_text(float v) { return reference_text(std::bit_cast<std::uint32_t>(v), kReal32); }
std::string reference_text(double v) { return reference_text(std::bit_cast<std::uint64_t>(v), kReal64); }

// Compares without a gtest assertion per value; reports the first few misses.
class ReferenceCheck {
 public:
  template <class Real>
  bool operator()(Real v) {
    ++checked_;
    const ResultValue value = value_of(v);
    char out[textio::max_field_width];
    const std::size_t width = format_field(value, out);
    const std::string expected = reference_text(v);
    if (std::string(out, width) == expected) return true;
    if (++misses_ <= 10) {
      ADD_FAILURE() << describe(value) << ": got \"" << std::string(out, width) << "\", expected \""
                    << expected << "\"";
    }
    return false;
  }
  long checked() const { return checked_; }

 private:
  long checked_ = 0;
  long misses_ = 0;
};

bool exponent_form(const std::string& text) { return text.find('E') != std::string::npos; }

TEST(NumberLayoutReference, ReferenceAgreesWithWorkedExamples) {
  EXPECT_EQ(reference_text(std::nextafter(0.1f, 0.0f)), "  9.9999994E-02");
  EXPECT_EQ(reference_text(1234567.5f), "   1234568.    ");
  EXPECT_EQ(reference_text(std::numeric_limits<double>::denorm_min()), "  4.940656458412465E-324");
  EXPECT_EQ(reference_text(std::nextafter(0.1, 0.0)), "  0.100000000000000     ");
  EXPECT_EQ(reference_text(-0.0), "  0.000000000000000E+000");
  EXPECT_EQ(reference_text(-std::numeric_limits<float>::infinity()), " -Infinity     ");
}

// Random bit patterns: uniform over all patterns (mostly exponent form), with
// exponents where the fixed form and its boundaries live, and subnormals.
template <class Real, class Bits>
void check_random_patterns(long count, int fraction_bits, int fixed_low, int fixed_high) {
  std::mt19937_64 random(0x5eed0000u + sizeof(Real));
  ReferenceCheck check;
  const Bits fraction_mask = (Bits{1} << fraction_bits) - 1;
  const int bias = std::numeric_limits<Real>::max_exponent - 1;
  std::uniform_int_distribution<int> fixed_exponent(fixed_low + bias, fixed_high + bias);
  for (long i = 0; i < count; ++i) {
    const Bits bits = static_cast<Bits>(random());
    const Bits sign = bits & (Bits{1} << (sizeof(Bits) * 8 - 1));
    check(std::bit_cast<Real>(bits));
    check(std::bit_cast<Real>(sign | static_cast<Bits>(Bits(fixed_exponent(random)) << fraction_bits) |
                              (bits & fraction_mask)));
    if (i % 8 == 0) check(std::bit_cast<Real>(sign | (bits & fraction_mask)));
  }
  EXPECT_GT(check.checked(), 2 * count);
}

// Fewer under the sanitizers and under an emulator (BOXWAVE_EMULATED: a
// cross build run by qemu), where each check costs many times more; the
// same code is sampled over the same ranges of exponents.
#if defined(BOXWAVE_EMULATED)
constexpr bool kEmulated = true;
#else
constexpr bool kEmulated = false;
#endif
const long kRandomCount = kEmulated ? 100000 : test_support::sanitized_build ? 300000 : 1000000;

TEST(NumberLayoutReference, RandomReal32Patterns) {
  // Fixed form covers 2^-4 .. 2^24; a margin on both sides.
  check_random_patterns<float, std::uint32_t>(kRandomCount, 23, -6, 26);
}

TEST(NumberLayoutReference, RandomReal64Patterns) {
  // Fixed form covers 2^-4 .. 2^50; a margin on both sides.
  check_random_patterns<double, std::uint64_t>(kRandomCount, 52, -6, 52);
}

TEST(NumberLayoutReference, ExtremeMagnitudes) {
  ReferenceCheck check;
  for (const float v : {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                        std::nextafter(std::numeric_limits<float>::min(), 0.0f),
                        std::numeric_limits<float>::max(), std::nextafter(std::numeric_limits<float>::max(), 0.0f)}) {
    check(v);
    check(-v);
  }
  for (const double v : {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                         std::nextafter(std::numeric_limits<double>::min(), 0.0),
                         std::numeric_limits<double>::max(), std::nextafter(std::numeric_limits<double>::max(), 0.0)}) {
    check(v);
    check(-v);
  }
}

// Walks the neighbours of a form boundary one representable value at a time:
// every text matches the reference and the form changes exactly once.
template <class Real>
void walk_boundary(Real boundary, int steps, bool exponent_below) {
  ReferenceCheck check;
  Real v = boundary;
  for (int i = 0; i < steps; ++i) v = std::nextafter(v, Real(0));
  int changes = 0;
  bool previous_exponent = false;
  for (int i = 0; i <= 2 * steps; ++i, v = std::nextafter(v, std::numeric_limits<Real>::infinity())) {
    check(v);
    check(-v);
    const bool is_exponent = exponent_form(field(value_of(v)));
    if (i > 0 && is_exponent != previous_exponent) ++changes;
    if (i == 0) {
      EXPECT_EQ(is_exponent, exponent_below) << "form at the low end of the walk around " << boundary;
    }
    previous_exponent = is_exponent;
  }
  EXPECT_EQ(changes, 1) << "around " << boundary;
}

TEST(NumberLayoutReference, FormBoundaries) {
  walk_boundary(0.1f, 3000, true);
  walk_boundary(1.0e7f, 3000, false);
  walk_boundary(0.1, 3000, true);
  walk_boundary(1.0e15, 3000, false);
}

// Values m * 2^-p with odd m expand to digits ending exactly in 5, p places
// after the point; with n+1 significant digits they are ties at n digits.
// n = d decides the fixed form, n = d+1 the digits of the exponent form.
TEST(NumberLayoutReference, ExactTiesRoundToEven) {
  struct Seen {
    bool even = false;
    bool odd = false;
  };
  Seen seen[2][2];  // [kind][exponent form]
  ReferenceCheck check;
  std::mt19937_64 random(42);
  for (int kind = 0; kind < 2; ++kind) {
    const RealKind& k = kind == 0 ? kReal32 : kReal64;
    const std::uint64_t mantissa_limit = std::uint64_t{1} << (k.mantissa_bits + 1);
    for (std::size_t n = k.digits; n <= k.digits + 1; ++n) {
      std::uint64_t low = 1;
      for (std::size_t i = 0; i < n; ++i) low *= 10;  // m * 5^p in [10^n, 10^(n+1))
      std::uint64_t five_p = 5;
      for (int p = 1; five_p <= low * 10; ++p, five_p *= 5) {
        const std::uint64_t m_low = (low + five_p - 1) / five_p;
        const std::uint64_t m_high = std::min((low * 10 - 1) / five_p, mantissa_limit - 1);
        if (m_low > m_high) continue;
        std::uniform_int_distribution<std::uint64_t> pick(m_low, m_high);
        for (int s = 0; s < 40; ++s) {
          const std::uint64_t m = (s == 0 ? m_low : s == 1 ? m_high : pick(random)) | 1;
          if (m > m_high) continue;
          const Expansion x = expand(m, -p);
          const Rounding r = round_to(x, n);
          ASSERT_TRUE(r.tie) << m << " * 2^-" << p;
          // m and 2^-p are exact in the kind, so is their product.
          const double value = std::ldexp(static_cast<double>(m), -p);
          std::string text;
          if (kind == 0) {
            check(static_cast<float>(value));
            text = field(value_of(static_cast<float>(value)));
          } else {
            check(value);
            text = field(value_of(value));
          }
          const bool exponent = exponent_form(text);
          // Only ties at the digits the chosen form actually shows count.
          if (exponent != (n == k.digits + 1)) continue;
          const bool odd = (x.digits[n - 1] - '0') % 2 == 1;
          (odd ? seen[kind][exponent].odd : seen[kind][exponent].even) = true;
        }
      }
    }
  }
  for (int kind = 0; kind < 2; ++kind) {
    for (int form = 0; form < 2; ++form) {
      EXPECT_TRUE(seen[kind][form].even && seen[kind][form].odd)
          << "kind " << kind << " form " << form << " lacks an even or odd tie";
    }
  }
}

}  // namespace
