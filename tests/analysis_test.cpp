// The analysis engine against its table of cases (plot/analysis/cases.json),
// which the plot command's and the viewer page's tests hold the views to as
// well; and the numbers of its document against the references themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "boxwave_1d/references.h"
#include "boxwave_2d/references.h"
#include "plot/analysis/document.h"
#include "plot/analysis/program_runs.h"
#include "plot/analysis/result_reading.h"
#include "tests/support/golden.h"
#include "tests/support/json_value.h"

namespace {

using test_support::Json;

// Turns each row of a shared case table into file bytes, runs the analysis on them and compares
// the resulting document with what the row expects. A row's file recipe goes through content(),
// which builds on split_lines() and with_line_ends(), and then through analysed(), which parses
// the engine's JSON. The later tests skip the table: they edit golden files or computed runs with
// the same line helpers and check exact numbers, refusals and null entries. The sweep edits rest
// on runs of 21 lines and columns 24 characters wide.
Json table() {
  return test_support::parse_json(test_support::read_file(BOXWAVE_ANALYSIS_CASES))["cases"];
}

// Returns just the lines closed by CR LF, without their ends. Bytes after the last CR LF are
// dropped and a lone LF stays inside its line: "a\r\nb\r\nc" gives "a" and "b".
std::vector<std::string> split_lines(const std::string& data) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = data.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(data.substr(from, at - from));
  return lines;
}

// Puts the end after the last line too, so it undoes split_lines() exactly for data that finishes
// with CR LF.
std::string with_line_ends(const std::vector<std::string>& lines, const std::string& end) {
  std::string out;
  for (const std::string& line : lines) out += line + end;
  return out;
}

// The bytes of a case's file, made as plot/tests/cases.py makes them.
std::string content(const Json& recipe) {
  // The first source key found supplies the bytes. The edits then run in a fixed order, whatever
  // their order in the recipe, and each works on the result of those before it.
  std::string data;
  if (recipe.has("golden"))
    data = test_support::golden(recipe["golden"].string == "1d" ? "boxwave_1d" : "boxwave_2d");
  else if (recipe.has("level"))
    data = analysis::program_run(analysis::Kind::grid, recipe["level"].integer());
  else if (recipe.has("level_1d"))
    data = analysis::program_run(analysis::Kind::sweep, recipe["level_1d"].integer());
  else if (recipe.has("hex"))
    for (std::size_t k = 0; k < recipe["hex"].string.size(); k += 2)
      data += static_cast<char>(std::stoi(recipe["hex"].string.substr(k, 2), nullptr, 16));
  else
    data = recipe["text"].string;
  const std::vector<std::string> lines = split_lines(data);
  // Rebuilding from lines loses an unterminated tail, so data without a line edit bypasses this
  // block and keeps its bytes as they are.
  if (recipe.has("lines") || recipe.has("set") || recipe.has("patch") || recipe.has("swap") || recipe.has("cut") ||
      recipe.has("times")) {
    const std::size_t first = recipe.has("lines") ? static_cast<std::size_t>(recipe["lines"][0].integer()) : 0;
    const std::size_t end = recipe.has("lines") ? static_cast<std::size_t>(recipe["lines"][1].integer()) : lines.size();
    std::vector<std::string> kept(lines.begin() + static_cast<long>(first), lines.begin() + static_cast<long>(end));
    for (const auto& [run, text] : recipe["times"].object)
      for (std::size_t n = static_cast<std::size_t>(std::stoi(run)) * 21;
           n < std::min(kept.size(), static_cast<std::size_t>(std::stoi(run)) * 21 + 21); ++n)
        kept[n] = text.string + kept[n].substr(24);
    // Coming after the times, a whole line set here replaces any new time put into it.
    for (const auto& [number, text] : recipe["set"].object) kept[static_cast<std::size_t>(std::stoi(number))] = text.string;
    // Each patch is line, column and text. It overwrites as many bytes as the text has, so the
    // line keeps its length as long as the text fits inside it.
    for (const Json& patch : recipe["patch"].array)
      kept[static_cast<std::size_t>(patch[0].integer())].replace(static_cast<std::size_t>(patch[1].integer()),
                                                                 patch[2].string.size(), patch[2].string);
    // Swapping last means that the numbers used by set and patch refer to the order before the
    // swap.
    if (recipe.has("swap"))
      std::swap(kept[static_cast<std::size_t>(recipe["swap"][0].integer())],
                kept[static_cast<std::size_t>(recipe["swap"][1].integer())]);
    data = with_line_ends(kept, "\r\n");
    // Adds the start of the next source line, with no line end, to imitate a file broken off in
    // mid-record. The recipe's range must stop before the last line, or there is no line to cut.
    if (recipe.has("cut")) data += lines[end].substr(0, static_cast<std::size_t>(recipe["cut"].integer()));
  }
  if (recipe.has("repeat")) {
    // The copy keeps the growth linear: a repeat of 3 gives three copies, where appending data to
    // itself would give four.
    std::string once = data;
    for (int k = 1; k < recipe["repeat"].integer(); ++k) data += once;
  }
  // The key holds either a boolean, for the whole file, or a pair of line numbers, so its type is
  // tested before its value.
  if (recipe["lf"].type == Json::Type::boolean && recipe["lf"].boolean) {
    std::string out;
    // Drops a CR only where an LF follows, so a lone CR survives as content.
    for (std::size_t k = 0; k < data.size(); ++k)
      if (!(data[k] == '\r' && k + 1 < data.size() && data[k + 1] == '\n')) out += data[k];
    data = out;
  } else if (recipe.has("lf")) {
    const std::size_t first = static_cast<std::size_t>(recipe["lf"][0].integer());
    const std::size_t end = static_cast<std::size_t>(recipe["lf"][1].integer());
    std::string out;
    std::size_t from = 0, k = 0;
    for (std::size_t at; (at = data.find("\r\n", from)) != std::string::npos; from = at + 2, ++k)
      out += data.substr(from, at - from) + (first <= k && k < end ? "\n" : "\r\n");
    // Whatever follows the last CR LF is carried over, unlike in split_lines().
    data = out + data.substr(from);
  }
  // Appended after the line ends are settled, so these bytes keep their own.
  data += recipe["append"].string;
  if (recipe["bom"].boolean) data = "\xef\xbb\xbf" + data;
  // Comes last, so the count includes appended bytes. It must not exceed the size: the subtraction
  // is unsigned and would wrap to a huge length.
  data.resize(data.size() - static_cast<std::size_t>(recipe["drop_end"].integer()));
  return data;
}

