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

// The type of the division's intermediate results.  On x86-64 the x87 unit's
// long double, set to a 64-bit significand while the division runs.  64-bit
// ARM has no such unit (its long double is IEEE binary128, done in software),
// and the division runs in double: for the only divisor the programs use,
// d = (0, 1), and every dividend they meet (a time step: a positive double or
// +inf), every operation below is exact in any format that holds all doubles
// (0 * 1, a * 0, +0 + +0, +0 - a * 1, 1 * 1 + 0 * 0, 1 / 1, x * 1), so the
// width of the intermediates cannot show in the result.  Only the
// not-a-number of an infinite dividend (inf * 0) tells formats apart: in
// double it is the processor's default one, as the x87 unit's is on x86-64;
// binary128 would give its software library's, which the processor never
// produces and the kernels do not expect.  WebAssembly is in the same case:
// its long double is binary128 in software, and its double operations are
// the engine's IEEE ones.
#if defined(__aarch64__) || defined(__wasm__)
using DivisionReal = double;
#else
using DivisionReal = long double;
#endif

// (dividend + 0i) / divisor, by the textbook formula: the numerator
// (0 * d.im + dividend * d.re, 0 * d.re - dividend * d.im) times the
// reciprocal of d.im * d.im + d.re * d.re, carried in DivisionReal and
// rounded to 64-bit parts.  For d = (0, 1) this is exactly (+0, +0 - dividend)
// for finite dividends and (the default NaN, -inf) for +inf.
inline Complex64 divide(double dividend, Complex32 divisor) {
  platform::ExtendedPrecision wide;
  const DivisionReal a = dividend, c = divisor.re, d = divisor.im;
  const DivisionReal zero = 0;
  const DivisionReal re = zero * d + a * c;
  const DivisionReal im = zero * c - a * d;
  const DivisionReal reciprocal = 1 / (d * d + c * c);
  // volatile: the rounding to 64 bits must happen while the wide precision
  // is in force, not be moved past the restore.
  volatile double out_re = static_cast<double>(re * reciprocal);
  volatile double out_im = static_cast<double>(im * reciprocal);
  return {out_re, out_im};
}

}  // namespace numerics
