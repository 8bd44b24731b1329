// The loop invariants of the explicit step, h = (DT / CI) / 2 and DX * DX,
// which the reference kernels recompute at every node.
#pragma once

#include "numerics/complex_numbers.h"

namespace numerics {

struct StepConstants {
  double h_re, h_im, dx_squared;
};

// c by the same function from the same operands as the reference, then the
// same two halvings and the same product, so every bit agrees.
inline StepConstants constants_of(double DT, Complex32 CI, double DX) {
  const Complex64 c = divide(DT, CI);
  return {c.re / 2, c.im / 2, DX * DX};
}

}  // namespace numerics