// An absent level and an empty one are different inputs: only nullopt means that nothing was
// given.
Json analysed(const std::string& file, std::optional<std::string> given = std::nullopt) {
  return test_support::parse_json(analysis::analyse(file, given));
}

void expect_nullable_int(const Json& got, const Json& want, const std::string& what) {
  if (want.is_null())
    EXPECT_TRUE(got.is_null()) << what;
  else
    EXPECT_EQ(got.number, want.number) << what;
}

TEST(AnalysisCases, EachRowOfTheTable) {
  const Json cases = table();
  // An empty table would otherwise pass without checking anything.
  ASSERT_FALSE(cases.array.empty());
  for (const Json& row : cases.array) {
    SCOPED_TRACE(row["name"].string);
    const Json doc = row.has("given") ? analysed(content(row["file"]), row["given"].string)
                                      : analysed(content(row["file"]));
    if (row.has("refusal")) {
      EXPECT_EQ(doc["refusal"].string, row["refusal"].string);
      EXPECT_FALSE(doc.has("kind"));
      continue;
    }
    // A failure here leaves the whole test, so the rows after it are not run.
    ASSERT_TRUE(doc["refusal"].is_null()) << doc["refusal"].string;
    EXPECT_EQ(doc["kind"].string, row["kind"].string);
    EXPECT_EQ(doc["records"].integer(), row["records"].integer());
    // Compared as whole vectors, so the order and number of the notes matter as well as their
    // text.
    std::vector<std::string> notes, wanted;
    for (const Json& note : doc["notes"].array) notes.push_back(note.string);
    for (const Json& note : row["notes"].array) wanted.push_back(note.string);
    EXPECT_EQ(notes, wanted);
    const Json& level = doc["level"];
    expect_nullable_int(level["n"], row["level"], "level");
    if (row["level"].is_null())
      EXPECT_EQ(level["why"].string, row["why"].string);
    else
      EXPECT_EQ(level["how"].string, row["how"].string);
    // Without a given level, the level found in the file is the one explained. With one, the found
    // level is still checked above, but the given level decides what is explained.
    if (!row.has("given")) {
      EXPECT_TRUE(doc["given"].is_null());
      expect_nullable_int(doc["explained"], row["level"], "explained");
      continue;
    }
    expect_nullable_int(doc["given"]["n"], row["given_n"], "given level");
    if (row["given_n"].is_null()) {
      EXPECT_EQ(doc["given"]["refusal"].string, row["given_refusal"].string);
      // A refused level leaves nothing explained.
      EXPECT_TRUE(doc["explained"].is_null());
      EXPECT_TRUE(doc["references"].is_null());
    } else {
      EXPECT_EQ(doc["given"]["how"].string, row["given_how"].string);
      expect_nullable_int(doc["explained"], row["given_n"], "explained");
    }
  }
}

