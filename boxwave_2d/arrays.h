// The arrays of the two-dimensional program: a line of coordinates and a
// grid of values, both with the declared index range 0..100, of which only
// 0..NGRID take part.
#pragma once

#include "numerics/complex_numbers.h"

namespace boxwave_2d {

using numerics::Complex32;

inline constexpr int FIRST = 0, LAST = 100;
using Line = Complex32[LAST + 1];
using Grid = Complex32[LAST + 1][LAST + 1];

}  // namespace boxwave_2d
