// The what-if engine's document: the issue's figures of level 1, the
// programs' own setting bit for bit as the file's document has it, the first
// two steps, the continuum at the nearest time its series sums, the largest
// share and growth, and the refusals of the query.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "boxwave_1d/continuum.h"
#include "boxwave_1d/references.h"
#include "boxwave_2d/references.h"
#include "plot/analysis/continuum_time.h"
#include "plot/analysis/document.h"
#include "plot/analysis/scheme_setting.h"
#include "plot/analysis/what_if.h"
#include "tests/support/golden.h"
#include "tests/support/json_value.h"

namespace {

using test_support::Json;

Json what_if(const std::string& query) { return test_support::parse_json(analysis::what_if(query)); }

struct Figure {
  const char* query;
  double middle, within;
};

TEST(WhatIf, TheIssuesFiguresOfLevelOneAtTheMiddle) {
  for (const Figure& f : {Figure{"program=1&level=1&run=1.05&steps=90000&intervals=20&scheme=euler&step=90000",
                                 231.905, 5e-4},
                          Figure{"steps=900000", 3.70, 5e-3}, Figure{"steps=9000", 8.4e49, 0.05e49},
                          Figure{"intervals=40", 4.5e82, 0.05e82}, Figure{"scheme=crank-nicolson", 3.41, 5e-3}}) {
    const Json doc = what_if(f.query);
    EXPECT_EQ(doc["middle"]["x"].number, 0.5);
    EXPECT_NEAR(doc["middle"]["scheme"].number, f.middle, f.within) << f.query;
    // The particle at 1.05 T, summed there.
    EXPECT_NEAR(doc["middle"]["continuum"].number, 3.094, 5e-4) << f.query;
    EXPECT_EQ(doc["nodes"]["continuum_t_over_T"].number, 1.05) << f.query;
  }
}

TEST(WhatIf, TheLargestShareIsNotTheLargestGrowth) {
  const Json doc = what_if("level=1&run=1.05");
  EXPECT_EQ(doc["largest_share"].integer(), 17);
  EXPECT_EQ(doc["largest_growth"].integer(), 19);
  // Mode 19 grows most (532 times) but starts smallest.
  const Json& modes = doc["modes"];
  EXPECT_NEAR(modes["growth"][9].number, 532, 0.5);
  EXPECT_GT(modes["amplitude"][8].number, modes["amplitude"][9].number);
  for (std::size_t m = 0; m < modes["k"].array.size(); ++m) {
    EXPECT_EQ(modes["k"][m].integer(), static_cast<int>(2 * m + 1));
    EXPECT_GT(modes["gain"][m].number, 1.0);
    // exp(t·ω²·Δt/2) is the growth to the first order in Δt·ω.
    EXPECT_NEAR(modes["estimate"][m].number / modes["growth"][m].number, 1, 1e-2) << "k " << 2 * m + 1;
  }
  // Crank–Nicolson keeps every mode's size: no mode grows most.
  const Json still = what_if("scheme=crank-nicolson");
  EXPECT_TRUE(still["largest_growth"].is_null());
  EXPECT_TRUE(still["modes"]["estimate"].is_null());
  EXPECT_EQ(still["largest_share"].integer(), 1);
}

// Where the growth passes the largest double the scheme's densities are
// infinite, never NaN, and the walls still 0; the modes are told apart by
// the logs of their growth.
TEST(WhatIf, GrowthBeyondTheLargestDouble) {
  const Json doc = what_if("steps=9000&intervals=200");
  const std::vector<Json>& density = doc["nodes"]["scheme"].array;
  EXPECT_EQ(density.front().number, 0.0);
  EXPECT_EQ(density.back().number, 0.0);
  for (std::size_t j = 1; j + 1 < density.size(); ++j) EXPECT_EQ(density[j].string, "Infinity") << "node " << j;
  EXPECT_EQ(doc["norms"]["scheme"].string, "Infinity");
  EXPECT_EQ(doc["middle"]["time_step"].string, "Infinity");
  EXPECT_EQ(doc["largest_growth"].integer(), 199);
  EXPECT_EQ(doc["modes"]["growth"][0].type, Json::Type::number);
}

// Each value's size as a base-10 logarithm, beside the value: where both are
// finite the log is the value's own; null where the value is 0.  A sum whose
// terms cancel down to `value` from `terms` is as near as its rounding lets
// both be.
void expect_log10_of(const Json& value, const Json& log10, const std::string& where, double terms = 0) {
  if (value.type != Json::Type::number) return;
  if (value.number == 0) {
    EXPECT_TRUE(log10.is_null()) << where;
    return;
  }
  ASSERT_EQ(log10.type, Json::Type::number) << where;
  // 10^log10 / |value| − 1, without forming 10^log10.
  const double apart = std::expm1(std::log(10.0) * (log10.number - std::log10(std::abs(value.number))));
  const double cancelled = terms / std::abs(value.number);
  EXPECT_LE(std::abs(apart), std::max(1e-12, 1e-14 * cancelled))
      << where << ": " << value.number << " and 10^" << log10.number;
}

void expect_logs_of(const Json& values, const Json& logs, const std::string& where, double terms = 0) {
  ASSERT_EQ(values.array.size(), logs.array.size()) << where;
  for (std::size_t i = 0; i < values.array.size(); ++i) {
    if (values[i].type == Json::Type::array)
      expect_logs_of(values[i], logs[i], where + "[" + std::to_string(i) + "]");
    else
      expect_log10_of(values[i], logs[i], where + "[" + std::to_string(i) + "]", terms);
  }
}

// (Σ c_k·|G_k|^(m−1))², the largest |ψ|² the modes could sum to.
double squared_sum_of_amplitudes(const Json& doc) {
  double sum = 0;
  for (const Json& a : doc["modes"]["amplitude"].array) sum += a.number;
  return sum * sum;
}

TEST(WhatIf, SizesAsLogsAreTheFiniteValuesOwn) {
  for (const char* query :
       {"level=1", "steps=900000", "steps=9000", "intervals=40", "intervals=56", "scheme=crank-nicolson",
        "scheme=exact&run=0.55", "step=0", "step=1", "level=-7&run=0.35&steps=12345&intervals=64&step=4000",
        "level=3&steps=9000&intervals=200&step=300"}) {
    const Json doc = what_if(query);
    expect_logs_of(doc["nodes"]["scheme"], doc["nodes"]["log10"]["scheme"], std::string(query) + " nodes",
                   squared_sum_of_amplitudes(doc));
    for (const char* key : {"scheme", "time_step"})
      expect_log10_of(doc["middle"][key], doc["middle"]["log10"][key], std::string(query) + " middle " + key,
                      squared_sum_of_amplitudes(doc));
    expect_log10_of(doc["norms"]["scheme"], doc["norms"]["log10"]["scheme"], std::string(query) + " norm");
    for (const char* key : {"growth", "amplitude"})
      expect_logs_of(doc["modes"][key], doc["modes"]["log10"][key], std::string(query) + " modes " + key);
    if (!doc["modes"]["estimate"].is_null())
      expect_logs_of(doc["modes"]["estimate"], doc["modes"]["log10"]["estimate"], std::string(query) + " estimate");
  }
  for (const char* query : {"program=2&level=1", "program=2&level=9&steps=9000&intervals=50&step=7000",
                            "program=2&level=3&intervals=37&scheme=crank-nicolson&step=4000",
                            "program=2&level=10"}) {
    const Json doc = what_if(query);
    expect_log10_of(doc["mode"]["growth"], doc["mode"]["log10"]["growth"], std::string(query) + " growth");
    expect_log10_of(doc["ratio"]["scheme"], doc["ratio"]["log10"]["scheme"], std::string(query) + " ratio");
    expect_logs_of(doc["re_psi"]["scheme"], doc["re_psi"]["log10"]["scheme"], std::string(query) + " re_psi");
  }
}

double largest_of(const Json& values) {
  double most = -INFINITY;
  for (const Json& v : values.array) most = std::max(most, v.number);
  return most;
}

// The lesson of the knobs: a finer grid makes the explicit step blow up
// harder, at every M; the density and the norm follow wherever the growth
// is beyond the modes' start (below that their phases decide).
TEST(WhatIf, TheExplicitStepGrowsHarderOnAFinerGrid) {
  for (const char* steps : {"9000", "90000", "900000", "9000000"}) {
    double growth = -INFINITY, middle = -INFINITY, norm = -INFINITY;
    for (int N = 10; N <= 200; N += 10) {
      const Json doc = what_if(std::string("steps=") + steps + "&intervals=" + std::to_string(N));
      const double grows = largest_of(doc["modes"]["log10"]["growth"]);
      EXPECT_GT(grows, growth) << "M " << steps << " N " << N;
      if (growth > 3) {
        EXPECT_GT(doc["middle"]["log10"]["scheme"].number, middle) << "M " << steps << " N " << N;
        EXPECT_GT(doc["norms"]["log10"]["scheme"].number, norm) << "M " << steps << " N " << N;
      }
      growth = grows;
      middle = doc["middle"]["log10"]["scheme"].number;
      norm = doc["norms"]["log10"]["scheme"].number;
    }
  }
}

// Settings beyond the largest double: the sizes are finite and those of the
// fastest mode, (1 + (Δt·ω)²)^((m−1)/2), which is exp(t·ω²·Δt/2) where Δt·ω
// is small and far less where it is not.
struct Beyond {
  const char* query;
  bool overflows;
  bool estimated;  // Δt·ω of the fastest mode small enough for the estimate
};

TEST(WhatIf, SizesBeyondTheLargestDouble) {
  for (const Beyond& b : {Beyond{"intervals=60", true, true}, Beyond{"intervals=200", true, false},
                          Beyond{"steps=9000&intervals=100", true, false},
                          Beyond{"steps=9000&intervals=200&step=4500", true, false},
                          Beyond{"program=2&level=25&steps=9000&intervals=50", false, true},
                          Beyond{"program=2&level=1&steps=9000&intervals=50", false, true}}) {
    const Json doc = what_if(b.query);
    const bool line = doc["setting"]["program"].integer() == 1;
    const double N = doc["setting"]["intervals"].number;
    const double M = doc["setting"]["step"].number;
    const double dt = doc["dt"].number;
    const double t = M * dt;
    // The fastest mode: k = N − 1 in 1D, the level's own in 2D.
    const double half_angle = (line ? N - 1 : doc["mode"]["n"].number) * M_PI / (2 * N);
    const double omega = (line ? 2 : 4) * N * N * std::sin(half_angle) * std::sin(half_angle);
    const double power = line ? M - 1 : M;
    const double exponent = power / 2 * std::log1p(dt * omega * dt * omega) / std::log(10.0);
    const double estimate = t * omega * omega * dt / 2 / std::log(10.0);
    const double growth = line ? largest_of(doc["modes"]["log10"]["growth"]) : doc["mode"]["log10"]["growth"].number;
    EXPECT_NEAR(growth, exponent, 1e-9 * exponent) << b.query;
    if (b.estimated)
      EXPECT_NEAR(growth, estimate, 0.02 * estimate) << b.query;
    else
      EXPECT_LT(growth, 0.9 * estimate) << b.query;
    if (line) {
      EXPECT_EQ(doc["middle"]["scheme"].string, b.overflows ? "Infinity" : "") << b.query;
      // |ψ|² of the fastest mode, (c_k·growth)², within a per cent of its
      // exponent; the time step's part the scheme's own.
      const double start = 2 * std::log10((2 / N) / std::tan(half_angle));
      for (const Json* size : {&doc["middle"]["log10"]["scheme"], &doc["norms"]["log10"]["scheme"]})
        EXPECT_NEAR(size->number, 2 * exponent + start, 0.01 * 2 * exponent) << b.query;
      EXPECT_EQ(doc["middle"]["log10"]["time_step"].number, doc["middle"]["log10"]["scheme"].number) << b.query;
      EXPECT_GT(doc["middle"]["log10"]["scheme"].number, 300) << b.query;
    } else {
      EXPECT_EQ(doc["ratio"]["scheme"].type, Json::Type::number) << b.query;
      EXPECT_NEAR(doc["ratio"]["log10"]["scheme"].number, growth, 0.5) << b.query;
    }
  }
}

// The programs' setting against the document of their own file: every
// reference the same double.
TEST(WhatIf, TheProgramsSettingIsTheFilesReferencesBitForBit) {
  const Json file = test_support::parse_json(analysis::analyse(test_support::golden("boxwave_1d"), std::nullopt));
  const Json& records = file["references"]["records"];
  for (int run = 0; run < 11; ++run) {
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, "%.2f", (2 * run + 1) / 20.0);
    const Json doc = what_if(std::string("program=1&level=1&run=") + fraction);
    EXPECT_TRUE(doc["setting"]["programs"].boolean);
    EXPECT_EQ(doc["t_over_T"].number, records["t_over_T"][static_cast<std::size_t>(run * 21)].number);
    for (std::size_t node = 0; node < 21; ++node) {
      const std::size_t r = static_cast<std::size_t>(run * 21) + node;
      EXPECT_EQ(doc["nodes"]["scheme"][node].number, records["euler"][r].number) << "run " << run << " node " << node;
      EXPECT_EQ(doc["nodes"]["grid"][node].number, records["grid"][r].number) << "run " << run << " node " << node;
      EXPECT_EQ(doc["nodes"]["continuum"][node].number, records["continuum"][r].number)
          << "run " << run << " node " << node;
    }
    const Json& modes = file["references"]["modes"][static_cast<std::size_t>(run)];
    for (std::size_t m = 0; m < 10; ++m) {
      EXPECT_EQ(doc["modes"]["growth"][m].number, modes["growth"][m].number);
      EXPECT_EQ(doc["modes"]["amplitude"][m].number, modes["product"][m].number);
      EXPECT_EQ(doc["modes"]["coefficient"][m].number, modes["coefficient"][m].number);
    }
    const Json& norms = file["references"]["norms"][static_cast<std::size_t>(run)];
    EXPECT_EQ(doc["norms"]["scheme"].number, norms["euler_norm"].number);
    EXPECT_EQ(doc["norms"]["grid"].number, norms["grid_norm"].number);
  }

