// The loop invariants of the explicit step, h = (dt / ci) / 2 and dx * dx,
// which the reference kernels recompute at every node.
#pragma once

#include "numerics/complex_numbers.h"

namespace numerics {

struct StepConstants {
  double h_re, h_im, dx_squared;
};

// c by the same function from the same operands as the reference, then the
// same two halvings and the same product, so every bit agrees.
inline StepConstants constants_of(double dt, Complex32 ci, double dx) {
  const Complex64 c = divide(dt, ci);
  return {c.re / 2, c.im / 2, dx * dx};
}

}  // namespace numerics
