/*
 * Turns a query into a checked setting or a one-line refusal. The text is first split into
 * key=value pieces, kept by key, and only then are the values examined, in a fixed order because
 * later checks lean on earlier ones: the program sets the range of intervals and whether the run
 * may vary, and the steps bound the step. The first failure ends the reading, so a refusal names
 * one problem. The run's end is held both as a double and as an integer fraction, and a sweep end
 * gets its time from sweep_end_fraction once the level is known.
 */
#include "plot/analysis/scheme_setting.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "boxwave_1d/sweep.h"
#include "plot/analysis/level_reply.h"
#include "plot/analysis/shown_text.h"
#include "textio/number_layout.h"

namespace analysis {
namespace {

// The order must match enum Key: read_setting stores a value under the index found here and
// fetches it by the enum's name.
constexpr std::array<std::string_view, 7> KEYS = {"program", "level", "run", "steps", "intervals", "scheme", "step"};
enum Key { PROGRAM, LEVEL, RUN, STEPS, INTERVALS, SCHEME, STEP };

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits alone, no sign: the value, or empty where not a whole number up to
// 10¹².
std::optional<std::int64_t> whole_number(std::string_view text) {
  // Twelve digits at most keep the value below 10¹², so the sum cannot overflow. Leading zeros
  // count towards the twelve.
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

struct Decimal {
  std::int64_t numerator, denominator;
};

// d[.d…] with at most RUN_DIGITS after the point, as an exact fraction.
std::optional<Decimal> decimal(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view part = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // Digits are needed on both sides of a point, so ".5" and "5." are refused. Three digits before
  // it and nine after keep the numerator below 10¹².
  if (whole.empty() || whole.size() > 3 || part.size() > RUN_DIGITS ||
      (point != std::string_view::npos && part.empty()))
    return std::nullopt;
  std::int64_t numerator = 0, denominator = 1;
  for (const char c : whole) {
    if (!is_digit(c)) return std::nullopt;
    numerator = numerator * 10 + (c - '0');
  }
  for (const char c : part) {
    if (!is_digit(c)) return std::nullopt;
    numerator = numerator * 10 + (c - '0');
    denominator *= 10;
  }
  // Lowest terms: "1.05" arrives as 105/100, the common divisor is 5, and 21/20 is returned.
  const std::int64_t common = std::gcd(numerator, denominator);
  if (common > 1) numerator /= common, denominator /= common;
  return Decimal{numerator, denominator};
}

std::string refused(std::string_view key, std::string_view value, std::string_view wanted) {
  return "the " + std::string(key) + " " + shown(value) + " is refused: " + std::string(wanted);
}

}  // namespace

// Level, run and step do not enter: they choose what is looked at, not how it is computed.
bool SchemeSetting::programs() const {
  return steps == boxwave_1d::REFERENCE_STEPS && scheme == Scheme::euler &&
         intervals == (program == 1 ? boxwave_1d::REFERENCE_INTERVALS : 10);
}

// The names are the ones read_setting accepts, so a name written out can go back into a query.
const char* scheme_name(Scheme scheme) {
  switch (scheme) {
    case Scheme::euler:
      return "euler";
    case Scheme::crank_nicolson:
      return "crank-nicolson";
    case Scheme::exact:
      break;
  }
  return "exact";
}

// The end is reached by j calls of next_end, not as (2j + 1)/20, so that any rounding gathered on
// the way is kept. Writing it to a field and reading it back then leaves only the digits a record
// holds.
double sweep_end_fraction(std::int32_t level, int j) {
  const double PERIOD = boxwave_1d::quantities_of(level, boxwave_1d::PI_OF_PROGRAM, 1.0).PERIOD;
  double TEND = boxwave_1d::first_end(PERIOD);
  for (int run = 0; run < j; ++run) TEND = boxwave_1d::next_end(PERIOD, TEND);
  // One char beyond the widest field, all zero at first, so that strtod finds an end to the text.
  char field[textio::max_field_width + 1] = {};
  textio::format_field(textio::value_of(TEND / PERIOD), field);
  return std::strtod(field, nullptr);
}

SettingReading read_setting(std::string_view query) {
  // The length is checked before anything else and counts a leading '?'.
  if (query.size() > QUERY_LIMIT)
    return {std::nullopt, "the query is " + std::to_string(query.size()) + " bytes long, more than the " +
                              std::to_string(QUERY_LIMIT) + " a setting takes"};
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  // Views into the query, empty for a key not given, which differs from a key given with an empty
  // value.
  std::array<std::optional<std::string_view>, KEYS.size()> given;
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view piece = query.substr(0, end);
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    // Empty pieces are skipped, so a doubled or trailing '&' does no harm.
    if (piece.empty()) continue;
    const std::size_t equals = piece.find('=');
    // Without '=' the whole piece is the key, so a bare "level" is recognised here and refused
    // below for having no value, while an unknown word is refused as a key.
    const std::string_view key = piece.substr(0, equals);
    std::size_t which = 0;
    while (which < KEYS.size() && KEYS[which] != key) ++which;
    if (which == KEYS.size())
      return {std::nullopt, "the key " + shown(key) +
                                " is not one of program, level, run, steps, intervals, scheme and step"};
    if (equals == std::string_view::npos) return {std::nullopt, "the key " + std::string(key) + " has no value"};
    if (given[which]) return {std::nullopt, "the key " + std::string(key) + " is given twice"};
    // Only the first '=' divides: "run=1=2" has the value "1=2", which the check of the run
    // refuses. Nothing is decoded, so a %-escape stays as written.
    given[which] = piece.substr(equals + 1);
  }

