// Each knob of the what-if engine (steps M, intervals N, the scheme, the step
// m looked at) against the scheme run by other means in double precision:
// the explicit step itself, Crank–Nicolson by a tridiagonal solve (1D) and a
// dense inverse (2D), the step exact in time and the grid exact in time by
// the matrix exponential of the grid's operator.  No closed form of the
// engine is used here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "boxwave_1d/sweep.h"
#include "boxwave_2d/level.h"
#include "plot/analysis/what_if.h"
#include "tests/support/json_value.h"
#include "tests/support/matrix_exponential.h"

namespace {

using cplx = std::complex<double>;
using test_support::ComplexMatrix;
using test_support::Json;

struct Knobs {
  int program, level;
  double run;  // 1D
  int steps, intervals;
  const char* scheme;
  int step;
};

std::string query_of(const Knobs& k) {
  std::string query = "program=" + std::to_string(k.program) + "&level=" + std::to_string(k.level) +
                      "&steps=" + std::to_string(k.steps) + "&intervals=" + std::to_string(k.intervals) +
                      "&scheme=" + k.scheme + "&step=" + std::to_string(k.step);
  if (k.program == 1) {
    char run[32];
    std::snprintf(run, sizeof run, "%g", k.run);
    query += std::string("&run=") + run;
  }
  return query;
}

void PrintTo(const Knobs& k, std::ostream* out) { *out << query_of(k); }

double largest(const std::vector<double>& values) {
  double most = 0;
  for (double v : values) most = std::max(most, std::abs(v));
  return most;
}

std::vector<double> numbers(const Json& array) {
  std::vector<double> found;
  for (const Json& v : array.array) found.push_back(v.number);
  return found;
}

// A·v.
std::vector<cplx> product(const ComplexMatrix& a, const std::vector<cplx>& v) {
  std::vector<cplx> out(v.size());
  for (std::size_t i = 0; i < v.size(); ++i)
    for (std::size_t j = 0; j < v.size(); ++j) out[i] += a[i][j] * v[j];
  return out;
}

// ---- boxwave_1d: H = −½·∂² on the N − 1 inner nodes.

ComplexMatrix operator_1d(int N, cplx factor) {  // factor·H
  const double off = 0.5 * N * N;                 // ½/Δx²
  ComplexMatrix a(N - 1, std::vector<cplx>(N - 1));
  for (int i = 0; i < N - 1; ++i) {
    a[i][i] = factor * (2 * off);
    if (i > 0) a[i][i - 1] = factor * -off;
    if (i < N - 2) a[i][i + 1] = factor * -off;
  }
  return a;
}

// |ψ|² on the N + 1 nodes after m steps of the scheme from ψ = 1 on every
// node; the first step of each scheme holds the walls at 0 and leaves the
// inside (whose second difference is 0) as it is.
std::vector<double> stepped_1d(const Knobs& k, double dt) {
  const int N = k.intervals;
  const double dx2 = 1.0 / (N * N);
  std::vector<cplx> psi(N + 1, 1.0);
  const std::string scheme = k.scheme;
  if (k.step >= 1) psi[0] = psi[N] = 0;
  const int later = std::max(k.step - 1, 0);
  if (scheme == "euler") {
    std::vector<cplx> next(N + 1);
    for (int s = 0; s < later; ++s) {
      for (int i = 1; i < N; ++i) next[i] = psi[i] + cplx(0, dt / 2) * ((psi[i + 1] - 2.0 * psi[i]) + psi[i - 1]) / dx2;
      next[0] = next[N] = 0;
      psi.swap(next);
    }
  } else if (scheme == "crank-nicolson") {
    // (1 + i·Δt/2·H)ψ' = (1 − i·Δt/2·H)ψ, solved by elimination down the
    // three diagonals and back substitution.
    const cplx r = cplx(0, dt / 4 / dx2);  // i·Δt/2 · ½/Δx²
    for (int s = 0; s < later; ++s) {
      std::vector<cplx> rhs(N + 1), c(N + 1), d(N + 1);
      for (int i = 1; i < N; ++i) rhs[i] = psi[i] + r * ((psi[i + 1] - 2.0 * psi[i]) + psi[i - 1]);
      const cplx diagonal = 1.0 + 2.0 * r, side = -r;
      c[1] = side / diagonal;
      d[1] = rhs[1] / diagonal;
      for (int i = 2; i < N; ++i) {
        const cplx pivot = diagonal - side * c[i - 1];
        c[i] = side / pivot;
        d[i] = (rhs[i] - side * d[i - 1]) / pivot;
      }
      psi[N - 1] = d[N - 1];
      for (int i = N - 2; i >= 1; --i) psi[i] = d[i] - c[i] * psi[i + 1];
    }
  } else if (later > 0) {  // exact: exp(−i·(m − 1)·Δt·H)
    const ComplexMatrix e = test_support::matrix_exponential(operator_1d(N, cplx(0, -later * dt)));
    const std::vector<cplx> inner = product(e, std::vector<cplx>(psi.begin() + 1, psi.end() - 1));
    std::copy(inner.begin(), inner.end(), psi.begin() + 1);
  }
  std::vector<double> density;
  for (const cplx& value : psi) density.push_back(std::norm(value));
  return density;
}

// The grid exact in time at t from 1 inside and 0 on the walls.
std::vector<double> grid_1d(int N, double t) {
  const ComplexMatrix e = test_support::matrix_exponential(operator_1d(N, cplx(0, -t)));
  const std::vector<cplx> inner = product(e, std::vector<cplx>(N - 1, 1.0));
  std::vector<double> density(N + 1, 0.0);
  for (int i = 0; i < N - 1; ++i) density[i + 1] = std::norm(inner[i]);
  return density;
}

class StepsOfTheSegment : public testing::TestWithParam<Knobs> {};

TEST_P(StepsOfTheSegment, SchemeAndGridAreTheStepsTakenOtherwise) {
  const Knobs& k = GetParam();
  const Json doc = test_support::parse_json(analysis::what_if(query_of(k)));
  ASSERT_TRUE(doc["refusal"].is_null()) << doc["refusal"].string;
  const double period = boxwave_1d::quantities_of(k.level, boxwave_1d::PI_OF_PROGRAM, 1.0).PERIOD;
  const double dt = k.run * period / k.steps;
  EXPECT_NEAR(doc["dt"].number, dt, 1e-15 * dt);

  const std::vector<double> stepped = stepped_1d(k, dt);
  const std::vector<double> scheme = numbers(doc["nodes"]["scheme"]);
  ASSERT_EQ(scheme.size(), stepped.size());
  for (std::size_t j = 0; j < stepped.size(); ++j)
    EXPECT_NEAR(scheme[j], stepped[j], 1e-9 * largest(stepped)) << "node " << j;
  double norm = 0;
  for (double value : stepped) norm += value / k.intervals;
  EXPECT_NEAR(doc["norms"]["scheme"].number, norm, 1e-9 * norm);

  const std::vector<double> exact = grid_1d(k.intervals, k.step * dt);
  const std::vector<double> grid = numbers(doc["nodes"]["grid"]);
  for (std::size_t j = 0; j < exact.size(); ++j)
    EXPECT_NEAR(grid[j], exact[j], 1e-9 * largest(exact)) << "node " << j;
  EXPECT_EQ(doc["middle"]["scheme"].number, scheme[k.intervals / 2]);
  EXPECT_EQ(doc["middle"]["time_step"].number, scheme[k.intervals / 2] - grid[k.intervals / 2]);
}

// level, run, M, N, scheme, m
INSTANTIATE_TEST_SUITE_P(
    Settings, StepsOfTheSegment,
    testing::Values(Knobs{1, 1, 0.7, 9000, 20, "euler", 9000}, Knobs{1, 1, 1.3, 90000, 40, "euler", 90000},
                    Knobs{1, -3, 0.4, 20000, 30, "euler", 7777}, Knobs{1, 2, 2, 4000, 10, "euler", 1},
                    Knobs{1, 1, 0.7, 90000, 20, "crank-nicolson", 90000},
                    Knobs{1, 5, 1.3, 3000, 16, "crank-nicolson", 1234},
                    Knobs{1, 1, 0.7, 5000, 20, "exact", 5000}, Knobs{1, -2, 0.6, 700, 12, "exact", 333},
                    Knobs{1, 7, 0.3, 1000, 60, "euler", 2}, Knobs{1, 1, 0.9, 10, 14, "crank-nicolson", 0}));

// ---- boxwave_2d: H = −½·∇² on the (N − 1)² inner nodes.

ComplexMatrix operator_2d(int N, cplx factor) {
  const int inner = N - 1;
  const double off = 0.5 * N * N;  // ½/Δx²
  ComplexMatrix a(inner * inner, std::vector<cplx>(inner * inner));
  auto at = [inner](int i, int j) { return (i - 1) * inner + (j - 1); };
  for (int i = 1; i < N; ++i)
    for (int j = 1; j < N; ++j) {
      a[at(i, j)][at(i, j)] = factor * (4 * off);
      if (i > 1) a[at(i, j)][at(i - 1, j)] = factor * -off;
      if (i < N - 1) a[at(i, j)][at(i + 1, j)] = factor * -off;
      if (j > 1) a[at(i, j)][at(i, j - 1)] = factor * -off;
      if (j < N - 1) a[at(i, j)][at(i, j + 1)] = factor * -off;
    }
  return a;
}

// A⁻¹ by Gauss–Jordan elimination with partial pivoting.
ComplexMatrix inverse(ComplexMatrix a) {
  const std::size_t n = a.size();
  ComplexMatrix b(n, std::vector<cplx>(n));
  for (std::size_t i = 0; i < n; ++i) b[i][i] = 1;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
    std::swap(a[c], a[pivot]);
    std::swap(b[c], b[pivot]);
    const cplx scale = 1.0 / a[c][c];
    for (std::size_t j = 0; j < n; ++j) a[c][j] *= scale, b[c][j] *= scale;
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c || a[r][c] == 0.0) continue;
      const cplx f = a[r][c];
      for (std::size_t j = 0; j < n; ++j) a[r][j] -= f * a[c][j], b[r][j] -= f * b[c][j];
    }
  }
  return b;
}

