// The references of each result (the explicit steps in exact arithmetic, the
// grid exact in time, the continuum) against values made without their
// closed forms: the scheme stepped in double precision, the matrix
// exponential of the grid's operator, a long sine series; and the programs'
// own files against the first of them, at the level of rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "boxwave_1d/references.h"
#include "boxwave_1d/sweep.h"
#include "boxwave_2d/arrays.h"
#include "boxwave_2d/level.h"
#include "boxwave_2d/references.h"
#include "tests/support/golden.h"
#include "tests/support/matrix_exponential.h"
#include "tests/support/start_state_2d.h"

namespace {

using cplx = std::complex<double>;
constexpr int N1 = 20;
constexpr int STEPS = 90000;
constexpr double FIRST = 0.05000000074505806;
constexpr double MIDDLE = 0.5500000081956387;
constexpr double LAST = 1.05000001564622;

double largest(const std::vector<double>& values) {
  double most = 0;
  for (double v : values) most = std::max(most, std::abs(v));
  return most;
}

// ---- boxwave_1d

double period_1d(int level) { return boxwave_1d::quantities_of(level, boxwave_1d::PI_OF_PROGRAM, 1.0).PERIOD; }

// The program's step in double precision, from ψ = 1 with the walls included.
std::vector<double> stepped_1d(int level, double fraction) {
  const double dt = fraction * period_1d(level) / STEPS;
  const double dx = 1.0 / N1;
  std::vector<cplx> psi(N1 + 1, 1.0), next(N1 + 1);
  for (int step = 0; step < STEPS; ++step) {
    for (int i = 1; i < N1; ++i) next[i] = psi[i] + cplx(0, dt / 2) * ((psi[i + 1] - 2.0 * psi[i]) + psi[i - 1]) / (dx * dx);
    next[0] = next[N1] = 0;
    psi.swap(next);
  }
  std::vector<double> density;
  for (const cplx& value : psi) density.push_back(std::norm(value));
  return density;
}

// exp(i·t/2·∂²) on the 19 inner nodes, from 1 inside and 0 on the walls.
std::vector<double> grid_exact_1d(int level, double fraction) {
  const double t = fraction * period_1d(level);
  const double dx = 1.0 / N1;
  test_support::ComplexMatrix a(N1 - 1, std::vector<cplx>(N1 - 1));
  for (int i = 0; i < N1 - 1; ++i) {
    a[i][i] = cplx(0, t / 2 * -2 / (dx * dx));
    if (i > 0) a[i][i - 1] = cplx(0, t / 2 / (dx * dx));
    if (i < N1 - 2) a[i][i + 1] = cplx(0, t / 2 / (dx * dx));
  }
  const test_support::ComplexMatrix e = test_support::matrix_exponential(a);
  std::vector<double> density(N1 + 1, 0.0);
  for (int i = 0; i < N1 - 1; ++i) {
    cplx sum = 0;
    for (int j = 0; j < N1 - 1; ++j) sum += e[i][j];
    density[i + 1] = std::norm(sum);
  }
  return density;
}

// The continuum's sine series, to terms − 1, at t = (4/π)·twentieths/(20n²).
double series_1d(int level, int twentieths, int node, int terms) {
  const double t = 4 / std::numbers::pi * twentieths / (20.0 * level * level);
  const double x = node / 20.0;
  cplx sum = 0;
  for (int k = 1; k < terms; k += 2) {
    const double phase = std::fmod(k * std::numbers::pi * k * std::numbers::pi * t / 2, 2 * std::numbers::pi);
    sum += 4 / (k * std::numbers::pi) * std::sin(k * std::numbers::pi * x) * std::polar(1.0, -phase);
  }
  return std::norm(sum);
}

struct SweepCase {
  int level;
  double fraction;
};

class SweepReferenceTest : public testing::TestWithParam<SweepCase> {};

TEST_P(SweepReferenceTest, EulerIsTheSchemeSteppedInDoublePrecision) {
  const auto [level, fraction] = GetParam();
  const boxwave_1d::SweepReferences references(level, fraction);
  const std::vector<double> stepped = stepped_1d(level, fraction);
  for (int node = 0; node <= N1; ++node)
    EXPECT_NEAR(references.density(node).euler, stepped[node], 1e-9 * largest(stepped)) << "node " << node;
  double norm = 0;
  for (double value : stepped) norm += value / N1;
  EXPECT_NEAR(references.euler_norm(), norm, 1e-9 * norm);
}

TEST_P(SweepReferenceTest, GridIsTheMatrixExponentialOfTheGridsOperator) {
  const auto [level, fraction] = GetParam();
  const boxwave_1d::SweepReferences references(level, fraction);
  const std::vector<double> exact = grid_exact_1d(level, fraction);
  for (int node = 0; node <= N1; ++node)
    EXPECT_NEAR(references.density(node).grid, exact[node], 1e-9 * largest(exact)) << "node " << node;
}

std::string run_name(const testing::TestParamInfo<SweepCase>& run) {
  const int level = run.param.level;
  return std::string(level < 0 ? "level_minus_" : "level_") + std::to_string(std::abs(level)) + "_at_" +
         std::to_string(std::lround(run.param.fraction * 100)) + "_hundredths_of_T";
}

INSTANTIATE_TEST_SUITE_P(Runs, SweepReferenceTest,
                         testing::Values(SweepCase{1, FIRST}, SweepCase{1, LAST}, SweepCase{3, MIDDLE},
                                         SweepCase{-7, LAST}, SweepCase{30, MIDDLE}),
                         run_name);

TEST(SweepReferences, ContinuumIsTheLongSineSeries) {
  // The series converges slowly (its terms fall as 1/k): 400 000 terms give
  // some five digits.
  for (const auto& [level, twentieths, node] :
       std::vector<std::tuple<int, int, int>>{{1, 21, 10}, {1, 1, 5}, {1, 11, 3}, {3, 7, 10}, {2, 13, 1}, {10, 21, 7}, {31, 3, 9}}) {
    const boxwave_1d::SweepReferences references(level, twentieths / 20.0);
    const std::optional<double> continuum = references.density(node).continuum;
    ASSERT_TRUE(continuum.has_value());
    EXPECT_NEAR(*continuum, series_1d(level, twentieths, node, 400000), 1e-4 * std::max(1.0, *continuum))
        << "level " << level << ", t = " << twentieths << "/20 T, node " << node;
  }
  // On the walls the continuum is 0; at levels whose sum is too long, none.
  EXPECT_EQ(*boxwave_1d::SweepReferences(1, LAST).density(0).continuum, 0.0);
  EXPECT_FALSE(boxwave_1d::SweepReferences(2000, LAST).density(10).continuum.has_value());
}

TEST(SweepReferences, TheExamplesOfLevelOne) {
  const boxwave_1d::SweepReferences references(1, LAST);
  const boxwave_1d::DensityReferences middle = references.density(10);
  EXPECT_NEAR(middle.euler, 231.905, 5e-4);
  EXPECT_NEAR(middle.grid, 3.425, 5e-4);
  EXPECT_NEAR(*middle.continuum, 3.094, 5e-4);
  // Mode 19 grows the most; mode 17's share is the largest.
  const auto& modes = references.modes();
  EXPECT_EQ(std::max_element(modes.begin(), modes.end(), [](auto& a, auto& b) { return a.growth < b.growth; })->k, 19);
  EXPECT_EQ(std::max_element(modes.begin(), modes.end(), [](auto& a, auto& b) { return a.product < b.product; })->k, 17);
}

// The records of a Result.txt: the third field of each line.
std::vector<double> values_of(const std::string& file, std::size_t from) {
  std::vector<double> values;
  std::istringstream lines(file);
  for (std::string line; std::getline(lines, line);) values.push_back(std::strtod(line.c_str() + from, nullptr));
  return values;
}

TEST(SweepReferences, TheProgramsFileIsTheExplicitStepsRounded) {
  const std::vector<double> file = values_of(test_support::golden("boxwave_1d"), 48);
  ASSERT_EQ(file.size(), 231u);
  for (int run = 0; run < 11; ++run) {
    const boxwave_1d::SweepReferences references(1, FIRST + run * 0.10000000149011612);
    double norm = 0;
    for (int node = 0; node <= N1; ++node) {
      const double density = file[run * 21 + node];
      norm += density / N1;
      const double euler = references.density(node).euler;
      EXPECT_NEAR(density, euler, 1e-3 * std::max(1.0, euler)) << "run " << run << ", node " << node;
    }
    // The norm of the last run (45.38) to four digits.
    if (run == 10) {
      EXPECT_NEAR(norm, references.euler_norm(), 5e-5 * norm);
    }
  }
}

// ---- boxwave_2d

constexpr int N2 = 10;

double period_2d(int level) { return boxwave_2d::quantities_of(level, boxwave_2d::PI_OF_PROGRAM, 1.0).PERIOD; }

// The grid's own mode sin(nπi/10)·sin(nπj/10).  The program's start, with its
// 32-bit π, differs from it by a few parts in 10⁸.
double mode_2d(int level, int i, int j) {
  return std::sin(level * std::numbers::pi * i / N2) * std::sin(level * std::numbers::pi * j / N2);
}

// The program's five-point step in double precision over one period, from
// the grid's mode; Re ψ / ψ₀ at the inner nodes where the mode is not 0.
std::vector<double> stepped_ratios_2d(int level) {
  const double dt = period_2d(level) / STEPS;
  const double dx = 1.0 / N2;
  std::vector<cplx> psi((N2 + 1) * (N2 + 1)), next(psi.size());
  auto at = [](int i, int j) { return i * (N2 + 1) + j; };
  for (int i = 0; i <= N2; ++i)
    for (int j = 0; j <= N2; ++j) psi[at(i, j)] = mode_2d(level, i, j);
  for (int step = 0; step < STEPS; ++step) {
    for (int i = 1; i < N2; ++i)
      for (int j = 1; j < N2; ++j) {
        const cplx lap = psi[at(i + 1, j)] + psi[at(i - 1, j)] + psi[at(i, j + 1)] + psi[at(i, j - 1)] - 4.0 * psi[at(i, j)];
        next[at(i, j)] = psi[at(i, j)] + cplx(0, dt / 2) * lap / (dx * dx);
      }
    for (int i = 1; i < N2; ++i)
      for (int j = 1; j < N2; ++j) psi[at(i, j)] = next[at(i, j)];
  }
  std::vector<double> ratios;
  for (int i = 1; i < N2; ++i)
    for (int j = 1; j < N2; ++j)
      if (std::abs(mode_2d(level, i, j)) > 1e-9) ratios.push_back(psi[at(i, j)].real() / mode_2d(level, i, j));
  return ratios;
}

// Re ψ(T) / ψ₀ at node (i0, j0), where the mode does not vanish, from the
// matrix exponential of the grid's operator acting on the grid's mode.
double grid_exact_ratio_2d(int level, int i0, int j0) {
  const int inner = N2 - 1;
  const double t = period_2d(level);
  const double dx = 1.0 / N2;
  const double off = t / 2 / (dx * dx);
  test_support::ComplexMatrix a(inner * inner, std::vector<cplx>(inner * inner));
  auto at = [&](int i, int j) { return (i - 1) * inner + (j - 1); };
  for (int i = 1; i < N2; ++i)
    for (int j = 1; j < N2; ++j) {
      a[at(i, j)][at(i, j)] = cplx(0, -4 * off);
      if (i > 1) a[at(i, j)][at(i - 1, j)] = cplx(0, off);
      if (i < N2 - 1) a[at(i, j)][at(i + 1, j)] = cplx(0, off);
      if (j > 1) a[at(i, j)][at(i, j - 1)] = cplx(0, off);
      if (j < N2 - 1) a[at(i, j)][at(i, j + 1)] = cplx(0, off);
    }
  const test_support::ComplexMatrix e = test_support::matrix_exponential(a);
  cplx sum = 0;
  for (int i = 1; i < N2; ++i)
    for (int j = 1; j < N2; ++j) sum += e[at(i0, j0)][at(i, j)] * mode_2d(level, i, j);
  return sum.real() / mode_2d(level, i0, j0);
}

TEST(GridReferences, EulerIsTheSchemeSteppedInDoublePrecision) {
  for (int level : {1, 2, 7, 22}) {
    const double euler = boxwave_2d::grid_references(level).euler;
    for (double ratio : stepped_ratios_2d(level)) EXPECT_NEAR(ratio, euler, 1e-10) << "level " << level;
  }
}

TEST(GridReferences, GridIsTheMatrixExponentialOfTheGridsOperator) {
  for (const auto& [level, i, j] : std::vector<std::tuple<int, int, int>>{{1, 5, 5}, {2, 3, 2}, {7, 4, 6}}) {
    EXPECT_NEAR(boxwave_2d::grid_references(level).grid, grid_exact_ratio_2d(level, i, j), 1e-9) << "level " << level;
  }
}

TEST(GridReferences, TheExamples) {
  const boxwave_2d::GridReferences one = boxwave_2d::grid_references(1);
  EXPECT_NEAR(one.turn_fraction, 0.9918, 5e-5);
  EXPECT_NEAR(one.euler, 0.998889, 5e-7);
  EXPECT_EQ(one.continuum, 1.0);
  EXPECT_NEAR(boxwave_2d::grid_references(2).euler, 0.97946, 5e-6);
  EXPECT_NEAR(boxwave_2d::grid_references(18).euler, 0.997185, 5e-7);
  EXPECT_NEAR(boxwave_2d::grid_references(22).euler, 0.99874, 5e-6);
}

TEST(GridReferences, TheProgramsFileIsTheExplicitStepsRounded) {
  const std::vector<double> file = values_of(test_support::golden("boxwave_2d"), 24);
  ASSERT_EQ(file.size(), 121u);
  boxwave_2d::Grid start{};
  test_support::program_start_state_2d(1, start);
  const double euler = boxwave_2d::grid_references(1).euler;
  for (int i = 1; i < N2; ++i)
    for (int j = 1; j < N2; ++j) {
      const double ratio = file[i * 11 + j] / static_cast<double>(start[i][j].re);
      EXPECT_NEAR(ratio, euler, 2e-5) << "node (" << i << ", " << j << ")";
    }
}

}  // namespace
