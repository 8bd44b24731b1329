// The initial eigenstate on the 11 x 11 nodes.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/start_state_2d.h"

namespace {

using namespace boxwave_2d;

Grid result;

void fill(int level) {
  for (auto& row : result)
    for (auto& v : row) v = {7, 7};  // every entry must be written
  test_support::program_start_state_2d(level, result);
}

TEST(Psizero, SamplesTheEigenstateWithItsSmallWallValues) {
  for (int n : {1, 2, 3, 5}) {
    SCOPED_TRACE(n);
    fill(n);
    for (int i = 0; i <= LAST; ++i) {
      for (int j = 0; j <= LAST; ++j) {
        const float v = result[i][j].re;
        if (i > 10 || j > 10 || i == 0 || j == 0) {
          EXPECT_EQ(v, 0.0f) << i << "," << j;
        } else if (i < 10 && j < 10) {
          EXPECT_NEAR(v, std::sin(n * M_PI * i / 10) * std::sin(n * M_PI * j / 10), 1e-6);
        }
        EXPECT_EQ(result[i][j].im, 0.0f);
      }
    }
    // PI lies a little above pi, so sin(n * PI) is about (-1)^n * n * 8.74e-8.
    const double wall_factor = std::sin(n * 3.1415927410125732);
    EXPECT_NEAR(wall_factor / n, (n % 2 ? -1 : 1) * 8.74e-8, 0.01e-8);
    for (int k = 1; k < 10; ++k) {
      EXPECT_NE(result[10][k].re, 0.0f);
      EXPECT_NE(result[k][10].re, 0.0f);
      EXPECT_NEAR(result[10][k].re / wall_factor, std::sin(n * M_PI * k / 10), 1e-5);
    }
  }
}

TEST(Psizero, LevelZeroIsZeroEverywhereAndSignOfLevelDropsOut) {
  fill(0);
  for (int i = 0; i <= LAST; ++i)
    for (int j = 0; j <= LAST; ++j) EXPECT_EQ(result[i][j].re, 0.0f);
  fill(4);
  static Grid plus;
  std::copy(&result[0][0], &result[0][0] + (LAST + 1) * (LAST + 1), &plus[0][0]);
  fill(-4);
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) EXPECT_EQ(result[i][j].re, plus[i][j].re);
}

}  // namespace