  const Json grid = test_support::parse_json(analysis::analyse(test_support::golden("boxwave_2d"), std::nullopt));
  const Json doc = what_if("program=2&level=1");
  EXPECT_TRUE(doc["setting"]["programs"].boolean);
  for (std::size_t r = 0; r < 121; ++r) {
    const Json& re_psi = doc["re_psi"];
    EXPECT_EQ(re_psi["scheme"][r / 11][r % 11].number, grid["references"]["records"]["euler"][r].number);
    EXPECT_EQ(re_psi["grid"][r / 11][r % 11].number, grid["references"]["records"]["grid"][r].number);
    EXPECT_EQ(re_psi["continuum"][r / 11][r % 11].number, grid["references"]["records"]["continuum"][r].number);
  }
  EXPECT_EQ(doc["mode"]["turn_fraction"].number, grid["references"]["grid"]["turn_fraction"].number);
  EXPECT_EQ(doc["ratio"]["scheme"].number, grid["references"]["grid"]["euler_ratio"].number);
  EXPECT_EQ(doc["ratio"]["time_step"].number, grid["references"]["grid"]["time_step"].number);
  EXPECT_EQ(doc["ratio"]["space"].number, grid["references"]["grid"]["space"].number);
}

// |G| − 1 of the explicit step, some 10⁻¹⁰ at level 9, to its last digits:
// 1 taken from |G| would leave only six of them.
TEST(WhatIf, TheGainsExcessOverOne) {
  const Json nine = what_if("program=2&level=9");
  const double x = nine["dt"].number * nine["mode"]["omega"].number;
  EXPECT_NEAR(nine["mode"]["gain_less_one"].number, x * x / (1 + std::sqrt(1 + x * x)), 1e-24);
  EXPECT_NEAR(nine["mode"]["gain_less_one"].number, 5.80597e-10, 5e-16);
  EXPECT_EQ(what_if("program=2&level=9&scheme=crank-nicolson")["mode"]["gain_less_one"].number, 0.0);
}

