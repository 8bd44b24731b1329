// The quantities of the two-dimensional program that PSIZERO reads too, in
// storage that lives for the whole run.  Only the program and its tests see
// them: the kernels and the reference take what they need as parameters.
#pragma once

#include <cstdint>

namespace boxwave_2d {

extern std::int32_t NLEVEL;
extern double PI, BOXLEN;
extern std::int32_t NGRID;

}  // namespace boxwave_2d