double mode_2d(int level, int N, int i, int j) {
  return std::sin(level * std::numbers::pi * i / N) * std::sin(level * std::numbers::pi * j / N);
}

// ψ after m steps of the scheme (or, `grid`, exp(−i·t·H)) from the grid's
// mode, on the inner nodes.
std::vector<cplx> stepped_2d(const Knobs& k, double dt, bool grid, double t) {
  const int N = k.intervals, inner = N - 1;
  std::vector<cplx> psi;
  for (int i = 1; i < N; ++i)
    for (int j = 1; j < N; ++j) psi.push_back(mode_2d(k.level, N, i, j));
  const std::string scheme = k.scheme;
  if (grid || scheme == "exact")
    return product(test_support::matrix_exponential(operator_2d(N, cplx(0, grid ? -t : -k.step * dt))), psi);
  if (scheme == "crank-nicolson") {
    ComplexMatrix a = operator_2d(N, cplx(0, dt / 2)), b = operator_2d(N, cplx(0, -dt / 2));
    for (int d = 0; d < inner * inner; ++d) a[d][d] += 1.0, b[d][d] += 1.0;
    const ComplexMatrix ai = inverse(a);
    ComplexMatrix step(psi.size(), std::vector<cplx>(psi.size()));
    for (std::size_t r = 0; r < psi.size(); ++r)
      for (std::size_t q = 0; q < psi.size(); ++q)
        for (std::size_t c = 0; c < psi.size(); ++c) step[r][c] += ai[r][q] * b[q][c];
    for (int s = 0; s < k.step; ++s) psi = product(step, psi);
    return psi;
  }
  const double dx2 = 1.0 / (N * N);
  auto at = [inner](int i, int j) { return (i - 1) * inner + (j - 1); };
  auto value = [&](const std::vector<cplx>& p, int i, int j) -> cplx {
    return i == 0 || j == 0 || i == N || j == N ? cplx(0) : p[at(i, j)];
  };
  std::vector<cplx> next(psi.size());
  for (int s = 0; s < k.step; ++s) {
    for (int i = 1; i < N; ++i)
      for (int j = 1; j < N; ++j) {
        const cplx lap = value(psi, i + 1, j) + value(psi, i - 1, j) + value(psi, i, j + 1) + value(psi, i, j - 1) -
                         4.0 * psi[at(i, j)];
        next[at(i, j)] = psi[at(i, j)] + cplx(0, dt / 2) * lap / dx2;
      }
    psi.swap(next);
  }
  return psi;
}