// A long reply is named by its start and its length: one line, of bounded size.
TEST(AnalysisGiven, LongReplyIsCutInTheRefusal) {
  const std::string reply(70000, '7');
  const Json doc = analysed(test_support::golden("boxwave_2d"), reply);
  const std::string refusal = doc["given"]["refusal"].string;
  EXPECT_NE(refusal.find("'7777777777777777777777777777777777777777'… (70000 bytes)"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("boxwave: severe (64)"), std::string::npos) << refusal;
  EXPECT_LT(refusal.size(), 300u);
}

// The numbers of the document are the references' own, to the last bit, and
// the split is their differences.
TEST(AnalysisNumbers, SweepRecordsBesideTheirReferences) {
  const Json doc = analysed(test_support::golden("boxwave_1d"));
  ASSERT_EQ(doc["explained"].integer(), 1);
  const Json& records = doc["references"]["records"];
  ASSERT_EQ(records["file"].array.size(), 231u);
  // With 21 nodes to a run, record 115 is node 10 of run 5, and record 230 is the last node of the
  // last of 11 runs.
  for (const std::size_t r : {0u, 10u, 115u, 230u}) {
    // The references take the time as the document reports it, so both sides start from the same
    // double and exact equality can hold.
    const double fraction = records["t_over_T"][r].number;
    const boxwave_1d::DensityReferences expected =
        boxwave_1d::SweepReferences(1, fraction).density(static_cast<int>(r % 21));
    EXPECT_EQ(records["euler"][r].number, expected.euler);
    EXPECT_EQ(records["grid"][r].number, expected.grid);
    EXPECT_EQ(records["time_step"][r].number, expected.euler - expected.grid);
    EXPECT_EQ(records["rounding"][r].number, records["file"][r].number - expected.euler);
    ASSERT_TRUE(expected.continuum.has_value());
    EXPECT_EQ(records["space"][r].number, expected.grid - *expected.continuum);
  }
  EXPECT_EQ(doc["references"]["norms"].array.size(), 11u);
  EXPECT_EQ(doc["references"]["modes"].array.size(), 11u);
  EXPECT_EQ(doc["references"]["curve"]["euler_norm"].array.size(), 111u);
  EXPECT_EQ(doc["study"]["predicted"].number, boxwave_1d::SweepReferences(1, records["t_over_T"][230].number).euler_norm());
}

TEST(AnalysisNumbers, GridRatiosAndStudy) {
  const Json doc = analysed(test_support::golden("boxwave_2d"));
  const boxwave_2d::GridReferences ratio = boxwave_2d::grid_references(1);
  const Json& grid = doc["references"]["grid"];
  EXPECT_EQ(grid["euler_ratio"].number, ratio.euler);
  EXPECT_EQ(grid["grid_ratio"].number, ratio.grid);
  EXPECT_EQ(doc["references"]["ratios"]["file_ratio"].array.size(), 81u);
  EXPECT_EQ(doc["study"]["measured"].number, grid["file_ratio_mean"].number);
  EXPECT_FALSE(doc["study"]["zero"].boolean);
  // Record 60 is the centre node (5, 5) of the 11 by 11 grid, since 5 * 11 + 5 = 60.
  EXPECT_EQ(doc["references"]["records"]["euler"][60].number, boxwave_2d::start_at(1, 5, 5) * ratio.euler);
}

// Values that are not finite stay in the document as words, where JSON has
// no number for them; a run's references are left empty where its t/T is
// none the sweep writes.
TEST(AnalysisNumbers, NotFiniteValuesAndRunsOutsideTheSweep) {
  const Json nan_grid = analysed(analysis::program_run(analysis::Kind::grid, 0));
  EXPECT_EQ(nan_grid["values"]["re_psi"][5][5].string, "NaN");
  // Of 121 nodes, the 40 on the border stay finite; the 81 inside are left out.
  EXPECT_EQ(nan_grid["left_out"].integer(), 121 - 40);

  std::vector<std::string> lines = split_lines(test_support::golden("boxwave_1d"));
  for (std::size_t n = 42; n < 63; ++n) lines[n] = " NaN                    " + lines[n].substr(24);
  const Json doc = analysed(with_line_ends(lines, "\r\n"));
  ASSERT_EQ(doc["explained"].integer(), 1);
  EXPECT_EQ(doc["values"]["t_over_T"][2].string, "NaN");
  // Record 50 lies in the spoiled run 2, while record 20 is the last node of the intact run 0.
  EXPECT_TRUE(doc["references"]["records"]["euler"][50].is_null());
  EXPECT_FALSE(doc["references"]["records"]["euler"][20].is_null());
  EXPECT_FALSE(doc["references"]["modes"][2].has("k"));
}

// Whatever a file holds, the reader answers it with a reading whose nodes
// are the grid's, or with one line.
TEST(AnalysisReading, NodesAreAlwaysTheGrids) {
  const std::string golden = test_support::golden("boxwave_1d");
  for (const char* x : {"   1.00000000000000     ", "   2.00000000000000     ", "  -0.00000000000000     "}) {
    std::vector<std::string> lines = split_lines(golden);
    // Replaces the second column, x, in the last node of the first run.
    lines[20] = lines[20].substr(0, 24) + x + lines[20].substr(48);
    const analysis::ReadOutcome outcome = analysis::read_result(with_line_ends(lines, "\r\n"));
    // Either outcome is accepted; what must hold is the range of every node or the single line of
    // the refusal. Negative zero passes the lower limit, as it compares equal to zero.
    if (outcome.reading) {
      for (const auto& record : outcome.reading->records) {
        EXPECT_GE(record[1], 0.0);
        EXPECT_LE(record[1], 1.0);
      }
    } else {
      EXPECT_EQ(outcome.refusal.find('\n'), std::string::npos);
    }
  }
}

}  // namespace

