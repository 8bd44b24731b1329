// The yardstick of bench/: the time steps of the two-dimensional program
// ported directly, operation by operation, with c = DT / CI by the textbook
// formula in double precision at every node (the compiler may hoist it), and
// compiled -O2.  Linked in place of the product's kernels, it makes a whole
// program that writes the same Result.txt.
#include "boxwave_2d/time_steps.h"

namespace boxwave_2d {

void advance(Grid& PSI, Grid& PSINEW, int NGRID, int NSTEPS, double DT, Complex32 CI, double DX) {
  for (int step = 0; step < NSTEPS; ++step) {
    for (int i = 1; i <= NGRID - 1; ++i) {
      for (int j = 1; j <= NGRID - 1; ++j) {
        const double reciprocal = 1 / (static_cast<double>(CI.im) * CI.im + static_cast<double>(CI.re) * CI.re);
        const double c_re = (0 * static_cast<double>(CI.im) + DT * CI.re) * reciprocal;
        const double c_im = (0 * static_cast<double>(CI.re) - DT * CI.im) * reciprocal;
        const double h_re = c_re / 2, h_im = c_im / 2;
        const double p = PSI[i][j].re, pi = PSI[i][j].im;
        const double lap_re =
            ((((static_cast<double>(PSI[i][j + 1].re) - 2 * p) + PSI[i][j - 1].re) + PSI[i + 1][j].re) - 2 * p) +
            PSI[i - 1][j].re;
        const double lap_im =
            ((((static_cast<double>(PSI[i][j + 1].im) - 2 * pi) + PSI[i][j - 1].im) + PSI[i + 1][j].im) - 2 * pi) +
            PSI[i - 1][j].im;
        const double q_re = lap_re * h_re - lap_im * h_im;
        const double q_im = lap_im * h_re + lap_re * h_im;
        PSINEW[i][j].re = static_cast<float>(p - q_re / (DX * DX));
        PSINEW[i][j].im = static_cast<float>(pi - q_im / (DX * DX));
      }
    }
    for (int i = 0; i <= NGRID; ++i)
      for (int j = 0; j <= NGRID; ++j) PSI[i][j] = PSINEW[i][j];
  }
}

}  // namespace boxwave_2d