// Other levels, against the references the document takes a file's from.
TEST(WhatIf, TheProgramsSettingAtOtherLevels) {
  for (const int level : {2, -3, 7, 31, 40, 1000}) {
    for (const int run : {0, 5, 10}) {
      const double fraction = analysis::sweep_end_fraction(level, run);
      const boxwave_1d::SweepReferences references(level, fraction);
      char text[16];
      std::snprintf(text, sizeof text, "%.2f", (2 * run + 1) / 20.0);
      const Json doc = what_if("level=" + std::to_string(level) + "&run=" + text);
      for (int node = 0; node <= 20; ++node) {
        const boxwave_1d::DensityReferences found = references.density(node);
        const auto j = static_cast<std::size_t>(node);
        EXPECT_EQ(doc["nodes"]["scheme"][j].number, found.euler) << level << " " << run << " " << node;
        EXPECT_EQ(doc["nodes"]["grid"][j].number, found.grid) << level << " " << run << " " << node;
        // Where the file's document has the continuum, the same; where its
        // series is too long there, the nearest time it sums, said.
        if (found.continuum) {
          EXPECT_EQ(doc["nodes"]["continuum"][j].number, *found.continuum) << level << " " << run << " " << node;
        }
      }
      if (!references.density(10).continuum && !doc["nodes"]["continuum_t_over_T"].is_null()) {
        EXPECT_NEAR(doc["nodes"]["continuum_t_over_T"].number, (2 * run + 1) / 20.0, analysis::CONTINUUM_NEAR);
      }
    }
    const boxwave_2d::GridReferences ratio = boxwave_2d::grid_references(level);
    const Json doc = what_if("program=2&level=" + std::to_string(level));
    EXPECT_EQ(doc["ratio"]["scheme"].number, ratio.euler);
    EXPECT_EQ(doc["ratio"]["grid"].number, ratio.grid);
    EXPECT_EQ(doc["ratio"]["continuum"].number, ratio.continuum);
    EXPECT_EQ(doc["re_psi"]["scheme"][3][4].number, boxwave_2d::start_at(level, 3, 4) * ratio.euler);
  }
}

