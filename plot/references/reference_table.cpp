/*
 * Sets a result's numbers beside reference values for the same level and writes them as CSV into
 * the caller's buffer. The tables that take a file first pass it through read_records, which
 * copies the engine's reading into a fixed array; the mode and curve tables need only a level.
 * SweepReferences serves one 1D run at a time, while grid_references gives one set of ratios for a
 * whole 2D grid. All rows go through Text, so a caller must compare the returned length with its
 * room before it uses the buffer. Nothing is kept between calls.
 */
#include "plot/references/reference_table.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "boxwave_1d/references.h"
#include "boxwave_2d/references.h"
#include "plot/analysis/result_reading.h"
#include "plot/analysis/sweep_fit.h"

namespace references {
namespace {

// Room for 11 whole 1D runs of 21 nodes; a 2D grid of 11 × 11 = 121 nodes fits as well.
// read_records fills the array up to the reading's own count, so this must not be less than the
// most records read_result returns.
constexpr std::size_t MOST_RECORDS = 231;
constexpr int NODES_1D = 21, NODES_2D = 11;

struct Record {
  double first, second, value;
};

struct Records {
  std::array<Record, MOST_RECORDS> at;
  std::size_t count = 0;
};

// The records of the file as the analysis engine reads it, so that every
// node is one of the grid's; empty where it refuses the file or the file is
// another program's.
std::optional<Records> read_records(std::string_view file, Program program) {
  const analysis::ReadOutcome outcome = analysis::read_result(file);
  // Both sides of the inner comparison are truth values: a sweep passes only for one_d, and any
  // other kind only for two_d.
  if (!outcome.reading || (outcome.reading->kind == analysis::Kind::sweep) != (program == Program::one_d))
    return std::nullopt;
  Records records;
  for (const auto& record : outcome.reading->records)
    records.at[records.count++] = {record[0], record[1], record[2]};
  return records;
}

// CSV text into a buffer that may be too small: the length counts on.
class Text {
 public:
  Text(char* out, std::size_t room) : out_(out), room_(room) {}
  Text& put(std::string_view text) {
    for (char c : text) {
      if (length_ < room_) out_[length_] = c;
      ++length_;
    }
    return *this;
  }
  Text& number(double value) {
    char digits[40];
    // Nine digits, a sign, a point and an exponent stay far below 40 characters, so the conversion
    // cannot run out of space. The format drops trailing zeros and ignores the locale: 0.95 stays
    // 0.95, and 2/3 becomes 0.666666667.
    const auto done = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 9);
    return put({digits, static_cast<std::size_t>(done.ptr - digits)});
  }
  // A missing value writes nothing, which leaves an empty field between the commas that the caller
  // puts.
  Text& maybe(std::optional<double> value) { return value ? number(*value) : *this; }
  std::size_t length() const { return length_; }

 private:
  char* out_;
  std::size_t room_;
  std::size_t length_ = 0;
};

}  // namespace

std::size_t record_table(Program program, std::string_view file, std::int32_t level, char* out,
                         std::size_t room) {
  const std::optional<Records> records = read_records(file, program);
  if (!records || level == 0) return 0;
  Text text(out, room);
  if (program == Program::one_d) {
    text.put("t_over_T,x,file,euler,grid,continuum\n");
    std::optional<boxwave_1d::SweepReferences> run;
    for (std::size_t r = 0; r < records->count; ++r) {
      const Record& record = records->at[r];
      // The node comes from the record's position, not from its x: record 44 is node 2 of the
      // third run. The first record's t/T therefore picks the references for all 21 rows of its
      // run.
      const auto node = static_cast<int>(r % NODES_1D);
      // Without the reset, a run outside the span would be given the references of the run before
      // it.
      if (node == 0) run.reset();
      // A run outside the sweep's span (an edited file's) has no references.
      if (node == 0 && analysis::in_sweep_span(record.first)) run.emplace(level, record.first);
      text.number(record.first).put(",").number(record.second).put(",").number(record.value).put(",");
      if (run) {
        const boxwave_1d::DensityReferences found = run->density(node);
        text.number(found.euler).put(",").number(found.grid).put(",").maybe(found.continuum);
      } else {
        // With the comma already put after the file's value, these two make three empty fields, so
        // the row keeps its six columns.
        text.put(",,");
      }
      text.put("\n");
    }
  } else {
    text.put("i,j,file,euler,grid,continuum\n");
    // The ratios depend on the level alone, so one call serves the grid; each reference at a node
    // is its starting value times a ratio.
    const boxwave_2d::GridReferences ratio = boxwave_2d::grid_references(level);
    for (std::size_t r = 0; r < records->count; ++r) {
      const Record& record = records->at[r];
      const int i = static_cast<int>(record.first), j = static_cast<int>(record.second);
      const double start = boxwave_2d::start_at(level, i, j);
      text.number(record.first).put(",").number(record.second).put(",").number(record.value).put(",")
          .number(start * ratio.euler).put(",").number(start * ratio.grid).put(",")
          .number(start * ratio.continuum).put("\n");
    }
  }
  return text.length();
}

