// The vector time-step kernels against the reference kernels they replace:
// every kernel this processor runs must leave PSI and PSINEW with exactly
// the reference's bits after any number of steps, from the programs' own
// starting states and from awkward ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "boxwave_1d/reference_step.h"
#include "boxwave_1d/split_steps.h"
#include "boxwave_1d/sweep.h"
#include "boxwave_1d/time_steps.h"
#include "boxwave_2d/level.h"
#include "boxwave_2d/psizero.h"
#include "boxwave_2d/reference_step.h"
#include "boxwave_2d/time_steps.h"
#include "platform/fp_control.h"
#include "tests/support/start_state_2d.h"
#if !defined(__wasm__)
#include "tests/support/fp_upset.h"
#endif

namespace {

using numerics::Complex32;

constexpr int NSTEPS = 90000;

// The processor's default not-a-number, the only one the programs produce
// (an invalid operation gives it, and every operation hands on the one it
// gets).
const float DEFAULT_NAN = [] {
  volatile float zero = 0;
  return zero / zero;
}();

std::string bits_of(const Complex32& z) {
  std::uint32_t re, im;
  std::memcpy(&re, &z.re, 4);
  std::memcpy(&im, &z.im, 4);
  char text[64];
  std::snprintf(text, sizeof text, "(%08x, %08x) = (%g, %g)", re, im, z.re, z.im);
  return text;
}

// Bit-for-bit equality of two arrays of complex values, naming the first
// entry that differs.
::testing::AssertionResult same_bits(const char* what, const Complex32* expected, const Complex32* actual,
                                     int count, int row_length = 0) {
  for (int n = 0; n < count; ++n) {
    if (std::memcmp(&expected[n], &actual[n], sizeof(Complex32)) != 0) {
      std::string where = std::to_string(n);
      if (row_length > 0) where = std::to_string(n / row_length) + "," + std::to_string(n % row_length);
      return ::testing::AssertionFailure() << what << "(" << where << "): reference " << bits_of(expected[n])
                                           << ", kernel " << bits_of(actual[n]);
    }
  }
  return ::testing::AssertionSuccess();
}

class KernelTest : public ::testing::Test {
 protected:
  // The floating-point settings the programs run with.
  void SetUp() override { platform::set_fp_environment(); }
};

// ---------------------------------------------------------------- 1D ----

using Line1 = std::vector<Complex32>;  // indices 0..2000, as the program's arrays
using boxwave_1d::runs_per_group;

// The start of one run and its time step.
struct Start1 {
  Line1 psi, psinew;
  double dt;
};

// The program's start of every run: PSINEW all (0, 0), PSI all (1, 0).
Start1 uniform_start(double dt) { return {Line1(2001, Complex32{1, 0}), Line1(2001, Complex32{0, 0}), dt}; }

// The time steps of the runs of the sweep of a level, in run order, from the
// program's own parameters and sweep.
std::vector<double> sweep_of(std::int32_t level) {
  const double PERIOD = boxwave_1d::quantities_of(level, boxwave_1d::PI_OF_PROGRAM, 1.0).PERIOD;
  std::vector<double> steps;
  for (double TEND = boxwave_1d::first_end(PERIOD); boxwave_1d::sweep_goes_on(PERIOD, TEND);
       TEND = boxwave_1d::next_end(PERIOD, TEND)) {
    steps.push_back(TEND / NSTEPS);
  }
  return steps;
}

constexpr int NGRID_1D = 20;
const double DX_1D = 1.0 / NGRID_1D;

// The eleven runs of level 1 at their start, and after `nsteps` reference steps.
std::vector<Start1> level1_sweep_start() {
  std::vector<Start1> start;
  for (double dt : sweep_of(1)) start.push_back(uniform_start(dt));
  return start;
}

std::vector<Start1> reference_steps(std::vector<Start1> runs, int nsteps) {
  for (Start1& r : runs) boxwave_1d::run_steps(r.psi.data(), r.psinew.data(), NGRID_1D, nsteps, r.dt, {0, 1}, DX_1D);
  return runs;
}

// Runs the reference on each run once up to the largest checkpoint and each
// kernel on the whole group from the start to every checkpoint, comparing
// both arrays of every run in full each time.
void expect_1d_group_matches(const std::vector<Start1>& group, const std::vector<int>& checkpoints,
                             int ngrid = NGRID_1D) {
  std::vector<Start1> ref = group;
  int done = 0;
  for (int n : checkpoints) {
    for (Start1& r : ref) boxwave_1d::run_steps(r.psi.data(), r.psinew.data(), ngrid, n - done, r.dt, {0, 1}, DX_1D);
    done = n;
    for (const boxwave_1d::NamedKernel& k : boxwave_1d::vector_kernels()) {
      if (!k.supported) continue;
      std::vector<Start1> run = group;
      std::vector<boxwave_1d::Run> runs;
      for (Start1& r : run) runs.push_back({r.psi.data(), r.psinew.data(), r.dt});
      k.run(runs, ngrid, n, {0, 1}, DX_1D);
      for (std::size_t j = 0; j < run.size(); ++j) {
        SCOPED_TRACE(std::string(k.name) + ", run " + std::to_string(j) + " of " + std::to_string(run.size()) +
                     " (dt " + std::to_string(run[j].dt) + ") after " + std::to_string(n) + " steps");
        ASSERT_TRUE(same_bits("PSI", ref[j].psi.data(), run[j].psi.data(), 2001));
        ASSERT_TRUE(same_bits("PSINEW", ref[j].psinew.data(), run[j].psinew.data(), 2001));
      }
    }
  }
}

// The runs of a level's sweep in the program's groups.
void expect_1d_sweep_matches(std::int32_t level, const std::vector<int>& checkpoints) {
  SCOPED_TRACE("level " + std::to_string(level));
  const std::vector<double> steps = sweep_of(level);
  for (std::size_t first = 0; first < steps.size(); first += runs_per_group) {
    std::vector<Start1> group;
    for (std::size_t j = first; j < steps.size() && j < first + runs_per_group; ++j)
      group.push_back(uniform_start(steps[j]));
    expect_1d_group_matches(group, checkpoints);
  }
}

TEST_F(KernelTest, OneDimensionalRunsOfManyLevelsMatchTheReferenceStepByStep) {
  std::vector<std::int32_t> levels;
  for (std::int32_t n = 1; n <= 50; ++n) levels.push_back(n);
  for (std::int32_t n : {-1, -2, -7, -50, 2147483647, -2147483647 - 1}) levels.push_back(n);
  for (std::int32_t level : levels) expect_1d_sweep_matches(level, {0, 1, 2, 3, 10, 57});
}

// Under an emulator (BOXWAVE_EMULATED: a cross build run by qemu) the full
// runs cost a hundred times more; there only the sweep of level 1 and the
// longest run of the largest level go to the end.  Each
// step maps the state alone, so identity over the whole run follows from
// identity on every state met: the many levels above cover the first steps
// of every run, these the states far along, and the end-to-end tests the
// records of every run of level 1.
#if defined(BOXWAVE_EMULATED)
constexpr bool emulated = true;
#else
constexpr bool emulated = false;
#endif

TEST_F(KernelTest, OneDimensionalRunsMatchTheReferenceOverAllTheirSteps) {
  expect_1d_sweep_matches(1, {1000, 31234, NSTEPS});
  for (std::int32_t level : {2, -3, 2147483647, -2147483647 - 1}) {
    if (emulated && level != 2147483647) continue;
    expect_1d_group_matches({uniform_start(sweep_of(level).back())}, {NSTEPS});
  }
}

// Groups of every size, each run with a time step of its own, from several
// levels at once: every lane must follow its own run.
TEST_F(KernelTest, OneDimensionalGroupsOfEverySizeMatchTheReference) {
  std::vector<double> steps;
  for (std::int32_t level : {1, -2, 5, 2147483647, 37}) {
    for (double dt : sweep_of(level)) steps.push_back(dt);
  }
  for (int size = 1; size <= runs_per_group + 3; ++size) {
    SCOPED_TRACE(std::to_string(size) + " runs");
    std::vector<Start1> group;
    for (int j = 0; j < size; ++j) group.push_back(uniform_start(steps[(7 * j + size) % steps.size()]));
    expect_1d_group_matches(group, {1, 2, 57, 400});
  }
}

// Signed zeros, infinities, the default not-a-number, subnormal and huge
// values, with walls that are neither 0 nor equal.
Line1 awkward_line(int shift) {
  const float inf = std::numeric_limits<float>::infinity();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float huge = std::numeric_limits<float>::max();
  const float values[] = {1, -0.0f, 0.0f, 0.75f, tiny, -huge, 3e-39f, -2.5f, huge, 1e-30f, 0.5f};
  Line1 psi(2001, Complex32{-7, 7});  // beyond the grid: must stay as it is
  for (int i = 0; i <= NGRID_1D; ++i) psi[i] = {values[(i + shift) % 11], values[(i * 7 + 3 + shift) % 11]};
  psi[0] = {0.25f, -0.5f};
  psi[NGRID_1D] = {-0.0f, 2.0f};
  psi[9 + shift % 5] = {inf, 1};
  psi[13 - shift % 3] = {0.5f, DEFAULT_NAN};
  return psi;
}

TEST_F(KernelTest, OneDimensionalAwkwardValuesMatchTheReference) {
  const Line1 garbage(2001, Complex32{3, -3});
  expect_1d_group_matches({{awkward_line(0), garbage, 1.3e-6}, {awkward_line(1), garbage, -2e-6},
                           {awkward_line(4), garbage, 0.0}},
                          {1, 2, 3, 5, 40});
  // Only signed zeros and ordinary values: no not-a-number spreads over them.
  Line1 zeros(2001, Complex32{-0.0f, 0.0f});
  for (int i = 0; i <= NGRID_1D; i += 3) zeros[i] = {i % 2 ? -0.0f : 0.5f, -0.0f};
  expect_1d_group_matches({{zeros, garbage, 7e-6}}, {1, 2, 3, 8, 100});
  // An infinite step, as level 0 would give: h = (not-a-number, -infinity).
  expect_1d_group_matches({uniform_start(1e-6), uniform_start(std::numeric_limits<double>::infinity())}, {1, 2, 5});
}

TEST_F(KernelTest, OneDimensionalGridsOfOtherSizesGoToTheReference) {
  expect_1d_group_matches({uniform_start(1e-5), uniform_start(3e-6)}, {1, 7, 300}, 13);
}

// The sweep shared among threads: whole vectors each, the calling thread's
// share (the first) the smallest, never more shares than vectors.
TEST(SplitSteps, SharesAreWholeVectorsTheCallersTheSmallest) {
  struct Case {
    int runs, runs_per_vector, threads;
    std::vector<int> ends;
  };
  const Case cases[] = {
      {11, 4, 2, {4, 11}},   // avx512: 1 + 2 vectors
      {11, 2, 2, {6, 11}},   // avx2: 3 + 3
      {11, 1, 2, {5, 11}},   // sse2, neon: 5 + 6 runs
      {11, 4, 1, {11}},      {11, 4, 3, {4, 8, 11}}, {11, 4, 64, {4, 8, 11}},
      {11, 2, 4, {2, 6, 10, 11}}, {3, 4, 2, {3}},  {1, 1, 2, {1}},
      {12, 1, 64, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}, {11, 4, 0, {11}},
  };
  for (const Case& c : cases) {
    int ends[boxwave_1d::most_threads];
    const int shares = boxwave_1d::share_ends(c.runs, c.runs_per_vector, c.threads, ends);
    EXPECT_EQ(std::vector<int>(ends, ends + shares), c.ends)
        << c.runs << " runs, " << c.runs_per_vector << " a vector, " << c.threads << " threads";
  }
}

// Every kernel on every number of threads gives each run of the sweep of
// level 1 the reference's bits.
TEST_F(KernelTest, OneDimensionalSweepOnAnyNumberOfThreadsMatchesTheReference) {
  const int nsteps = emulated ? 2000 : NSTEPS;
  const std::vector<Start1> start = level1_sweep_start();
  const std::vector<Start1> ref = reference_steps(start, nsteps);
  for (const boxwave_1d::NamedKernel& k : boxwave_1d::vector_kernels()) {
    if (!k.supported) continue;
    for (int threads : {1, 2, 3, boxwave_1d::most_threads}) {
      std::vector<Start1> run = start;
      std::vector<boxwave_1d::Run> runs;
      for (Start1& r : run) runs.push_back({r.psi.data(), r.psinew.data(), r.dt});
      boxwave_1d::SplitSteps split;
      const std::size_t done = split.begin(k.run, k.lanes, runs, NGRID_1D, nsteps, {0, 1}, DX_1D, threads);
      EXPECT_GE(done, 1u);
      // Each run is whole once waited for, before the workers are done.
      bool whole = true;
      for (std::size_t j = 0; j < run.size() && whole; ++j) {
        SCOPED_TRACE(std::string(k.name) + " on " + std::to_string(threads) + " threads, run " + std::to_string(j));
        split.wait_for(j);
        const ::testing::AssertionResult psi = same_bits("PSI", ref[j].psi.data(), run[j].psi.data(), 2001),
                                         psinew = same_bits("PSINEW", ref[j].psinew.data(), run[j].psinew.data(), 2001);
        EXPECT_TRUE(psi);
        EXPECT_TRUE(psinew);
        whole = psi && psinew;
      }
      split.finish();
      if (!whole) return;
    }
  }
}

// WebAssembly has neither threads nor rounding modes to upset.
#if !defined(__wasm__)
// A worker sets the program's floating-point environment itself: started
// from a thread that rounds toward zero and flushes subnormals to zero, it
// still computes the program's bits, while that thread's own share does not.
TEST_F(KernelTest, AWorkerComputesInTheProgramsEnvironmentWhateverItsCreatorsIs) {
  constexpr int nsteps = 3000;
  const std::vector<Start1> start = level1_sweep_start();
  const std::vector<Start1> ref = reference_steps(start, nsteps);
  for (const boxwave_1d::NamedKernel& k : boxwave_1d::vector_kernels()) {
    if (!k.supported) continue;
    SCOPED_TRACE(k.name);
    std::vector<Start1> run = start;
    std::vector<boxwave_1d::Run> runs;
    for (Start1& r : run) runs.push_back({r.psi.data(), r.psinew.data(), r.dt});
    boxwave_1d::SplitSteps split;
    std::size_t done;
    {
      test_support::UpsetFpEnvironment upset;
      done = split.begin(k.run, k.lanes, runs, NGRID_1D, nsteps, {0, 1}, DX_1D, 2);
    }
    split.finish();
    ASSERT_LT(done, run.size()) << "no worker was started";
    // The upset environment changes the creator's own runs.
    EXPECT_FALSE(same_bits("PSI", ref[0].psi.data(), run[0].psi.data(), NGRID_1D + 1));
    for (std::size_t j = done; j < run.size(); ++j) {
      SCOPED_TRACE("run " + std::to_string(j));
      ASSERT_TRUE(same_bits("PSI", ref[j].psi.data(), run[j].psi.data(), 2001));
    }
  }
}
#endif

// ---------------------------------------------------------------- 2D ----

using Grid = boxwave_2d::Grid;
constexpr int NGRID_2D = 10;
constexpr int CELLS = (boxwave_2d::LAST + 1) * (boxwave_2d::LAST + 1);

// Grids are large: keep them off the stack.
struct Grids {
  Grid psi, psinew;
};

const Complex32* cells(const Grid& g) { return &g[0][0]; }

double dt_2d(std::int32_t level) {
  return boxwave_2d::quantities_of(level, boxwave_2d::PI_OF_PROGRAM, 1.0).PERIOD * 1.0 / NSTEPS;
}

// The program's starting state of a level: PSIZERO on the nodes, PSINEW all
// (0, 0).
void start_2d(std::int32_t level, Grids& g) {
  test_support::program_start_state_2d(level, g.psi);
  for (auto& row : g.psinew)
    for (auto& z : row) z = {0, 0};
}

void expect_2d_matches(const Grids& start, double dt, const std::vector<int>& checkpoints) {
  static Grids ref, run;
  ref = start;
  int done = 0;
  for (int n : checkpoints) {
    boxwave_2d::run_steps(ref.psi, ref.psinew, NGRID_2D, n - done, dt, {0, 1}, 1.0 / NGRID_2D);
    done = n;
    for (const boxwave_2d::NamedKernel& k : boxwave_2d::vector_kernels()) {
      if (!k.supported) continue;
      run = start;
      k.run(run.psi, run.psinew, NGRID_2D, n, dt, {0, 1}, 1.0 / NGRID_2D);
      SCOPED_TRACE(std::string(k.name) + " after " + std::to_string(n) + " steps");
      ASSERT_TRUE(same_bits("PSI", cells(ref.psi), cells(run.psi), CELLS, boxwave_2d::LAST + 1));
      ASSERT_TRUE(same_bits("PSINEW", cells(ref.psinew), cells(run.psinew), CELLS, boxwave_2d::LAST + 1));
    }
  }
}

void expect_2d_level_matches(std::int32_t level, const std::vector<int>& checkpoints) {
  SCOPED_TRACE("level " + std::to_string(level));
  static Grids start;
  start_2d(level, start);
  expect_2d_matches(start, dt_2d(level), checkpoints);
}

TEST_F(KernelTest, TwoDimensionalRunsOfManyLevelsMatchTheReferenceStepByStep) {
  std::vector<std::int32_t> levels;
  for (std::int32_t n = 0; n <= 50; ++n) levels.push_back(n);
  for (std::int32_t n : {-1, -2, -7, -50, 2147483647, -2147483647 - 1}) levels.push_back(n);
  for (std::int32_t level : levels) expect_2d_level_matches(level, {0, 1, 2, 3, 10, 37});
}

TEST_F(KernelTest, TwoDimensionalRunsMatchTheReferenceOverAllTheirSteps) {
  // Level 0 has an infinite DT: c = (not-a-number, -infinity), and every
  // interior node turns into the default not-a-number in the first step.
  for (std::int32_t level : {1, 0, 2147483647, -2147483647 - 1}) {
    // Under an emulator: level 1 to the end, level 0 until long after every
    // node has turned into the not-a-number, the largest levels not at all.
    if (emulated && level == 0) {
      expect_2d_level_matches(level, {500, 5000});
      continue;
    }
    if (emulated && level != 1) continue;
    expect_2d_level_matches(level, {500, NSTEPS});
  }
}

TEST_F(KernelTest, TwoDimensionalAwkwardValuesMatchTheReference) {
  static Grids g;
  start_2d(3, g);
  const float inf = std::numeric_limits<float>::infinity();
  const float huge = std::numeric_limits<float>::max();
  g.psi[2][3] = {-0.0f, 0.0f};
  g.psi[5][5] = {std::numeric_limits<float>::denorm_min(), -huge};
  g.psi[7][1] = {inf, 0.5f};
  g.psi[9][9] = {DEFAULT_NAN, 1};
  g.psi[4][10] = {0.5f, -0.25f};  // a wall read in the first step only
  for (auto& row : g.psinew)
    for (auto& z : row) z = {0, 0};
  g.psinew[50][50] = {9, 9};  // beyond the grid: must stay as it is
  expect_2d_matches(g, 1.1e-5, {1, 2, 3, 6, 25});

  // Only signed zeros and ordinary values: every node stays finite, and
  // nodes with p = -0 or +0 next to differences that are zeros of either
  // sign are where a dropped product by h.re = +0 would show.
  for (auto& row : g.psi)
    for (auto& z : row) z = {-0.0f, 0.0f};
  for (int i = 0; i <= NGRID_2D; ++i) {
    for (int j = 0; j <= NGRID_2D; ++j) {
      const int n = 3 * i + 5 * j;
      if (n % 4 == 1) g.psi[i][j] = {0.0f, -0.0f};
      if (n % 7 == 3) g.psi[i][j] = {i % 2 ? 0.5f : -0.0f, j % 2 ? -0.0f : -0.25f};
      if (n % 11 == 5) g.psi[i][j] = {-0.0f, 1.5f};
    }
  }
  for (auto& row : g.psinew)
    for (auto& z : row) z = {0, 0};
  expect_2d_matches(g, 7e-6, {1, 2, 3, 4, 8, 100});

  // Finite nodes that grow past the largest single-precision value some way
  // into the run: the steps before must match, and so must the infinities and
  // not-a-numbers after.
  start_2d(2, g);
  expect_2d_matches(g, 0.01, {10, 60, 300});

  // Walls of PSINEW that are not +0 enter PSI after the first step; the
  // kernels then leave the rest to the reference.
  start_2d(2, g);
  g.psinew[0][4] = {-0.0f, 0.0f};
  g.psinew[10][7] = {0.125f, 0};
  expect_2d_matches(g, dt_2d(2), {1, 2, 30});
}

}  // namespace
