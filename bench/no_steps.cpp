// Linked in place of the time steps, it makes each program a frame without
// them: the start-up, the dialogue, the records and the end, which the
// programs and their direct ports spend alike.  Its records are not the
// programs'.
#include "boxwave_1d/split_steps.h"
#include "boxwave_2d/time_steps.h"

std::size_t boxwave_1d::begin_steps(std::span<const Run> runs, int, int, Complex32, double) { return runs.size(); }
void boxwave_1d::wait_for_run(std::size_t) {}
void boxwave_1d::finish_steps() {}

void boxwave_2d::advance(Grid&, Grid&, int, int, double, Complex32, double) {}