// The page's CSV tables read the file as the engine does: a record whose x
// lies outside the segment is refused, not taken as a node beyond the
// grid's arrays.
#include "plot/references/reference_table.h"

namespace {

TEST(ReferenceTables, RecordOutsideTheSegmentIsRefused) {
  std::vector<std::string> lines = split_lines(test_support::golden("boxwave_1d"));
  // One run is enough, and its last record carries the bad x.
  lines.resize(21);
  lines[20] = lines[20].substr(0, 24) + "   2.00000000000000     " + lines[20].substr(48);
  const std::string file = with_line_ends(lines, "\r\n");
  std::vector<char> out(1 << 16);
  EXPECT_EQ(references::record_table(references::Program::one_d, file, 1, out.data(), out.size()), 0u);
  // Putting the original line back shows that x alone caused the empty result.
  lines[20] = split_lines(test_support::golden("boxwave_1d"))[20];
  EXPECT_GT(references::record_table(references::Program::one_d, with_line_ends(lines, "\r\n"), 1, out.data(),
                                     out.size()), 0u);
}

}  // namespace

namespace {

// A file computed here is taken as the level computed, with no search; a
// grid's heading still names the mode its nodes have.
TEST(AnalysisComputed, TheLevelComputedWithTheModeOfItsNodes) {
  const Json doc = test_support::parse_json(
      analysis::analyse_computed(analysis::program_run(analysis::Kind::grid, 22), "22"));
  EXPECT_EQ(doc["level"]["n"].integer(), 22);
  EXPECT_EQ(doc["level"]["how"].string, "computed here");
  // On nodes a tenth apart, mode 22 has the values of mode 2: sin(22 * pi * i / 10) differs from
  // sin(2 * pi * i / 10) by i whole turns.
  EXPECT_EQ(doc["level"]["shape"].integer(), 2);
  EXPECT_EQ(doc["explained"].integer(), 22);
  EXPECT_TRUE(doc["given"].is_null());
}

}  // namespace
