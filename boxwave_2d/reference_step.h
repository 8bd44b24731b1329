// The reference kernel: the explicit (forward Euler) step of
// i dpsi/dt = -1/2 (d2/dx2 + d2/dy2) psi with the five-point Laplacian,
// written operation by operation: every intermediate in double precision,
// rounding to single precision only where PSINEW is stored.  DX * DX serves
// both directions.  The vector kernels (kernel_template.h) must match it bit for
// bit.
#pragma once

#include "boxwave_2d/arrays.h"

namespace boxwave_2d {

inline void run_steps(Grid& PSI, Grid& PSINEW, int NGRID, int NSTEPS, double DT, Complex32 CI,
                      double DX) {
  for (int step = 0; step < NSTEPS; ++step) {
    for (int i = 1; i <= NGRID - 1; ++i) {
      for (int j = 1; j <= NGRID - 1; ++j) {
        const numerics::Complex64 c = numerics::divide(DT, CI);
        const numerics::Complex64 h = {c.re / 2, c.im / 2};
        const double p = PSI[i][j].re, pi = PSI[i][j].im;
        const numerics::Complex64 lap = {
            ((((static_cast<double>(PSI[i][j + 1].re) - 2 * p) + PSI[i][j - 1].re) + PSI[i + 1][j].re) -
             2 * p) + PSI[i - 1][j].re,
            ((((static_cast<double>(PSI[i][j + 1].im) - 2 * pi) + PSI[i][j - 1].im) + PSI[i + 1][j].im) -
             2 * pi) + PSI[i - 1][j].im};
        const numerics::Complex64 q = {lap.re * h.re - lap.im * h.im, lap.im * h.re + lap.re * h.im};
        PSINEW[i][j].re = static_cast<float>(p - q.re / (DX * DX));
        PSINEW[i][j].im = static_cast<float>(pi - q.im / (DX * DX));
      }
    }
    for (int i = 0; i <= NGRID; ++i)
      for (int j = 0; j <= NGRID; ++j) PSI[i][j] = PSINEW[i][j];
  }
}

}  // namespace boxwave_2d
