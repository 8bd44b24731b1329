// Linked in place of the time steps, it makes each program a frame without
// them: the start-up, the dialogue, the records and the end, which the
// programs and their direct ports spend alike.  Its records are not the
// programs'.
#include "boxwave_1d/time_steps.h"
#include "boxwave_2d/time_steps.h"

void boxwave_1d::advance(std::span<const Run>, int, int, Complex32, double) {}

void boxwave_2d::advance(Grid&, Grid&, int, int, double, Complex32, double) {}
