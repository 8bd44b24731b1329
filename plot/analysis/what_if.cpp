/*
 * Answers a query with one JSON document: a refusal, or the setting followed by the numbers the
 * scheme gives for it. what_if opens and closes the outer object, and the functions between append
 * to the same JsonText, so the order of calls is the order of members and each nested object must
 * be closed where it was opened. For either program the scheme is set beside the exact solution on
 * the grid and the continuum; "space" is grid less continuum and "time_step" is scheme less grid.
 * Logs accompany values that may overflow.
 */
#include "plot/analysis/what_if.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "boxwave_1d/references.h"
#include "boxwave_1d/sweep.h"
#include "boxwave_2d/level.h"
#include "boxwave_2d/references.h"
#include "plot/analysis/continuum_time.h"
#include "plot/analysis/document.h"
#include "plot/analysis/json_text.h"
#include "plot/analysis/scheme_setting.h"

namespace analysis {
namespace {

// A missing side gives no difference, which keeps it apart from a true 0.
std::optional<double> difference(std::optional<double> a, std::optional<double> b) {
  if (!a || !b) return std::nullopt;
  return *a - *b;
}

// log10 of |value|, none where it is 0: where the value is finite, its own.
std::optional<double> log10_of(double value) {
  if (value == 0) return std::nullopt;
  return std::log10(std::abs(value));
}

// Writes the setting after defaults were filled in, so the reader sees what was computed. The run
// is the one given; a sweep end's own time shows in t_over_T instead.
void setting_member(JsonText& json, const SchemeSetting& setting) {
  json.key("setting").begin_object().key("program").integer(setting.program).key("level").integer(setting.level)
      .key("run").number(setting.run).key("steps").integer(setting.steps).key("intervals")
      .integer(setting.intervals).key("scheme").string(scheme_name(setting.scheme)).key("step")
      .integer(setting.step).key("programs").boolean(setting.programs()).end_object();
}

// The k of the mode for which `size` is largest (the first of equals);
// none where all are equal.
template <class Size>
std::optional<int> largest(const std::vector<boxwave_1d::ModeShare>& modes, Size size, bool none_if_alike) {
  if (modes.empty()) return std::nullopt;
  std::size_t most = 0;
  bool alike = true;
  for (std::size_t m = 1; m < modes.size(); ++m) {
    // Comparing with the first mode is enough to tell whether all are equal. A single mode counts
    // as alike.
    if (size(modes[m]) != size(modes[0])) alike = false;
    // Strictly greater, so the first of equal modes stays chosen.
    if (size(modes[m]) > size(modes[most])) most = m;
  }
  if (none_if_alike && alike) return std::nullopt;
  return modes[most].k;
}

// Writes the boxwave_1d part: densities by node, the middle node, the norms and the modes.
void sweep_document(JsonText& json, const SchemeSetting& setting) {
  const int N = setting.intervals;
  boxwave_1d::SweepSetting run{setting.level, setting.run_fraction, N, setting.steps, setting.scheme, setting.step,
                               std::nullopt};
  // t/T at step m exactly: run·m/M.
  const std::optional<ContinuumChoice> continuum = continuum_choice(
      setting.level, setting.run_numerator * setting.step, setting.run_denominator * setting.steps, N);
  // Must be set before the references are built from `run`. The integer products above fit 64
  // bits: a numerator up to 2·10⁹ times a step up to 10⁷ is 2·10¹⁶. For run 21/20 at step 45000 of
  // 90000 they give 945000/1800000, which is 0.525.
  if (continuum) run.continuum = continuum->time;
  const boxwave_1d::SweepReferences references(run);
  const double period = boxwave_1d::quantities_of(setting.level, boxwave_1d::PI_OF_PROGRAM, 1.0).PERIOD;
  // The quotient of step and steps is taken first, so at the last step it is exactly 1 and
  // t_over_T is run_fraction unchanged.
  json.key("dt").number(references.time_step()).key("period").number(period).key("t_over_T")
      .number(setting.run_fraction * (static_cast<double>(setting.step) / static_cast<double>(setting.steps)));

  std::vector<double> x, scheme, grid;
  std::vector<std::optional<double>> particle, scheme_log10;
  for (int node = 0; node <= N; ++node) {
    // The members named euler hold the density reported as the scheme's, whichever scheme was
    // chosen.
    const boxwave_1d::DensityReferences found = references.density(node);
    x.push_back(static_cast<double>(node) / N);
    scheme.push_back(found.euler);
    grid.push_back(found.grid);
    particle.push_back(found.continuum);
    scheme_log10.push_back(found.euler_log10);
  }
  // These arrays run in step: entry i of each belongs to node i, N + 1 entries in all. The
  // continuum is null as a whole when no time was chosen for it.
  json.key("nodes").begin_object();
  json.key("x").numbers(x);
  json.key("scheme").numbers(scheme);
  json.key("grid").numbers(grid);
  if (continuum)
    json.key("continuum").maybes(particle);
  else
    json.key("continuum").null();
  json.key("continuum_t_over_T").maybe(continuum ? std::optional<double>(continuum->t_over_T) : std::nullopt);
  json.key("log10").begin_object();
  json.key("scheme").maybes(scheme_log10);
  json.end_object().end_object();

  // The node at x = 1/2, as read_setting admits only even N here: 20 intervals give node 10.
  const int middle = N / 2;
  const double time_step = scheme[middle] - grid[middle];
  // Where the scheme's density overflows, the grid's is nothing beside it:
  // the time step's part is the scheme's own to every digit.
  const std::optional<double> time_step_log10 =
      std::isfinite(scheme[middle]) ? log10_of(time_step) : scheme_log10[middle];
  // The parts add up: continuum plus space plus time_step is the scheme's density. Without a
  // continuum value, space is null too.
  json.key("middle").begin_object().key("x").number(0.5).key("scheme").number(scheme[middle]).key("grid")
      .number(grid[middle]).key("continuum").maybe(particle[middle]).key("space")
      .maybe(difference(grid[middle], particle[middle])).key("time_step").number(time_step);
  json.key("log10").begin_object().key("scheme").maybe(scheme_log10[middle]).key("time_step")
      .maybe(time_step_log10).end_object().end_object();
  json.key("norms").begin_object().key("scheme").number(references.euler_norm()).key("grid")
      .number(references.grid_norm()).key("continuum").number(1.0).key("space").number(references.grid_norm() - 1.0)
      .key("time_step").number(references.euler_norm() - references.grid_norm());
  json.key("log10").begin_object().key("scheme").number(references.euler_norm_log10()).end_object().end_object();

  const auto& modes = references.modes();
  const auto& omegas = references.omegas();
  std::vector<double> k, gain, coefficient, growth, estimate, amplitude;
  std::vector<double> growth_log10, estimate_log10, amplitude_log10;
  for (std::size_t m = 0; m < modes.size(); ++m) {
    const double dt = references.time_step();
    // For small s = Δt·ω, the growth (1 + s²)^(M/2) over M steps is near exp(M·s²/2), and with t =
    // M·Δt the exponent is t·ω²·Δt/2. With s = 0.01 over 10000 steps it is 0.5, a growth of about
    // 1.649.
    const double estimate_log = references.time() * omegas[m] * omegas[m] * dt / 2;
    k.push_back(modes[m].k);
    gain.push_back(boxwave_1d::gain_size(setting.scheme, dt * omegas[m]));
    coefficient.push_back(modes[m].coefficient);
    growth.push_back(modes[m].growth);
    estimate.push_back(std::exp(estimate_log));
    amplitude.push_back(modes[m].product);
    // log_growth is a natural log; dividing by ln 10 makes it a decimal one.
    growth_log10.push_back(modes[m].log_growth / std::numbers::ln10);
    estimate_log10.push_back(estimate_log / std::numbers::ln10);
    // A sum of logs, because the product itself may overflow. It needs a positive coefficient.
    amplitude_log10.push_back(std::log10(modes[m].coefficient) + growth_log10.back());
  }
  json.key("modes").begin_object();
  json.key("k").begin_array();
  for (const auto& mode : modes) json.integer(mode.k);
  json.end_array();
  json.key("omega").numbers(omegas);
  json.key("gain").numbers(gain);
  json.key("coefficient").numbers(coefficient);
  json.key("growth").numbers(growth);
  // The estimate describes forward Euler's growth only, so the other schemes get null, here and
  // among the logs.
  if (setting.scheme == Scheme::euler)
    json.key("estimate").numbers(estimate);
  else
    json.key("estimate").null();
  json.key("amplitude").numbers(amplitude);
  json.key("log10").begin_object();
  json.key("growth").numbers(growth_log10);
  if (setting.scheme == Scheme::euler)
    json.key("estimate").numbers(estimate_log10);
  else
    json.key("estimate").null();
  json.key("amplitude").numbers(amplitude_log10);
  json.end_object().end_object();
  // Compared by their logs, which stay finite where the growths do not.
  const std::optional<int> share =
      largest(modes, [](const boxwave_1d::ModeShare& m) { return std::log(m.coefficient) + m.log_growth; }, false);
  // Where each mode has the same log growth, no mode grows most and the answer is null. The share
  // above always names a mode if there is one.
  const std::optional<int> grows =
      largest(modes, [](const boxwave_1d::ModeShare& m) { return m.log_growth; }, true);
  json.key("largest_share");
  // Exactly one value must follow the key just written, so both branches write.
  share ? json.integer(*share) : json.null();
  json.key("largest_growth");
  grows ? json.integer(*grows) : json.null();
}

// Writes the boxwave_2d part. The wave at a node is its start times a factor common to the whole
// grid, so three ratios (scheme, grid, continuum) are enough to make the three maps.
void grid_document(JsonText& json, const SchemeSetting& setting) {
  const int N = setting.intervals;
  const boxwave_2d::GridReferences ratio = boxwave_2d::grid_references(
      boxwave_2d::GridSetting{setting.level, N, setting.steps, setting.scheme, setting.step});
  const double period = boxwave_2d::quantities_of(setting.level, boxwave_2d::PI_OF_PROGRAM, 1.0).PERIOD;
  // The run is one period, so Δt is the period over the steps and t/T is m/M.
  json.key("dt").number(period / static_cast<double>(setting.steps)).key("period").number(period).key("t_over_T")
      .number(static_cast<double>(setting.step) / static_cast<double>(setting.steps));
  // |G| − 1 without the cancellation of taking 1 from a number this near it:
  // forward Euler's |G| = √(1 + (Δt·ω)²); the other schemes keep |G| = 1.
  const double step_angle = period / static_cast<double>(setting.steps) * ratio.omega;
  // For a step angle of 1e-9 the square is 1e-18, which vanishes when added to 1, so taking |G|
  // first would leave 0; this form gives 5e-19.
  const double gain_less_one =
      setting.scheme == boxwave_1d::Scheme::euler ? std::expm1(0.5 * std::log1p(step_angle * step_angle)) : 0.0;
  json.key("mode").begin_object().key("n").integer(setting.level).key("omega").number(ratio.omega).key("gain")
      .number(ratio.gain).key("gain_less_one").number(gain_less_one).key("growth").number(ratio.growth)
      .key("turn_fraction").number(ratio.turn_fraction);
  json.key("log10").begin_object().key("growth").number(ratio.log10_growth).end_object().end_object();
  json.key("ratio").begin_object().key("scheme").number(ratio.euler).key("grid").number(ratio.grid)
      .key("continuum").number(ratio.continuum).key("space").number(ratio.grid - ratio.continuum)
      .key("time_step").number(ratio.euler - ratio.grid);
  json.key("log10").begin_object().key("scheme").maybe(ratio.euler_log10).end_object().end_object();
  json.key("re_psi").begin_object();
  // Writes one (N + 1) by (N + 1) array, a row for each i with j running inside it: 10 intervals
  // make 11 rows of 11.
  const auto map = [&](const char* name, double factor) {
    json.key(name).begin_array();
    for (int i = 0; i <= N; ++i) {
      json.begin_array();
      for (int j = 0; j <= N; ++j) json.number(boxwave_2d::start_at(setting.level, i, j, N) * factor);
      json.end_array();
    }
    json.end_array();
  };
  map("scheme", ratio.euler);
  map("grid", ratio.grid);
  map("continuum", ratio.continuum);
  // log10 |start·Re(G^m)|, the sign that of the start times the ratio's.
  json.key("log10").begin_object().key("scheme").begin_array();
  for (int i = 0; i <= N; ++i) {
    json.begin_array();
    for (int j = 0; j <= N; ++j) {
      // Null where the start is 0, since 0 has no log.
      const std::optional<double> start = log10_of(boxwave_2d::start_at(setting.level, i, j, N));
      // Adding logs gives the product's log even where the product overflows: a start of 0.5 with
      // a ratio of 10⁴⁰⁰ gives −0.301 + 400 = 399.699, while a double ends near 1.8·10³⁰⁸.
      json.maybe(start && ratio.euler_log10 ? std::optional<double>(*start + *ratio.euler_log10) : std::nullopt);
    }
    json.end_array();
  }
  json.end_array().end_object().end_object();
}

}  // namespace

std::string what_if(std::string_view query) {
  const SettingReading reading = read_setting(query);
  // A refused query gets a document of its own and nothing is computed.
  if (!reading.setting) return refusal_document(reading.refusal);
  const SchemeSetting& setting = *reading.setting;
  JsonText json;
  // An accepted setting carries a null refusal, so a reader can test that one member before using
  // the rest.
  json.begin_object().key("refusal").null();
  setting_member(json, setting);
  if (setting.program == 1)
    sweep_document(json, setting);
  else
    grid_document(json, setting);
  return json.end_object().text();
}

}  // namespace analysis
