// Replies to the two prompts, as tables of typed lines and their outcomes.
#include "textio/reply_scanner.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "runtime/report_code.h"

namespace {

namespace msg = runtime::msg;
using textio::LineSource;

constexpr msg::Number ok = msg::none;
constexpr msg::Number syntax = msg::reply_syntax;
constexpr msg::Number conversion = msg::reply_conversion;
constexpr msg::Number end_of_input = msg::end_of_input;

// Lines as typed, then the end of input (or another failure).
class Lines final : public LineSource {
 public:
  explicit Lines(std::vector<std::string> lines, msg::Number at_end = end_of_input)
      : lines_(std::move(lines)), at_end_(at_end) {}

  msg::Number fetch(std::string_view& line) override {
    if (next_ == lines_.size()) {
      ++fetches_past_end_;
      return at_end_;
    }
    line = lines_[next_++];
    return msg::none;
  }
  std::size_t used() const { return next_; }
  int fetches_past_end() const { return fetches_past_end_; }

 private:
  std::vector<std::string> lines_;
  msg::Number at_end_;
  std::size_t next_ = 0;
  int fetches_past_end_ = 0;
};

std::string shown(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += '[';
    for (unsigned char c : line) {
      if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
      }
    }
    out += ']';
  }
  return out;
}

// ---------------------------------------------------------------------------
// The level: a 32-bit integer target.

constexpr std::int32_t kept = 424242;  // stands for "the target keeps its value"

struct LevelCase {
  std::vector<std::string> lines;
  msg::Number failure;
  std::int32_t value;  // when there is no failure
};

void check_level(const std::vector<LevelCase>& cases) {
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(shown(c.lines));
    Lines source(c.lines);
    std::int32_t target = kept;
    EXPECT_EQ(textio::read_integer_reply(source, target), c.failure);
    EXPECT_EQ(target, c.failure == ok ? c.value : kept);
    EXPECT_LE(source.fetches_past_end(), 1);
  }
}

TEST(LevelReply, NumbersOfIntegerForm) {
  check_level({
      {{" \t -12\t "}, ok, -12},
      {{"007"}, ok, 7},
      {{"+5"}, ok, 5},
      {{"-0"}, ok, 0},
      {{"5,abc"}, ok, 5},
      {{"5 abc"}, ok, 5},
      {{"5/abc"}, ok, 5},
      {{"5\tabc"}, ok, 5},
      {{"5)"}, ok, 5},
      {{"2147483647"}, ok, 2147483647},
      {{"-2147483648"}, ok, -2147483647 - 1},
      {{"000000000000000000002147483647"}, ok, 2147483647},
      {{"2147483648"}, conversion, 0},
      {{"-2147483649"}, conversion, 0},
      {{"3000000000"}, conversion, 0},
      {{"99999999999999999999999"}, conversion, 0},
      {{"5-3"}, conversion, 0},  // a sign inside the digits
      {{"5+3"}, conversion, 0},
  });
}

TEST(LevelReply, NumbersOfRealFormAreTruncated) {
  check_level({
      {{"3.7"}, ok, 3},
      {{"-3.7"}, ok, -3},
      {{".5"}, ok, 0},
      {{"-0.9"}, ok, 0},
      {{"5."}, ok, 5},
      {{"1e2"}, ok, 100},
      {{"1.5+3"}, ok, 1500},
      {{"5e"}, ok, 5},
      {{"25d-1"}, ok, 2},
      {{"2Q1"}, ok, 20},
      {{"2147483647.9"}, ok, 2147483647},
      {{"-2147483648.9"}, ok, -2147483647 - 1},
      {{"3e9"}, conversion, 0},
      {{"-3e9"}, conversion, 0},
      {{"1e20"}, conversion, 0},
      {{"2147483648.0"}, conversion, 0},
      {{"1e400"}, conversion, 0},
      {{"1-2-3"}, conversion, 0},
      {{"1e2.5"}, conversion, 0},
  });
}

