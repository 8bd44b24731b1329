#include "plot/analysis/document.h"

#include <algorithm>
#include <cmath>

#include "boxwave_1d/references.h"
#include "boxwave_2d/references.h"
#include "plot/analysis/json_text.h"
#include "plot/analysis/level_rule.h"
#include "plot/analysis/result_reading.h"
#include "plot/analysis/sweep_fit.h"

namespace analysis {
namespace {

// Re ψ/ψ₀ this near 1 is the start itself (the ratio is taken with ψ₀ in
// double precision, the file holds it rounded to single: 2⁻²⁴ apart).
constexpr double FROZEN = 3e-7;
bool usable_fraction(double f) { return in_sweep_span(f); }

std::optional<double> difference(std::optional<double> a, std::optional<double> b) {
  if (!a || !b) return std::nullopt;
  return *a - *b;
}

struct RecordColumns {
  std::vector<std::optional<double>> first, second, file, euler, grid, continuum;
  void put(JsonText& json, const char* first_name, const char* second_name) const {
    json.begin_object();
    json.key(first_name).maybes(first);
    json.key(second_name).maybes(second);
    json.key("file").maybes(file);
    json.key("euler").maybes(euler);
    json.key("grid").maybes(grid);
    json.key("continuum").maybes(continuum);
    std::vector<std::optional<double>> space, time_step, rounding;
    for (std::size_t r = 0; r < file.size(); ++r) {
      space.push_back(difference(grid[r], continuum[r]));
      time_step.push_back(difference(euler[r], grid[r]));
      rounding.push_back(difference(file[r], euler[r]));
    }
    json.key("space").maybes(space);
    json.key("time_step").maybes(time_step);
    json.key("rounding").maybes(rounding);
    json.end_object();
  }
};

void sweep_values(JsonText& json, const Reading& reading) {
  json.key("values").begin_object().key("t_over_T").begin_array();
  for (std::size_t r = 0; r < reading.records.size(); r += NODES_1D) json.number(reading.records[r][0]);
  json.end_array().key("x").begin_array();
  for (int node = 0; node < NODES_1D; ++node) json.number(node / 20.0);
  json.end_array().key("density").begin_array();
  for (std::size_t first = 0; first < reading.records.size(); first += NODES_1D) {
    json.begin_array();
    for (std::size_t node = 0; node < NODES_1D; ++node) {
      if (first + node < reading.records.size())
        json.number(reading.records[first + node][2]);
      else
        json.null();
    }
    json.end_array();
  }
  json.end_array().end_object();
}

void grid_values(JsonText& json, const Reading& reading) {
  json.key("values").begin_object().key("re_psi").begin_array();
  for (std::size_t i = 0; i < NODES_2D; ++i) {
    json.begin_array();
    for (std::size_t j = 0; j < NODES_2D; ++j) {
      const std::size_t r = i * NODES_2D + j;
      if (r < reading.records.size())
        json.number(reading.records[r][2]);
      else
        json.null();
    }
    json.end_array();
  }
  json.end_array().end_object();
}

struct Study {
  std::optional<double> measured, predicted;
  bool frozen = false, zero = false;
  // 1D: the grid's norm and the excesses over it; 2D: the grid's ratio and
  // the fraction of a turn its mode makes.
  std::optional<double> grid, excess_measured, excess_predicted, turn_fraction;
  // measured − predicted: what single precision's rounding made of the
  // run, the floor below which the file cannot follow the exact steps.
  std::optional<double> rounding;
};

// The norm of the grid exact in time, ½·Σ c_k² = Δx·(N − 1): ψ = 1 at the
// N − 1 inner nodes, taken as that fraction rather than as the rounded sum,
// so that a file frozen at it shows no excess at all.
constexpr double GRID_NORM = (NODES_1D - 2) / static_cast<double>(NODES_1D - 1);

Study sweep_references(JsonText& json, const Reading& reading, std::int32_t level) {
  RecordColumns records;
  std::optional<boxwave_1d::SweepReferences> run;
  for (std::size_t r = 0; r < reading.records.size(); ++r) {
    const auto& record = reading.records[r];
    const auto node = static_cast<int>(r % NODES_1D);
    if (node == 0) run.reset();
    if (node == 0 && usable_fraction(record[0])) run.emplace(level, record[0]);
    records.first.push_back(record[0]);
    records.second.push_back(record[1]);
    records.file.push_back(record[2]);
    if (run) {
      const boxwave_1d::DensityReferences found = run->density(node);
      records.euler.push_back(found.euler);
      records.grid.push_back(found.grid);
      records.continuum.push_back(found.continuum);
    } else {
      records.euler.push_back(std::nullopt);
      records.grid.push_back(std::nullopt);
      records.continuum.push_back(std::nullopt);
    }
  }
  json.key("records");
  records.put(json, "t_over_T", "x");

  // Whole runs only: a run cut short has no norm.
  Study study;
  study.grid = GRID_NORM;
  json.key("norms").begin_array();
  for (std::size_t first = 0; first + NODES_1D <= reading.records.size(); first += NODES_1D) {
    double norm = 0;
    for (std::size_t node = 0; node < NODES_1D; ++node) norm += reading.records[first + node][2];
    const double fraction = reading.records[first][0];
    json.begin_object().key("t_over_T").number(fraction).key("file_norm").number(norm / (NODES_1D - 1));
    study.measured = norm / (NODES_1D - 1);
    study.frozen = *study.measured == 0.95;
    study.predicted.reset();
    study.excess_measured = *study.measured - GRID_NORM;
    study.excess_predicted.reset();
    study.rounding.reset();
    if (usable_fraction(fraction)) {
      const boxwave_1d::SweepReferences whole(level, fraction);
      study.predicted = whole.euler_norm();
      study.excess_predicted = whole.euler_excess();
      study.rounding = *study.measured - *study.predicted;
      json.key("euler_norm").number(whole.euler_norm()).key("grid_norm").number(whole.grid_norm());
      // The norm's error split as a record's is: space, time step, rounding.
      json.key("space").number(whole.grid_norm() - 1.0).key("time_step")
          .number(whole.euler_norm() - whole.grid_norm()).key("rounding").number(*study.rounding);
    } else {
      json.key("euler_norm").null().key("grid_norm").null().key("space").null().key("time_step").null()
          .key("rounding").null();
    }
    json.key("continuum_norm").number(1.0).end_object();
  }
  json.end_array();

  json.key("modes").begin_array();
  for (std::size_t first = 0; first < reading.records.size(); first += NODES_1D) {
    const double fraction = reading.records[first][0];
    json.begin_object().key("t_over_T").number(fraction);
    if (usable_fraction(fraction)) {
      const boxwave_1d::SweepReferences whole(level, fraction);
      json.key("k").begin_array();
      for (const auto& mode : whole.modes()) json.integer(mode.k);
      json.end_array().key("coefficient").begin_array();
      for (const auto& mode : whole.modes()) json.number(mode.coefficient);
      json.end_array().key("growth").begin_array();
      for (const auto& mode : whole.modes()) json.number(mode.growth);
      json.end_array().key("product").begin_array();
      for (const auto& mode : whole.modes()) json.number(mode.product);
      json.end_array();
    }
    json.end_object();
  }
  json.end_array();

  json.key("curve").begin_object().key("t_over_T").begin_array();
  for (int hundredths = 0; hundredths <= 110; ++hundredths) json.number(hundredths / 100.0);
  json.end_array().key("euler_norm").begin_array();
  for (int hundredths = 0; hundredths <= 110; ++hundredths)
    json.number(boxwave_1d::SweepReferences(level, hundredths / 100.0).euler_norm());
  json.end_array().end_object();
  return study;
}

// Re ψ/ψ₀ at an inner node where ψ₀ is more than a rounding's size from 0.
std::optional<double> ratio_at(const std::array<double, 3>& record, std::int32_t level) {
  const int i = static_cast<int>(record[0]), j = static_cast<int>(record[1]);
  const double start = boxwave_2d::start_at(level, i, j);
  if (i == 0 || j == 0 || i == NODES_2D - 1 || j == NODES_2D - 1 || std::abs(start) < 1e-3) return std::nullopt;
  const double ratio = record[2] / start;
  return std::isfinite(ratio) ? std::optional<double>(ratio) : std::nullopt;
}

Study grid_references(JsonText& json, const Reading& reading, std::int32_t level) {
  const boxwave_2d::GridReferences ratio = boxwave_2d::grid_references(level);
  RecordColumns records;
  std::vector<std::optional<double>> ratio_i, ratio_j, ratios;
  std::optional<double> low, high, mean;
  double sum = 0;
  int count = 0;
  for (const auto& record : reading.records) {
    const double start = boxwave_2d::start_at(level, static_cast<int>(record[0]), static_cast<int>(record[1]));
    records.first.push_back(record[0]);
    records.second.push_back(record[1]);
    records.file.push_back(record[2]);
    records.euler.push_back(start * ratio.euler);
    records.grid.push_back(start * ratio.grid);
    records.continuum.push_back(start * ratio.continuum);
    if (const std::optional<double> here = ratio_at(record, level)) {
      ratio_i.push_back(record[0]);
      ratio_j.push_back(record[1]);
      ratios.push_back(*here);
      low = low ? std::min(*low, *here) : *here;
      high = high ? std::max(*high, *here) : *here;
      sum += *here;
      ++count;
    }
  }
  if (count) mean = sum / count;
  json.key("records");
  records.put(json, "i", "j");
  json.key("grid").begin_object().key("turn_fraction").number(ratio.turn_fraction).key("euler_ratio")
      .number(ratio.euler).key("grid_ratio").number(ratio.grid).key("continuum_ratio").number(ratio.continuum)
      .key("file_ratio_low").maybe(low).key("file_ratio_high").maybe(high).key("file_ratio_mean").maybe(mean)
      .key("space").number(ratio.grid - ratio.continuum).key("time_step").number(ratio.euler - ratio.grid)
      .key("rounding_low").maybe(difference(low, ratio.euler)).key("rounding_high")
      .maybe(difference(high, ratio.euler)).end_object();
  json.key("ratios").begin_object();
  json.key("i").maybes(ratio_i);
  json.key("j").maybes(ratio_j);
  json.key("file_ratio").maybes(ratios);
  std::vector<std::optional<double>> roundings;
  for (const auto& here : ratios) roundings.push_back(difference(here, ratio.euler));
  json.key("rounding").maybes(roundings);
  json.end_object();
  Study study;
  study.measured = mean;
  study.predicted = ratio.euler;
  study.zero = !mean;
  study.frozen = mean && std::abs(*low - 1) < FROZEN && std::abs(*high - 1) < FROZEN;
  study.grid = ratio.grid;
  study.turn_fraction = ratio.turn_fraction;
  if (mean) study.rounding = *mean - ratio.euler;
  return study;
}

void level_member(JsonText& json, const Reading& reading, const LevelFinding& finding) {
  const FoundLevel& found = finding.found;
  json.key("level").begin_object();
  if (found.n)
    json.key("n").integer(*found.n).key("how").string(found.how).key("why").null();
  else
    json.key("n").null().key("how").null().key("why").string(found.why);
  if (reading.kind == Kind::grid && found.shape != 0) {
    json.key("shape").integer(found.shape).key("same_nodes").begin_array();
    for (const std::int32_t m : same_nodes(found.shape)) json.integer(m);
    json.end_array();
  } else {
    json.key("shape").null().key("same_nodes").null();
  }
  json.key("summary").string(found.n ? "level " + std::to_string(*found.n) + ", " + found.how
                                     : "no level found: " + found.why);
  json.end_object();
  if (finding.given) {
    const Given& given = *finding.given;
    json.key("given").begin_object().key("reply").string(given.reply);
    if (given.n)
      json.key("n").integer(*given.n).key("how").string(given.how).key("refusal").null();
    else
      json.key("n").null().key("how").null().key("refusal").string(given.refusal);
    json.end_object();
  } else {
    json.key("given").null();
  }
}

}  // namespace

std::string refusal_document(std::string_view why) {
  JsonText json;
  json.begin_object().key("refusal").string(why).end_object();
  return json.text();
}

namespace {

std::string document_of(std::string_view file, std::optional<std::string_view> given_reply, bool computed) {
  const ReadOutcome outcome = read_result(file);
  if (!outcome.reading) return refusal_document(outcome.refusal);
  const Reading& reading = *outcome.reading;
  JsonText json;
  const auto records = static_cast<std::int64_t>(reading.records.size());
  std::string summary = std::string(kind_name(reading.kind)) + ", " + std::to_string(records);
  summary += reading.cut_short() ? " of " + std::to_string(reading.full()) + " records: the run was cut short"
                                 : " records";
  json.begin_object().key("refusal").null();
  json.key("kind").string(kind_name(reading.kind)).key("program").string(program_name(reading.kind));
  json.key("records").integer(records).key("full").integer(reading.full()).key("cut_short")
      .boolean(reading.cut_short()).key("summary").string(summary);
  json.key("notes").begin_array();
  for (const std::string& note : reading.notes) json.string(note);
  json.end_array();
  if (reading.kind == Kind::sweep)
    sweep_values(json, reading);
  else
    grid_values(json, reading);
  const auto left_out = std::count_if(reading.records.begin(), reading.records.end(),
                                      [](const auto& record) { return !std::isfinite(record[2]); });
  json.key("left_out").integer(left_out);

  const LevelFinding finding = computed ? computed_level(reading, *given_reply) : find_level(reading, given_reply);
  level_member(json, reading, finding);
  const std::optional<std::int32_t> level = finding.explained();
  json.key("summary_level").string(finding.summary());
  if (!level) {
    json.key("explained").null().key("references").null().key("study").null();
    return json.end_object().text();
  }
  json.key("explained").integer(*level).key("references").begin_object();
  const Study study =
      reading.kind == Kind::sweep ? sweep_references(json, reading, *level) : grid_references(json, reading, *level);
  json.end_object();
  json.key("study").begin_object().key("level").integer(*level).key("measured").maybe(study.measured)
      .key("predicted").maybe(study.predicted).key("frozen").boolean(study.frozen).key("zero").boolean(study.zero)
      .key("grid").maybe(study.grid).key("rounding").maybe(study.rounding);
  if (reading.kind == Kind::sweep)
    json.key("excess_measured").maybe(study.excess_measured).key("excess_predicted").maybe(study.excess_predicted);
  else
    json.key("turn_fraction").maybe(study.turn_fraction);
  json.end_object();
  return json.end_object().text();
}

}  // namespace

std::string analyse(std::string_view file, std::optional<std::string_view> given_reply) {
  return document_of(file, given_reply, false);
}

std::string analyse_computed(std::string_view file, std::string_view level_reply) {
  return document_of(file, level_reply, true);
}

}  // namespace analysis
