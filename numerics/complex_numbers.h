// Complex numbers of the programs: single-precision values in storage,
// double-precision parts in arithmetic.
#pragma once

#include "platform/fp_control.h"

namespace numerics {

struct Complex32 {
  float re;
  float im;
};

struct Complex64 {
  double re;
  double im;
};

// (dividend + 0i) / divisor, by the textbook formula: the numerator
// (0 * d.im + dividend * d.re, 0 * d.re - dividend * d.im) times the
// reciprocal of d.im * d.im + d.re * d.re, carried with a 64-bit significand
// and rounded to 64-bit parts.  For d = (0, 1) this is exactly (+0, -dividend)
// for finite dividends and (NaN, -inf) for an infinite one.
inline Complex64 divide(double dividend, Complex32 divisor) {
  platform::ExtendedPrecision wide;
  const long double a = dividend, c = divisor.re, d = divisor.im;
  const long double zero = 0;
  const long double re = zero * d + a * c;
  const long double im = zero * c - a * d;
  const long double reciprocal = 1 / (d * d + c * c);
  // volatile: the rounding to 64 bits must happen while the wide precision
  // is in force, not be moved past the restore.
  volatile double out_re = static_cast<double>(re * reciprocal);
  volatile double out_im = static_cast<double>(im * reciprocal);
  return {out_re, out_im};
}

}  // namespace numerics