TEST(LevelReply, LogicalsNullValuesAndText) {
  check_level({
      {{"T"}, ok, -1},
      {{"t"}, ok, -1},
      {{"true"}, ok, -1},
      {{".TRUE."}, ok, -1},
      {{"F"}, ok, 0},
      {{"fin"}, ok, 0},
      {{".f"}, ok, 0},
      {{","}, ok, kept},
      {{"/"}, ok, kept},
      {{"  ,5"}, ok, kept},
      {{"'5'"}, conversion, 0},
      {{"\"5\""}, conversion, 0},
      {{"''"}, conversion, 0},
  });
}

TEST(LevelReply, RepeatCounts) {
  check_level({
      {{"3*"}, ok, kept},
      {{"3* 9"}, ok, kept},
      {{"3*\t9"}, ok, kept},
      {{"3*,9"}, ok, kept},
      {{"2*5"}, ok, 5},
      {{"-2*5"}, ok, 5},
      {{"0*5"}, ok, 5},
      {{"2*T"}, ok, -1},
      {{"2*/"}, ok, kept},
      {{"2*(7"}, ok, 7},
      {{"2*'x'"}, conversion, 0},
      {{"1.5*2"}, conversion, 0},
      {{"3000000000*2"}, conversion, 0},
      {{"5-3*2"}, conversion, 0},
      {{"*5"}, syntax, 0},
      {{"-*5"}, syntax, 0},
      {{"2*x"}, syntax, 0},
      {{"2**"}, syntax, 0},
      {{"2*3*4"}, syntax, 0},  // one count per value
  });
}

TEST(LevelReply, NoFormOfAValue) {
  check_level({
      {{"5abc"}, syntax, 0},
      {{"abc"}, syntax, 0},
      {{"x"}, syntax, 0},
      {{"!"}, syntax, 0},
      {{")"}, syntax, 0},
      {{"-"}, syntax, 0},
      {{"+"}, syntax, 0},
      {{"."}, syntax, 0},
      {{". T"}, syntax, 0},
      {{"e5"}, syntax, 0},
      {{"+e5"}, syntax, 0},
      {{".e5"}, syntax, 0},
      {{"--5"}, syntax, 0},
      {{"+-5"}, syntax, 0},
      {{"5--3"}, syntax, 0},
      {{"5-"}, syntax, 0},
      {{"5e+"}, syntax, 0},
      {{"1e5e3"}, syntax, 0},
      {{"1.2.3"}, syntax, 0},
      {{"5\r"}, syntax, 0},      // a second carriage return stays in the line
      {{"5\x1A"}, syntax, 0},    // Ctrl+Z after a value is an ordinary byte
      {{"\x1A"}, syntax, 0},
      {{std::string(1, '\0')}, syntax, 0},
      {{"\x80"}, syntax, 0},
      {{"\xFF"}, syntax, 0},
  });
}

TEST(LevelReply, ParenthesisedPairGivesItsFirstElement) {
  check_level({
      {{"(5, 3)"}, ok, 5},
      {{"(5"}, ok, 5},
      {{"( 5 x"}, ok, 5},
      {{"(", "", "  4"}, ok, 4},
      {{"(T"}, ok, -1},
      {{"(,"}, ok, kept},
      {{"(/"}, ok, kept},
      {{"('a')"}, conversion, 0},
      {{"((1"}, syntax, 0},
      {{"( )"}, syntax, 0},
      {{"(2*5"}, syntax, 0},
      {{"("}, end_of_input, 0},
  });
}

TEST(LevelReply, BlankLinesAndTheEndOfInput) {
  check_level({
      {{"", " ", "\t \t", "7"}, ok, 7},
      {{}, end_of_input, 0},
      {{""}, end_of_input, 0},
      {{"  \t"}, end_of_input, 0},
  });
}

// ---------------------------------------------------------------------------
// Quoted text: its length limit and its end.

TEST(QuotedText, LengthLimitAndEnd) {
  const std::string a2047(2047, 'a'), a2048(2048, 'a'), a2049(2049, 'a'), a2050(2050, 'a');
  check_level({
      {{"'" + a2049 + "'"}, conversion, 0},
      {{"'" + a2050 + "'"}, syntax, 0},
      {{"'" + a2047 + "''" + "'"}, conversion, 0},   // a doubled mark is one character
      {{"'" + a2048 + "''''" + "'"}, syntax, 0},
      {{"'" + std::string(1000, 'a'), std::string(1049, 'b') + "'"}, conversion, 0},
      {{"'" + std::string(1000, 'a'), std::string(1050, 'b') + "'"}, syntax, 0},
      {{"'" + a2050}, syntax, 0},  // too long before the input ends
      {{"'abc", "", "def' 5"}, conversion, 0},
      {{"'a\"b'"}, conversion, 0},
      {{"\"it's\""}, conversion, 0},
      {{"'abc"}, end_of_input, 0},
      {{"\"abc'"}, end_of_input, 0},
      {{"'abc''"}, end_of_input, 0},
  });
}