TEST(WhatIf, TheStartAndTheFirstStep) {
  for (const char* scheme : {"euler", "crank-nicolson", "exact"}) {
    const Json start = what_if(std::string("intervals=30&scheme=") + scheme + "&step=0");
    EXPECT_EQ(start["t_over_T"].number, 0.0);
    for (const Json& value : start["nodes"]["scheme"].array) EXPECT_EQ(value.number, 1.0) << scheme;
    EXPECT_EQ(start["norms"]["scheme"].number, 31.0 / 30);
    EXPECT_EQ(start["nodes"]["continuum_t_over_T"].number, 0.0);
    // The particle starts at 1 inside; its walls are 0.
    EXPECT_EQ(start["nodes"]["continuum"][0].number, 0.0);
    EXPECT_EQ(start["nodes"]["continuum"][15].number, 1.0);

    const Json first = what_if(std::string("intervals=30&scheme=") + scheme + "&step=1");
    const std::vector<Json>& density = first["nodes"]["scheme"].array;
    EXPECT_EQ(density.front().number, 0.0);
    EXPECT_EQ(density.back().number, 0.0);
    for (std::size_t j = 1; j + 1 < density.size(); ++j) EXPECT_NEAR(density[j].number, 1.0, 1e-12) << scheme;
    EXPECT_NEAR(first["norms"]["scheme"].number, 29.0 / 30, 1e-14);
    for (const Json& growth : first["modes"]["growth"].array) EXPECT_EQ(growth.number, 1.0);
  }
}

