// sin(a + ib) = sin a cosh b + i cos a sinh b.
#pragma once

#include <cmath>

#include "runtime/complex_numbers.h"

namespace boxwave_2d {

inline runtime::Complex64 complex_sine(runtime::Complex64 z) {
  return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)};
}

}  // namespace boxwave_2d
