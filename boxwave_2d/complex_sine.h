// sin(a + ib) = sin a cosh b + i cos a sinh b.
#pragma once

#include <cmath>

#include "numerics/complex_numbers.h"

namespace boxwave_2d {

inline numerics::Complex64 complex_sine(numerics::Complex64 z) {
  return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)};
}

}  // namespace boxwave_2d
