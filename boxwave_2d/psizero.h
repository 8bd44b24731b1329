// The initial eigenstate sin(n pi x / L) sin(n pi y / L) of the square box.
#pragma once

#include "boxwave_2d/arrays.h"

namespace boxwave_2d {

// What the storage of PSIZERO's result holds beyond the grid (an index above
// NGRID) when it is called.
enum class BeyondGrid { anything, zeros };

// Fills `result` (every entry, 0..100 x 0..100) from the coordinates X and Y
// and the program's NLEVEL, PI, BOXLEN and NGRID (quantities.h).  Entries
// beyond the grid become (0, 0); where the caller says they are already, they
// are not touched, nor are the pages they lie on.
void PSIZERO(const Line& X, const Line& Y, Grid& result, BeyondGrid beyond = BeyondGrid::anything);

}  // namespace boxwave_2d
