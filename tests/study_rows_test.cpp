// The rows a level study draws of a file: 1D the norm's excess over the
// grid's norm 0.95, which falls as 1/n⁴ until it meets single precision's
// floor; 2D the grid's Re ψ/ψ₀ and the fraction of a turn its mode makes,
// which dips to −1 at level 9 (about half a turn).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <map>
#include <string>
#include <utility>

#include "plot/analysis/document.h"
#include "plot/analysis/program_runs.h"
#include "tests/support/json_value.h"

namespace {

using test_support::Json;

// Each level's run made once: the programs' own computation, here.
const Json& study_of(analysis::Kind kind, int level) {
  static std::map<std::pair<analysis::Kind, int>, Json> made;
  const auto key = std::make_pair(kind, level);
  if (!made.count(key)) {
    const std::string file = analysis::program_run(kind, level);
    made[key] = test_support::parse_json(analysis::analyse(file, std::to_string(level)))["study"];
  }
  return made[key];
}

struct Excess {
  int level;
  double predicted, within;
};

TEST(StudyRows, TheNormsExcessOverTheGrids) {
  for (const Excess& e : {Excess{1, 44.43, 5e-3}, Excess{2, 5.7e-3, 5e-5}, Excess{4, 3.1e-4, 5e-6},
                          Excess{8, 1.9e-5, 5e-7}}) {
    const Json& study = study_of(analysis::Kind::sweep, e.level);
    EXPECT_EQ(study["grid"].number, 0.95) << e.level;
    EXPECT_NEAR(study["excess_predicted"].number, e.predicted, e.within) << e.level;
    EXPECT_EQ(study["excess_measured"].number, study["measured"].number - 0.95) << e.level;
    EXPECT_EQ(study["rounding"].number, study["measured"].number - study["predicted"].number) << e.level;
    // The predicted excess without the rounding of two sums near 0.95.
    EXPECT_NEAR(study["excess_predicted"].number, study["predicted"].number - 0.95,
                1e-15 * std::max(1.0, study["predicted"].number))
        << e.level;
  }
  // 1/n⁴: from level 4 to 8 the excess falls some sixteen times.
  const double four = study_of(analysis::Kind::sweep, 4)["excess_predicted"].number;
  const double eight = study_of(analysis::Kind::sweep, 8)["excess_predicted"].number;
  EXPECT_NEAR(four / eight, 16, 0.5);
  // Where the file is frozen at the grid's norm its excess is none at all;
  // the explicit steps' is still there, below single precision's floor.
  const Json& frozen = study_of(analysis::Kind::sweep, 1000);
  EXPECT_TRUE(frozen["frozen"].boolean);
  EXPECT_EQ(frozen["excess_measured"].number, 0.0);
  EXPECT_NEAR(frozen["excess_predicted"].number, 7.94e-14, 5e-16);
}

TEST(StudyRows, TheGridsRatioAndItsTurn) {
  const Json& one = study_of(analysis::Kind::grid, 1);
  EXPECT_NEAR(one["turn_fraction"].number, 0.9918, 5e-5);
  EXPECT_NEAR(one["grid"].number, std::cos(2 * std::numbers::pi * one["turn_fraction"].number), 1e-12);
  const Json& nine = study_of(analysis::Kind::grid, 9);
  EXPECT_NEAR(nine["turn_fraction"].number, 0.488, 5e-4);
  EXPECT_LT(nine["grid"].number, -0.99);
  // The explicit steps follow the grid there: Re ψ/ψ₀ near cos(ω·T).
  EXPECT_NEAR(nine["predicted"].number, nine["grid"].number, 1e-4);
  EXPECT_EQ(nine["rounding"].number, nine["measured"].number - nine["predicted"].number);
  EXPECT_FALSE(one.has("excess_measured"));
  EXPECT_FALSE(study_of(analysis::Kind::sweep, 2).has("turn_fraction"));
}

}  // namespace