  SchemeSetting setting;
  if (given[PROGRAM]) {
    if (*given[PROGRAM] != "1" && *given[PROGRAM] != "2")
      return {std::nullopt, refused("program", *given[PROGRAM], "1 (boxwave_1d) or 2 (boxwave_2d)")};
    setting.program = *given[PROGRAM] == "1" ? 1 : 2;
  }
  const bool line = setting.program == 1;

  if (given[LEVEL]) {
    const std::string_view text = *given[LEVEL];
    // The minus is set aside only for the check of the digits; read_given_level gets the text with
    // its sign. "+1" and a lone "-" are refused.
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (!whole_number(digits))
      return {std::nullopt, refused("level", text, "a whole number, as the programs read a level")};
    const GivenLevel level = read_given_level(text);
    if (!level.level) return {std::nullopt, level.refusal};
    setting.level = *level.level;
  }

  if (given[STEPS]) {
    const auto steps = whole_number(*given[STEPS]);
    if (!steps || *steps < 1 || *steps > MOST_STEPS)
      return {std::nullopt, refused("steps", *given[STEPS], "a whole number of steps from 1 to 10000000")};
    setting.steps = *steps;
  }
  // The default step is the last one of this setting, not the struct's 90000: steps=1000 alone
  // looks at step 1000.
  setting.step = setting.steps;
  if (given[STEP]) {
    const auto step = whole_number(*given[STEP]);
    if (!step || *step > setting.steps)
      return {std::nullopt, refused("step", *given[STEP],
                                    "a whole number from 0 to the steps, " + std::to_string(setting.steps))};
    setting.step = *step;
  }

  // The struct's default of 20 suits boxwave_1d only, so the default is set again by program.
  setting.intervals = line ? boxwave_1d::REFERENCE_INTERVALS : 10;
  if (given[INTERVALS]) {
    const auto intervals = whole_number(*given[INTERVALS]);
    // An even number puts a node at x = 1/2, which the sweep's document reads at index N/2; 21
    // intervals would put node 10 at 10/21.
    const bool fits = intervals && (line ? *intervals >= 10 && *intervals <= 200 && *intervals % 2 == 0
                                         : *intervals >= 5 && *intervals <= 50);
    if (!fits)
      return {std::nullopt, refused("intervals", *given[INTERVALS],
                                    line ? "an even number from 10 to 200 in boxwave_1d"
                                         : "a whole number from 5 to 50 in boxwave_2d")};
    setting.intervals = static_cast<int>(*intervals);
  }

  if (given[SCHEME]) {
    const std::string_view name = *given[SCHEME];
    if (name == "euler")
      setting.scheme = Scheme::euler;
    else if (name == "crank-nicolson")
      setting.scheme = Scheme::crank_nicolson;
    else if (name == "exact")
      setting.scheme = Scheme::exact;
    else
      return {std::nullopt, refused("scheme", name, "euler, crank-nicolson or exact")};
  }

  if (!line) {
    // boxwave_2d runs one period.
    if (given[RUN] && *given[RUN] != "1")
      return {std::nullopt, refused("run", *given[RUN], "boxwave_2d runs one period, run=1")};
    // Returning here keeps boxwave_2d out of the sweep-end match below.
    setting.run = setting.run_fraction = 1;
    setting.run_numerator = setting.run_denominator = 1;
    return {setting, ""};
  }
  if (given[RUN]) {
    const auto run = decimal(*given[RUN]);
    // The bound is checked in integers, so no rounding blurs it: 2.000000001 is
    // 2000000001/1000000000 and is refused, as 2000000001 exceeds 2000000000.
    const bool fits = run && run->numerator > 0 && run->numerator <= 2 * run->denominator;
    if (!fits)
      return {std::nullopt, refused("run", *given[RUN],
                                    "the run's end t/T, a decimal number above 0 and up to 2 (a sweep end "
                                    "0.05, 0.15, …, 1.05, or any other)")};
    setting.run_numerator = run->numerator;
    setting.run_denominator = run->denominator;
    setting.run = static_cast<double>(run->numerator) / static_cast<double>(run->denominator);
    setting.run_fraction = setting.run;
  }
  // A sweep end is the program's own run: its time as the program made it.
  const double twentieths = setting.run * 20;
  const double odd = std::nearbyint(twentieths);
  // The sweep ends are the odd twentieths up to 21. 1.05 gives 21 and, halved in integers, j = 10;
  // 0.1 gives 2 and 1.15 gives 23, and both stay as given. This also runs when no run was given,
  // so the default 1.05 gets the time of the chosen level.
  if (std::abs(twentieths - odd) < 1e-6 && static_cast<std::int64_t>(odd) % 2 == 1 && odd <= 21) {
    setting.run_numerator = static_cast<std::int64_t>(odd);
    setting.run_denominator = 20;
    setting.run_fraction = sweep_end_fraction(setting.level, static_cast<int>(odd) / 2);
  }
  return {setting, ""};
}

}  // namespace analysis
