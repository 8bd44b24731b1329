// The two-dimensional eigenstate run: the eigenstate of the chosen level in a
// unit square box with hard walls, integrated by explicit steps over one
// period, after which the exact solution is the initial state again.
#pragma once

void BOXWAVE_2D();
