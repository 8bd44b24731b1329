// The complex division that gives the time steps their factor c = DT / CI.
// It must give the same bits on every processor: on x86-64 it runs on the
// x87 unit with a 64-bit significand, on 64-bit ARM in double, which has no
// wider unit.  For the programs' divisor CI = (0, 1) every operation of the
// division is exact, so neither width can show: the quotient of any dividend
// a is exactly (+0, +0 - a), and (default NaN, -inf) for a = +inf.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "numerics/complex_numbers.h"
#include "platform/fp_control.h"

namespace {

using numerics::Complex32;
using numerics::Complex64;

constexpr Complex32 CI = {0, 1};
constexpr std::int32_t NSTEPS = 90000;
constexpr double PI = 3.14159265358979f;

std::uint64_t bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

double from_bits(std::uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

class ComplexDivision : public ::testing::Test {
 protected:
  // The floating-point settings the programs run with.
  void SetUp() override { platform::set_fp_environment(); }

  // The division at run time, as in the programs, not folded by the
  // compiler for a constant dividend (the compiler's not-a-number need not
  // be the processor's).
  static Complex64 quotient(double a) {
    volatile double dividend = a;
    return numerics::divide(dividend, CI);
  }

  // The processor's own not-a-number of an invalid operation.
  static double default_nan() {
    volatile double zero = 0;
    return zero / zero;
  }

  // The exact quotient of a by (0, 1): the only result that any width of
  // the intermediates gives.
  static ::testing::AssertionResult exact(double a) {
    const Complex64 c = quotient(a);
    volatile double zero = 0;
    const double re = a == std::numeric_limits<double>::infinity() ? default_nan() : 0.0;
    const double im = zero - a;
    if (bits(c.re) == bits(re) && bits(c.im) == bits(im)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "dividend " << bits(a) << ": (" << bits(c.re) << ", "
                                         << bits(c.im) << "), expected (" << bits(re) << ", " << bits(im) << ")";
  }
};

// The time steps of a level as both programs compute them: the eleven runs
// of the one-dimensional sweep and the one run of the two-dimensional
// program.  Level 0 gives the two-dimensional program DT = +inf.
std::vector<double> time_steps(std::int32_t level) {
  std::vector<double> steps;
  const double WAVENUM = (level * PI) / 1.0;
  const double PERIOD_1D = (PI * 2) / ((WAVENUM * WAVENUM) / 2);
  if (level != 0) {
    for (double TEND = PERIOD_1D * double{0.05f}; PERIOD_1D * double{1.11f} >= TEND;
         TEND = TEND + PERIOD_1D * double{0.1f})
      steps.push_back(TEND / NSTEPS);
  }
  const double PERIOD_2D = (PI * 2) / (WAVENUM * WAVENUM);
  steps.push_back(PERIOD_2D * 1.0 / NSTEPS);
  return steps;
}

TEST_F(ComplexDivision, EveryTimeStepOfTheProgramsGivesTheExactQuotient) {
  std::vector<std::int32_t> levels;
  for (std::int32_t n = -3000; n <= 3000; ++n) levels.push_back(n);
  // The whole range of levels in even strides, and its ends.
  for (std::int64_t n = std::numeric_limits<std::int32_t>::min(); n <= std::numeric_limits<std::int32_t>::max();
       n += 65537)
    levels.push_back(static_cast<std::int32_t>(n));
  levels.push_back(std::numeric_limits<std::int32_t>::max());
  levels.push_back(std::numeric_limits<std::int32_t>::min());
  for (std::int32_t level : levels) {
    for (double DT : time_steps(level)) ASSERT_TRUE(exact(DT)) << "level " << level;
  }
}

TEST_F(ComplexDivision, AnyDividendGivesTheExactQuotient) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double a : {0.0, -0.0, 1.0, -1.0, inf, -inf, std::numeric_limits<double>::max(),
                   std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                   -std::numeric_limits<double>::denorm_min()}) {
    if (a == -inf) {
      // -inf * 0 is invalid too: (default NaN, +inf).
      const Complex64 c = quotient(a);
      EXPECT_EQ(bits(c.re), bits(default_nan()));
      EXPECT_EQ(bits(c.im), bits(inf));
      continue;
    }
    EXPECT_TRUE(exact(a));
  }
  // Every bit pattern of a finite double alike: all exponents, subnormal
  // values and both signs.
  std::mt19937_64 random(16);
  for (int n = 0; n < 200000; ++n) {
    const double a = from_bits(random());
    if (a != a || a == inf || a == -inf) continue;
    ASSERT_TRUE(exact(a));
  }
}

}  // namespace