// ---------------------------------------------------------------------------
// The final reply: a 64-bit real target.

struct FinalCase {
  std::vector<std::string> lines;
  msg::Number failure;
  double value;  // when there is no failure; compared bit for bit
};

constexpr double kept_real = 424242.5;

void check_final(const std::vector<FinalCase>& cases) {
  for (const FinalCase& c : cases) {
    SCOPED_TRACE(shown(c.lines));
    Lines source(c.lines);
    double target = kept_real;
    EXPECT_EQ(textio::read_real_reply(source, target), c.failure);
    const double expected = c.failure == ok ? c.value : kept_real;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(target), std::bit_cast<std::uint64_t>(expected))
        << "got " << target << ", expected " << expected;
    EXPECT_LE(source.fetches_past_end(), 1);
  }
}

TEST(FinalReply, OutcomesOfTypicalReplies) {
  check_final({
      {{"0"}, ok, 0.0},
      {{"1.5"}, ok, 1.5},
      {{"-2e3"}, ok, -2000.0},
      {{"7 followed by any text"}, ok, 7.0},
      {{"t"}, ok, -1.0},
      {{"true"}, ok, -1.0},
      {{"fin"}, ok, 0.0},
      {{".F"}, ok, 0.0},
      {{","}, ok, kept_real},
      {{"/"}, ok, kept_real},
      {{"3*"}, ok, kept_real},
      {{"", " \t ", "0"}, ok, 0.0},
      {{"q"}, syntax, 0},
      {{"y"}, syntax, 0},
      {{"n"}, syntax, 0},
      {{"x"}, syntax, 0},
      {{"!"}, syntax, 0},
      {{"?"}, syntax, 0},
      {{"1abc"}, syntax, 0},
      {{"-"}, syntax, 0},
      {{"."}, syntax, 0},
      {{")"}, syntax, 0},
      {{"'yes'"}, conversion, 0},
      {{"1e400"}, conversion, 0},
      {{}, end_of_input, 0},
  });
}

TEST(FinalReply, MantissaAndExponentForms) {
  check_final({
      {{"5-3"}, ok, 0.005},
      {{"5+3"}, ok, 5000.0},
      {{"5.-3"}, ok, 0.005},
      {{"5e"}, ok, 5.0},
      {{"5.e-1"}, ok, 0.5},
      {{"1D2"}, ok, 100.0},
      {{"1d+2"}, ok, 100.0},
      {{"1q-2"}, ok, 0.01},
      {{"1Q2"}, ok, 100.0},
      {{"1E2"}, ok, 100.0},
      {{".5"}, ok, 0.5},
      {{"-.5"}, ok, -0.5},
      {{"5."}, ok, 5.0},
      {{"+3"}, ok, 3.0},
      {{"-0"}, ok, -0.0},
      {{"000000123.4500"}, ok, 123.45},
      {{"0.1"}, ok, 0.1},
      {{"1-2-3"}, conversion, 0},
      {{"1e2.5"}, conversion, 0},
      {{"1e2-3"}, conversion, 0},
      {{"5-3e2"}, conversion, 0},
      {{".-5"}, conversion, 0},  // an exponent without a mantissa digit
  });
}