std::size_t mode_table(std::int32_t level, double fraction, char* out, std::size_t room) {
  if (level == 0) return 0;
  Text text(out, room);
  text.put("k,coefficient,growth,product\n");
  // The header alone is a length above 0, so callers see an empty table here, not the refusal that
  // 0 stands for.
  if (!analysis::in_sweep_span(fraction)) return text.length();  // a run no program writes
  const boxwave_1d::SweepReferences run(level, fraction);
  for (const boxwave_1d::ModeShare& mode : run.modes())
    text.number(mode.k).put(",").number(mode.coefficient).put(",").number(mode.growth).put(",")
        .number(mode.product).put("\n");
  return text.length();
}

std::size_t norm_table(std::string_view file, std::int32_t level, char* out, std::size_t room) {
  const std::optional<Records> records = read_records(file, Program::one_d);
  if (!records || level == 0) return 0;
  Text text(out, room);
  text.put("t_over_T,file_norm,euler_norm,grid_norm,continuum_norm\n");
  // Whole runs only: a run cut short has no norm.
  for (std::size_t first = 0; first + NODES_1D <= records->count; first += NODES_1D) {
    double norm = 0;
    for (int node = 0; node < NODES_1D; ++node) norm += records->at[first + node].value;
    const double fraction = records->at[first].first;
    // Dividing by the 20 intervals is the factor Δx: a density of 1 at the 19 inner nodes and 0 on
    // the walls gives 19/20 = 0.95.
    text.number(fraction).put(",").number(norm / (NODES_1D - 1)).put(",");
    if (analysis::in_sweep_span(fraction)) {
      const boxwave_1d::SweepReferences run(level, fraction);
      text.number(run.euler_norm()).put(",").number(run.grid_norm());
    } else {
      text.put(",");
    }
    text.put(",").number(1.0).put("\n");
  }
  return text.length();
}

std::size_t norm_curve_table(std::int32_t level, char* out, std::size_t room) {
  if (level == 0) return 0;
  Text text(out, room);
  text.put("t_over_T,euler_norm\n");
  // Counting in whole hundredths keeps rounding errors from adding up over the 111 rows and makes
  // the last one exactly the double nearest 1.1.
  for (int hundredths = 0; hundredths <= 110; ++hundredths) {
    const double fraction = hundredths / 100.0;
    text.number(fraction).put(",").number(boxwave_1d::SweepReferences(level, fraction).euler_norm()).put("\n");
  }
  return text.length();
}

namespace {

// Re ψ/ψ₀ at an inner node where ψ₀ is more than a rounding's size from 0.
std::optional<double> ratio_at(const Record& record, std::int32_t level) {
  const int i = static_cast<int>(record.first), j = static_cast<int>(record.second);
  const double start = boxwave_2d::start_at(level, i, j);
  // The walls are left out by index, whatever ψ₀ is there; the bound of 1e-3 keeps the division
  // below from magnifying noise in the file's value.
  if (i == 0 || j == 0 || i == NODES_2D - 1 || j == NODES_2D - 1 || std::abs(start) < 1e-3) return std::nullopt;
  const double ratio = record.value / start;
  // A value that is not finite is dropped here, so it cannot spoil the lowest, highest and mean
  // ratio in grid_table.
  return std::isfinite(ratio) ? std::optional<double>(ratio) : std::nullopt;
}

}  // namespace

std::size_t ratio_table(std::string_view file, std::int32_t level, char* out, std::size_t room) {
  const std::optional<Records> records = read_records(file, Program::two_d);
  if (!records || level == 0) return 0;
  Text text(out, room);
  text.put("i,j,file_ratio\n");
  for (std::size_t r = 0; r < records->count; ++r) {
    const Record& record = records->at[r];
    // Nodes without a ratio get no row, so a reader must go by i and j and not by the row's
    // position.
    if (const std::optional<double> ratio = ratio_at(record, level))
      text.number(record.first).put(",").number(record.second).put(",").number(*ratio).put("\n");
  }
  return text.length();
}

std::size_t grid_table(std::string_view file, std::int32_t level, char* out, std::size_t room) {
  const std::optional<Records> records = read_records(file, Program::two_d);
  if (!records || level == 0) return 0;
  const boxwave_2d::GridReferences ratio = boxwave_2d::grid_references(level);
  std::optional<double> low, high, mean;
  double sum = 0;
  int count = 0;
  for (std::size_t r = 0; r < records->count; ++r) {
    const std::optional<double> here = ratio_at(records->at[r], level);
    if (!here) continue;
    // The first usable ratio sets both bounds, so no starting value can pass for a measured one.
    low = low ? std::min(*low, *here) : *here;
    high = high ? std::max(*high, *here) : *here;
    sum += *here;
    ++count;
  }
  // With no usable node the mean stays empty like the bounds, and nothing is divided by 0; the row
  // still carries the four reference figures.
  if (count) mean = sum / count;
  Text text(out, room);
  text.put("turn_fraction,euler_ratio,grid_ratio,continuum_ratio,file_ratio_low,file_ratio_high,file_ratio_mean\n")
      .number(ratio.turn_fraction).put(",").number(ratio.euler).put(",").number(ratio.grid).put(",")
      .number(ratio.continuum).put(",").maybe(low).put(",").maybe(high).put(",").maybe(mean).put("\n");
  return text.length();
}

}  // namespace references
