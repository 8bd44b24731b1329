// The initial eigenstate sin(n pi x / L) sin(n pi y / L) of the square box.
#pragma once

#include "boxwave_2d/arrays.h"

namespace boxwave_2d {

// Fills `result` (every entry, 0..100 x 0..100) from the coordinates X and Y
// and the program's NLEVEL, PI, BOXLEN and NGRID (quantities.h).
void PSIZERO(const Line& X, const Line& Y, Grid& result);

}  // namespace boxwave_2d