// At a time whose series is too long the continuum is taken at the nearest
// that sums: here 1.05 T itself, on a grid that holds the programs' nodes.
TEST(WhatIf, TheContinuumAtTheNearestTimeThatSums) {
  const Json doc = what_if("intervals=200&steps=900000&step=899999");
  EXPECT_NE(doc["t_over_T"].number, 1.05);
  EXPECT_EQ(doc["nodes"]["continuum_t_over_T"].number, 1.05);
  const boxwave_1d::SweepReferences programs(1, analysis::sweep_end_fraction(1, 10));
  for (int node = 0; node <= 20; ++node)
    EXPECT_EQ(doc["nodes"]["continuum"][static_cast<std::size_t>(10 * node)].number, *programs.density(node).continuum)
        << "node " << node;

  // Elsewhere a time near t with a bounded denominator, the series summed
  // there.
  const Json near = what_if("level=3&run=0.7&steps=90000&step=12345");
  const double wanted = near["t_over_T"].number, taken = near["nodes"]["continuum_t_over_T"].number;
  EXPECT_NE(taken, wanted);
  EXPECT_NEAR(taken, wanted, 1e-6);
  const auto choice = analysis::continuum_choice(3, 7 * 12345, 10 * 90000, 20);
  ASSERT_TRUE(choice);
  EXPECT_LE(choice->time.q, boxwave_1d::CONTINUUM_MOST_TERMS);
  EXPECT_EQ(choice->t_over_T, taken);
  EXPECT_EQ(near["nodes"]["continuum"][4].number, std::norm(*boxwave_1d::continuum_at(4, 20, choice->time.p, choice->time.q)));
}

