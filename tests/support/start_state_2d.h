// The start state of boxwave_2d as the program makes it: PSIZERO on the 11 x
// 11 nodes of the unit square, with the program's quantities set for a level.
// Apart, so that the program's globals stay out of the tests' own scope.
#pragma once

#include <cstdint>

#include "boxwave_2d/arrays.h"

namespace test_support {

void program_start_state_2d(std::int32_t level, boxwave_2d::Grid& psi);

}  // namespace test_support