TEST(FinalReply, NearestRealAtTheEdgesOfTheRange) {
  const double min_subnormal = std::numeric_limits<double>::denorm_min();
  const double largest = std::numeric_limits<double>::max();
  check_final({
      {{"4.9406564584124654e-324"}, ok, min_subnormal},
      {{"2.4703282292062328e-324"}, ok, min_subnormal},  // just above half of it
      {{"2.4703282292062327e-324"}, ok, 0.0},            // just below half of it
      {{"-1e-400"}, ok, -0.0},
      {{"1e-400"}, ok, 0.0},
      {{"2.2250738585072011e-308"}, ok, 2.2250738585072009e-308},  // subnormal
      {{"2.2250738585072014e-308"}, ok, std::numeric_limits<double>::min()},
      {{"1.7976931348623157e308"}, ok, largest},
      {{"1.7976931348623158e308"}, ok, largest},  // rounds down to it
      {{"-1.7976931348623157e308"}, ok, -largest},
      {{"1.7976931348623159e308"}, conversion, 0},
      {{"-1e400"}, conversion, 0},
      {{"9007199254740993"}, ok, 9007199254740992.0},  // a tie goes to even
      {{"9007199254740995"}, ok, 9007199254740996.0},
      {{"9007199254740993." + std::string(900, '0') + "1"}, ok, 9007199254740994.0},
      {{"0." + std::string(500, '0') + "1e400"}, ok, 1e-101},
      {{"1" + std::string(500, '0') + "e-400"}, ok, 1e100},
      {{"1e99999999999999999999999999"}, conversion, 0},
      {{"1e-99999999999999999999999999"}, ok, 0.0},
      {{"0e99999999999999999999999999"}, ok, 0.0},
      {{"0." + std::string(3000, '0') + "1e3000"}, ok, 0.1},
  });
}

TEST(FinalReply, ParenthesisedPairNeedsItsWholeShape) {
  check_final({
      {{"(1.5, 2)"}, ok, 1.5},
      {{"( -2.5 ,\t+3.25E2 )"}, ok, -2.5},
      {{"(1,2e3)"}, ok, 1.0},
      {{"(1,2.5D3) more"}, ok, 1.0},
      {{"(1", ",", "", "2", ")"}, ok, 1.0},
      {{"2*(1,2)"}, ok, 1.0},
      {{"(T, x"}, ok, -1.0},
      {{"(,"}, ok, kept_real},
      {{"(1 2)"}, syntax, 0},
      {{"(1,)"}, syntax, 0},
      {{"(1)"}, syntax, 0},
      {{"(1/2)"}, syntax, 0},
      {{"(1,2e-3)"}, syntax, 0},
      {{"(1,.5)"}, syntax, 0},
      {{"(1,2.)"}, syntax, 0},
      {{"(1,2x)"}, syntax, 0},
      {{"((1,2),3)"}, syntax, 0},
      {{"(1e400, x)"}, syntax, 0},
      {{"(1e400, 2)"}, conversion, 0},
      {{"(1"}, end_of_input, 0},
      {{"(1,2"}, end_of_input, 0},
      {{"(1,", " "}, end_of_input, 0},
  });
}

// ---------------------------------------------------------------------------
// What a read takes from its source.

TEST(ReplyLines, EachReadStartsOnAFreshLine) {
  Lines both({"3 4", "9"});
  std::int32_t level = 0;
  double final_reply = 0;
  EXPECT_EQ(textio::read_integer_reply(both, level), ok);
  EXPECT_EQ(textio::read_real_reply(both, final_reply), ok);
  EXPECT_EQ(level, 3);
  EXPECT_EQ(final_reply, 9.0);

  Lines one({"3 4"});
  EXPECT_EQ(textio::read_integer_reply(one, level), ok);
  EXPECT_EQ(textio::read_real_reply(one, final_reply), end_of_input);
}

TEST(ReplyLines, AValueEndsTheReadWithoutLookingFurther) {
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{"5", "x"}, {"(5", "x"}, {"'a'", "x"}, {",", "x"}}) {
    SCOPED_TRACE(shown(lines));
    Lines source(lines);
    std::int32_t level = 0;
    textio::read_integer_reply(source, level);
    EXPECT_EQ(source.used(), 1u);
  }
  Lines pair({"(5", ",2)", "x"});
  double final_reply = 0;
  EXPECT_EQ(textio::read_real_reply(pair, final_reply), ok);
  EXPECT_EQ(pair.used(), 2u);
}

TEST(ReplyLines, FailureOfTheSourceIsPassedOn) {
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{}, {" "}, {"'abc"}, {"("}, {"(1,"}}) {
    SCOPED_TRACE(shown(lines));
    Lines source(lines, msg::read_error);
    double final_reply = 0;
    EXPECT_EQ(textio::read_real_reply(source, final_reply), msg::read_error);
  }
}

}  // namespace