class StepsOfTheSquare : public testing::TestWithParam<Knobs> {};

TEST_P(StepsOfTheSquare, RatiosAreTheStepsTakenOtherwise) {
  const Knobs& k = GetParam();
  const Json doc = test_support::parse_json(analysis::what_if(query_of(k)));
  ASSERT_TRUE(doc["refusal"].is_null()) << doc["refusal"].string;
  const double period = boxwave_2d::quantities_of(k.level, boxwave_2d::PI_OF_PROGRAM, 1.0).PERIOD;
  const double dt = period / k.steps, t = period * k.step / k.steps;
  const std::vector<cplx> scheme = stepped_2d(k, dt, false, t), grid = stepped_2d(k, dt, true, t);
  const int N = k.intervals;
  std::size_t compared = 0;
  for (int i = 1; i < N; ++i)
    for (int j = 1; j < N; ++j) {
      const double start = mode_2d(k.level, N, i, j);
      if (std::abs(start) < 1e-3) continue;
      const std::size_t at = static_cast<std::size_t>((i - 1) * (N - 1) + (j - 1));
      EXPECT_NEAR(doc["ratio"]["scheme"].number, scheme[at].real() / start, 1e-9) << "node " << i << ", " << j;
      EXPECT_NEAR(doc["ratio"]["grid"].number, grid[at].real() / start, 1e-9) << "node " << i << ", " << j;
      ++compared;
    }
  EXPECT_GT(compared, 0u);
  EXPECT_NEAR(doc["mode"]["turn_fraction"].number, doc["mode"]["omega"].number * t / (2 * std::numbers::pi), 1e-12);
  EXPECT_NEAR(doc["ratio"]["continuum"].number, std::cos(2 * std::numbers::pi * k.step / k.steps), 1e-12);
}

// level, M, N, scheme, m
INSTANTIATE_TEST_SUITE_P(
    Settings, StepsOfTheSquare,
    testing::Values(Knobs{2, 1, 1, 20000, 10, "euler", 20000}, Knobs{2, 3, 1, 9000, 7, "euler", 4500},
                    Knobs{2, -2, 1, 2000, 5, "euler", 0}, Knobs{2, 1, 1, 3000, 6, "crank-nicolson", 3000},
                    Knobs{2, 4, 1, 800, 8, "crank-nicolson", 555}, Knobs{2, 1, 1, 90000, 10, "exact", 90000},
                    Knobs{2, 3, 1, 5000, 6, "exact", 1234}));

}  // namespace
