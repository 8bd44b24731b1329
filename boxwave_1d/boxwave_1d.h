// The one-dimensional revival run: a particle in a box of length 1 with hard
// walls, started eleven times from the uniform state and integrated by
// explicit steps to 0.05, 0.15, ..., 1.05 periods of the chosen level.
#pragma once

void BOXWAVE_1D();