struct Choice {
  std::int32_t level;
  std::int64_t numerator, denominator;
  int intervals;
  bool found;
};

TEST(WhatIf, ContinuumTimesAreNearAndCheap) {
  for (const Choice& c : {Choice{1, 21, 20, 20, true}, Choice{1, 1889979, 1800000, 20, true},
                          Choice{1, 1889979, 1800000, 200, true}, Choice{40, 21, 20, 20, true},
                          Choice{2147483647, 21, 20, 20, false}, Choice{-46341, 1, 3, 20, false},
                          Choice{1000, 7, 10000000, 200, true}, Choice{5, 0, 1, 20, true}}) {
    const auto choice = analysis::continuum_choice(c.level, c.numerator, c.denominator, c.intervals);
    ASSERT_EQ(choice.has_value(), c.found) << c.level << " " << c.numerator << "/" << c.denominator;
    if (!choice) continue;
    const double wanted = static_cast<double>(c.numerator) / static_cast<double>(c.denominator);
    EXPECT_NEAR(choice->t_over_T, wanted, analysis::CONTINUUM_NEAR);
    EXPECT_GT(choice->time.q, 0);
    EXPECT_LE(choice->time.q, analysis::continuum_most_terms(c.intervals));
    EXPECT_LE(choice->time.q * (c.intervals / 2 + 1), analysis::continuum_frame_terms());
    if (choice->t_over_T != wanted) {
      EXPECT_LE(choice->time.q, analysis::continuum_near_terms(c.intervals));
    }
  }
}

struct Refused {
  const char* query;
  const char* words;  // in the refusal
};

TEST(WhatIf, RefusedQueries) {
  const std::string overlong = "level=1&" + std::string(600, 'x');
  for (const Refused& r :
       {Refused{"colour=red", "the key 'colour' is not one of"}, Refused{"level", "the key level has no value"},
        Refused{"steps=9000&steps=9000", "the key steps is given twice"},
        Refused{"steps=9e3", "the steps '9e3' is refused"}, Refused{"steps=0", "from 1 to 10000000"},
        Refused{"steps=10000001", "from 1 to 10000000"}, Refused{"steps=-5", "the steps '-5'"},
        Refused{"step=90001", "from 0 to the steps, 90000"}, Refused{"steps=100&step=101", "to the steps, 100"},
        Refused{"intervals=21", "an even number from 10 to 200"}, Refused{"intervals=8", "from 10 to 200"},
        Refused{"intervals=202", "from 10 to 200"}, Refused{"program=2&intervals=51", "from 5 to 50"},
        Refused{"program=2&intervals=4", "from 5 to 50"}, Refused{"scheme=implicit", "euler, crank-nicolson or exact"},
        Refused{"program=3", "1 (boxwave_1d) or 2 (boxwave_2d)"}, Refused{"program=2&run=1.05", "one period"},
        Refused{"run=0", "above 0 and up to 2"}, Refused{"run=2.5", "above 0 and up to 2"},
        Refused{"run=1.", "above 0 and up to 2"}, Refused{"run=0.0000000001", "above 0"},
        Refused{"level=0", "level 0"}, Refused{"level=2147483648", "as the programs refuse it"},
        Refused{"level=1.5", "a whole number"}, Refused{"level=%31", "a whole number"},
        Refused{overlong.c_str(), "more than the 512 a setting takes"}}) {
    const std::string text = analysis::what_if(r.query);
    const Json doc = test_support::parse_json(text);
    ASSERT_EQ(doc.type, Json::Type::object) << r.query;
    EXPECT_EQ(doc.object.size(), 1u) << r.query;
    EXPECT_NE(doc["refusal"].string.find(r.words), std::string::npos) << r.query << ": " << doc["refusal"].string;
  }
  // Missing keys take the programs' values, in any order; an empty piece is
  // no key.
  EXPECT_EQ(analysis::what_if("step=90000&level=1&"), analysis::what_if("?program=1&run=1.05"));
  EXPECT_EQ(what_if("level=-2147483648")["setting"]["level"].number, -2147483648.0);
}

}  // namespace
