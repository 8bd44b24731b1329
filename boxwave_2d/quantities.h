// The quantities of the two-dimensional program, in storage that lives for
// the whole run.  Arrays have the declared index range 0..100; only
// 0..NGRID take part.
#pragma once

#include <cstdint>

#include "numerics/complex_numbers.h"

namespace boxwave_2d {

using numerics::Complex32;

inline constexpr int FIRST = 0, LAST = 100;
using Line = Complex32[LAST + 1];
using Grid = Complex32[LAST + 1][LAST + 1];

extern std::int32_t NLEVEL;
extern double PI, BOXLEN;
extern std::int32_t NGRID;

}  // namespace boxwave_2d
