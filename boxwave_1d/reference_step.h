// The reference kernel: the explicit (forward Euler) step of
// i dpsi/dt = -1/2 d2psi/dx2 on the segment, written operation by operation:
// every intermediate in double precision, rounding to single precision only
// where PSINEW is stored.  The vector kernels (kernel_template.h) must match it
// bit for bit.
#pragma once

#include "numerics/complex_numbers.h"

namespace boxwave_1d {

inline void run_steps(numerics::Complex32* PSI, numerics::Complex32* PSINEW, int NGRID, int NSTEPS,
                      double DT, numerics::Complex32 CI, double DX) {
  for (int step = 0; step < NSTEPS; ++step) {
    for (int i = 1; i <= NGRID - 1; ++i) {
      const numerics::Complex64 c = numerics::divide(DT, CI);
      const numerics::Complex64 h = {c.re / 2, c.im / 2};
      const numerics::Complex64 lap = {
          (static_cast<double>(PSI[i + 1].re) - 2 * static_cast<double>(PSI[i].re)) + PSI[i - 1].re,
          (static_cast<double>(PSI[i + 1].im) - 2 * static_cast<double>(PSI[i].im)) + PSI[i - 1].im};
      const numerics::Complex64 q = {lap.re * h.re - lap.im * h.im, lap.im * h.re + lap.re * h.im};
      PSINEW[i].re = static_cast<float>(PSI[i].re - q.re / (DX * DX));
      PSINEW[i].im = static_cast<float>(PSI[i].im - q.im / (DX * DX));
    }
    PSINEW[0] = {0, 0};
    PSINEW[NGRID] = {0, 0};
    for (int i = 0; i <= NGRID; ++i) PSI[i] = PSINEW[i];
  }
}

}  // namespace boxwave_1d
