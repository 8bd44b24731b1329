/*
 * Turns the bytes of a result file into records of numbers, or into a sentence saying why they are
 * refused. read_result calls read, which splits and measures the lines, picks 1D or 2D from their
 * width, reads three fixed-width fields per line and checks the order of the nodes. The first step
 * that fails sets the Refusal and returns false, and the later ones do not run. A cut last line or
 * LF line ends alone lead to notes, not to a refusal. The reading's lines are views into the
 * caller's bytes, which must outlive it.
 */
#include "plot/analysis/result_reading.h"

#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <limits>

#include "plot/analysis/shown_text.h"

namespace analysis {
namespace {

// The sums of the field widths in the layouts below: 24 + 24 + 15 = 63 and 12 + 12 + 15 = 39. They
// must change together.
constexpr std::size_t WIDTH_1D = 63, WIDTH_2D = 39;

// Why the file is refused, once a step has refused it (the module is built
// without exceptions: each step returns false after setting it).
struct Refusal {
  std::string why;
  // Returning false lets a step refuse and leave in one return statement.
  bool operator()(std::string text) {
    why = std::move(text);
    return false;
  }
};

const std::string LF_NOTE =
    "its lines end with LF alone, not with CR LF as the programs write them; read as the same records";

std::string number_text(std::size_t n) { return std::to_string(n); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The field kinds of a record, each checked against the text the programs
// write for it.
struct FieldKind {
  std::size_t width;
  int digits;           // significant digits in fixed form (0: integer)
  int exponent_digits;  // in exponent form
};

constexpr FieldKind INT32{12, 0, 0}, REAL32{15, 7, 2}, REAL64{24, 15, 3};

// The text has been checked to be a number of at most 24 characters.
double parsed(std::string_view text) {
  // strtod needs a terminated string, which a view into the file is not; the zero fill and the
  // size less one keep a null at the end.
  char copy[32] = {};
  text.copy(copy, sizeof copy - 1);
  return std::strtod(copy, nullptr);
}

// Blanks, then an optional minus sign: the rest, and whether a sign was there.
std::string_view after_blanks(std::string_view text, bool& ok) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  // A field must start with a blank even at its widest, so a number that fills its field is
  // refused.
  ok = at > 0;
  return text.substr(at);
}

std::optional<double> read_integer(std::string_view text) {
  bool ok;
  std::string_view rest = after_blanks(text, ok);
  if (!ok) return std::nullopt;
  if (!rest.empty() && rest.front() == '-') rest.remove_prefix(1);
  if (rest.empty()) return std::nullopt;
  for (const char c : rest)
    if (!is_digit(c)) return std::nullopt;
  // At most 11 characters follow the blank, an integer that a double holds exactly.
  return parsed(trimmed(text));
}

// " +-?d+.d* " with exponent_digits + 2 blanks at the end and `digits`
// significant digits; or " +-?d.d{digits}E[+-]d{exponent_digits}"; or a
// blank, NaN, Infinity or -Infinity, blanks.
std::optional<double> read_real(std::string_view text, const FieldKind& kind) {
  if (text.size() > 1 && text[0] == ' ') {
    const std::string_view word = trimmed(text);
    // The word must follow exactly one blank. A right-aligned NaN falls through and is refused
    // below for having no digit before a period.
    if (text.substr(1, word.size()) == word) {
      if (word == "NaN") return std::numeric_limits<double>::quiet_NaN();
      if (word == "Infinity") return std::numeric_limits<double>::infinity();
      if (word == "-Infinity") return -std::numeric_limits<double>::infinity();
    }
  }
  bool ok;
  std::string_view rest = after_blanks(text, ok);
  if (!ok) return std::nullopt;
  if (!rest.empty() && rest.front() == '-') rest.remove_prefix(1);
  std::size_t whole = 0;
  while (whole < rest.size() && is_digit(rest[whole])) ++whole;
  if (whole == 0 || whole >= rest.size() || rest[whole] != '.') return std::nullopt;
  std::size_t fraction = 0;
  while (whole + 1 + fraction < rest.size() && is_digit(rest[whole + 1 + fraction])) ++fraction;
  const std::string_view tail = rest.substr(whole + 1 + fraction);
  const auto padding = static_cast<std::size_t>(kind.exponent_digits + 2);
  if (tail.size() == padding && tail.find_first_not_of(' ') == std::string_view::npos) {
    // A lone 0 before the period is not a significant digit. For REAL32, 0.5000000 counts 1 + 7 -
    // 1 = 7 and 12.34567 counts 2 + 5 = 7, while 0.500000 counts 6 and is refused.
    const bool zero_before = whole == 1 && rest[0] == '0';
    if (static_cast<int>(whole + fraction) - (zero_before ? 1 : 0) == kind.digits) return parsed(trimmed(text));
    return std::nullopt;
  }
  // The exponent form: one digit before the period.
  const auto digits = static_cast<std::size_t>(kind.digits);
  const auto exponent = static_cast<std::size_t>(kind.exponent_digits);
  // Here the fraction alone must have all of kind.digits: for REAL32, 1.2345678E-02 has 7 after
  // the period. The size test has to come before tail[0] and tail[1] are read.
  if (whole != 1 || fraction != digits || tail.size() != 2 + exponent || tail[0] != 'E' ||
      (tail[1] != '+' && tail[1] != '-'))
    return std::nullopt;
  for (const char c : tail.substr(2))
    if (!is_digit(c)) return std::nullopt;
  return parsed(trimmed(text));
}

std::optional<double> read_field(std::string_view text, const FieldKind& kind) {
  return kind.digits == 0 ? read_integer(text) : read_real(text, kind);
}

struct Lines {
  std::vector<std::string_view> lines;
  std::size_t width;
  std::vector<std::string> notes;
};

std::vector<std::string_view> split(std::string_view text, std::string_view end) {
  std::vector<std::string_view> parts;
  // A text that ends with a line end yields an empty last part, so the last part is what follows
  // the last line end, and there is at least one part even without any.
  while (true) {
    const std::size_t at = text.find(end);
    if (at == std::string_view::npos) break;
    parts.push_back(text.substr(0, at));
    text.remove_prefix(at + end.size());
  }
  parts.push_back(text);
  return parts;
}

std::string cut_note(std::string_view cut, std::string_view cut_text, std::size_t width, const char* end) {
  const std::string w = number_text(width);
  // cut still has its CR where cut_text does not, which tells a line cut between CR and LF from
  // one cut just before the CR.
  if (cut_text.size() < width)
    return "the last line is cut at " + number_text(cut_text.size()) + " of " + w + " characters, without " + end +
           ", and is left out";
  if (!cut.empty() && cut.back() == '\r')
    return "the last line has all " + w + " characters and a CR but no LF, and is left out";
  return "the last line has all " + w + " characters but no " + end + " at its end, and is left out";
}

// A file ends with its last record: empty lines after it are refused with
// what to do about them.
bool no_trailing_empty(const std::vector<std::string_view>& lines, std::string_view cut, Refusal& refuse) {
  std::size_t empty = 0;
  while (empty < lines.size() && lines[lines.size() - 1 - empty].empty()) ++empty;
  // Empty lines followed by a cut line are not at the end, and a file of nothing but empty lines
  // is left to the width check, which refuses its width of 0.
  if (!cut.empty() || empty == 0 || empty == lines.size()) return true;
  // Lines count from 1: of 233 lines with 2 empty ones at the end, the first empty one is 233 - 2
  // + 1 = 232.
  const std::string first = number_text(lines.size() - empty + 1);
  if (empty == 1)
    return refuse("not a result file: it ends with an empty line (line " + first +
                  "), which the programs never write: delete that line");
  return refuse("not a result file: it ends with " + number_text(empty) + " empty lines (from line " + first +
                "), which the programs never write: delete them");
}

// The whole lines of the file without their line ends, their width and the
// notes.  The lines end with CR LF as written, or all with LF alone as an
// editor or a checkout may leave them: the first line end says which, and
// every other must be the same.
bool split_lines(std::string_view text, Lines& out, Refusal& refuse) {
  if (text.empty()) return refuse("the file is empty");
  // Tested before the ASCII check, which would refuse the same bytes without telling what to do
  // about them.
  if (text.substr(0, 3) == "\xef\xbb\xbf")
    return refuse("not a result file: it begins with a byte-order mark, which the programs never write: "
                  "save it again as plain text without one");
  for (const char c : text)
    if (static_cast<unsigned char>(c) > 127) return refuse("not a result file: it holds bytes that are not ASCII text");
  const std::size_t first_end = text.find('\n');
  // Position 0 is tested first, as no character stands before it. A file without any line feed
  // counts as CR LF.
  const bool lf_alone = first_end != std::string_view::npos && (first_end == 0 || text[first_end - 1] != '\r');
  const char* end = lf_alone ? "LF" : "CR LF";
  out.lines = split(text, lf_alone ? "\n" : "\r\n");
  const std::string_view cut = out.lines.back();  // what follows the last line end: nothing in a whole file
  out.lines.pop_back();
  // A cut between the CR and the LF of the last line leaves its CR.
  std::string_view cut_text = cut;
  if (!lf_alone && !cut.empty() && cut.back() == '\r') cut_text.remove_suffix(1);
  // The split has used up the line ends of the chosen kind, so a CR or LF still inside a line
  // belongs to another kind. The loop goes one past the whole lines to take in the cut text too.
  for (std::size_t number = 1; number <= out.lines.size() + 1; ++number) {
    const std::string_view line = number <= out.lines.size() ? out.lines[number - 1] : cut_text;
    if (line.find_first_of("\r\n") == std::string_view::npos) continue;
    if (lf_alone)
      return refuse("not a result file: line " + number_text(number) +
                    " does not end with LF alone as line 1 does (mixed line ends)");
    return refuse("not a result file: line " + number_text(number) + " does not end with CR LF");
  }
  if (!no_trailing_empty(out.lines, cut, refuse)) return false;
  out.width = (out.lines.empty() ? cut_text : out.lines[0]).size();
  // With no whole line, a width up to 63 passes here, since a cut line does not show its full
  // width; the next test refuses it for want of a whole record.
  if (out.width != WIDTH_1D && out.width != WIDTH_2D && (!out.lines.empty() || out.width > WIDTH_1D))
    return refuse("not a result file: line 1 is " + number_text(out.width) +
                  " characters wide, not 63 (1D sweep) or 39 (2D grid)");
  if (out.lines.empty())
    return refuse("no whole record: the only line is cut at " + number_text(cut_text.size()) +
                  " characters, without " + end);
  for (std::size_t number = 1; number <= out.lines.size(); ++number)
    if (out.lines[number - 1].size() != out.width)
      return refuse("not a result file: line " + number_text(number) + " is " +
                    number_text(out.lines[number - 1].size()) + " characters wide where line 1 has " +
                    number_text(out.width));
  if (lf_alone) out.notes.push_back(LF_NOTE);
  // A last line without its line end is left out even at full width. A longer one cannot be a cut
  // record, so it refuses the file.
  if (!cut.empty()) {
    if (cut_text.size() > out.width)
      return refuse("not a result file: line " + number_text(out.lines.size() + 1) + " is " +
                    number_text(cut_text.size()) + " characters wide where line 1 has " + number_text(out.width));
    out.notes.push_back(cut_note(cut, cut_text, out.width, end));
  }
  return true;
}

struct Layout {
  const char* names[3];
  FieldKind kinds[3];
};

constexpr Layout SWEEP_LAYOUT{{"t/T", "x", "density"}, {REAL64, REAL64, REAL32}};
constexpr Layout GRID_LAYOUT{{"i", "j", "Re psi"}, {INT32, INT32, REAL32}};

std::string integer_text(double value) { return std::to_string(static_cast<std::int64_t>(value)); }

// The nodes in the order the program writes them: so x is node/20 in [0, 1].
bool check_sweep(const Reading& reading, Refusal& refuse) {
  std::string_view run_time;
  for (std::size_t index = 0; index < reading.lines.size(); ++index) {
    const std::size_t node = index % NODES_1D;
    const std::string_view time = reading.lines[index].substr(0, 24);
    const std::string line = number_text(index + 1);
    if (node == 0) run_time = time;
    // Compared as text, so a run whose t/T is NaN agrees with itself, which the numbers would not.
    if (time != run_time)
      return refuse("line " + line + ": t/T " + std::string(trimmed(time)) + " differs from " +
                    std::string(trimmed(run_time)) + " of the run's first record");
    // Exact comparison works because both sides round to the nearest double: 0.350000000000000 as
    // read and 7/20 as divided are the same number.
    if (reading.records[index][1] != static_cast<double>(node) / 20)
      return refuse("line " + line + ": x = " + std::string(trimmed(reading.lines[index].substr(24, 24))) +
                    " where node " + number_text(node) + " of a run lies at " + number_text(node) + "/20");
  }
  return true;
}

bool check_grid(const Reading& reading, Refusal& refuse) {
  for (std::size_t index = 0; index < reading.records.size(); ++index) {
    const double i = reading.records[index][0], j = reading.records[index][1];
    // j runs fastest: with 11 nodes a side, index 25 is node (2, 3).
    const std::size_t a = index / NODES_2D, b = index % NODES_2D;
    if (i != static_cast<double>(a) || j != static_cast<double>(b))
      return refuse("line " + number_text(index + 1) + ": node (" + integer_text(i) + ", " + integer_text(j) +
                    ") where (" + number_text(a) + ", " + number_text(b) + ") belongs");
  }
  return true;
}

bool read(std::string_view bytes, Reading& reading, Refusal& refuse) {
  if (bytes.size() > READ_LIMIT) return refuse(TOO_LARGE);
  Lines lines;
  if (!split_lines(bytes, lines, refuse)) return false;
  // split_lines lets just the two widths through, so a width other than 63 is 39 here.
  reading.kind = lines.width == WIDTH_1D ? Kind::sweep : Kind::grid;
  reading.lines = std::move(lines.lines);
  reading.notes = std::move(lines.notes);
  const Layout& layout = reading.kind == Kind::sweep ? SWEEP_LAYOUT : GRID_LAYOUT;
  for (std::size_t number = 1; number <= reading.lines.size(); ++number) {
    std::array<double, 3> record{};
    std::size_t start = 0;
    for (std::size_t f = 0; f < 3; ++f) {
      const std::string_view text = reading.lines[number - 1].substr(start, layout.kinds[f].width);
      const std::optional<double> value = read_field(text, layout.kinds[f]);
      // A NaN or infinity written in the programs' form is a value and passes.
      if (!value)
        return refuse("line " + number_text(number) + ": " + layout.names[f] + " field " + shown(trimmed(text)) +
                      " is not a number as the programs write it");
      record[f] = *value;
      start += layout.kinds[f].width;
    }
    reading.records.push_back(record);
  }
  // Just an excess of records is refused here; a file with fewer is still read, as one cut short.
  if (static_cast<int>(reading.records.size()) > reading.full())
    return refuse(number_text(reading.records.size()) + " records; a " + kind_name(reading.kind) + " has " +
                  number_text(static_cast<std::size_t>(reading.full())) +
                  (reading.kind == Kind::sweep ? " (11 runs of 21 nodes)" : " (11 x 11 nodes)"));
  return reading.kind == Kind::sweep ? check_sweep(reading, refuse) : check_grid(reading, refuse);
}

}  // namespace

const char* kind_name(Kind kind) { return kind == Kind::sweep ? "1D sweep" : "2D grid"; }
const char* program_name(Kind kind) { return kind == Kind::sweep ? "boxwave_1d" : "boxwave_2d"; }

ReadOutcome read_result(std::string_view bytes) {
  Reading reading{};
  Refusal refuse;
  // A refused reading may be partly filled, so it is dropped and the reason alone goes back.
  if (!read(bytes, reading, refuse)) return {std::nullopt, std::move(refuse.why)};
  return {std::move(reading), {}};
}

}  // namespace analysis
