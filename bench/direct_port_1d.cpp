// The yardstick of bench/: the time steps of the one-dimensional program
// ported directly, operation by operation, with c = DT / CI by the textbook
// formula in double precision at every node (the compiler may hoist it), and
// compiled -O2.  Linked in place of the product's kernels, it makes a whole
// program that writes the same Result.txt.
#include "boxwave_1d/split_steps.h"

namespace boxwave_1d {

namespace {

void direct_steps(Complex32* PSI, Complex32* PSINEW, int NGRID, int NSTEPS, double DT, Complex32 CI, double DX) {
  for (int step = 0; step < NSTEPS; ++step) {
    for (int i = 1; i <= NGRID - 1; ++i) {
      const double reciprocal = 1 / (static_cast<double>(CI.im) * CI.im + static_cast<double>(CI.re) * CI.re);
      const double c_re = (0 * static_cast<double>(CI.im) + DT * CI.re) * reciprocal;
      const double c_im = (0 * static_cast<double>(CI.re) - DT * CI.im) * reciprocal;
      const double h_re = c_re / 2, h_im = c_im / 2;
      const double lap_re = (static_cast<double>(PSI[i + 1].re) - 2 * static_cast<double>(PSI[i].re)) + PSI[i - 1].re;
      const double lap_im = (static_cast<double>(PSI[i + 1].im) - 2 * static_cast<double>(PSI[i].im)) + PSI[i - 1].im;
      const double q_re = lap_re * h_re - lap_im * h_im;
      const double q_im = lap_im * h_re + lap_re * h_im;
      PSINEW[i].re = static_cast<float>(PSI[i].re - q_re / (DX * DX));
      PSINEW[i].im = static_cast<float>(PSI[i].im - q_im / (DX * DX));
    }
    PSINEW[0] = {0, 0};
    PSINEW[NGRID] = {0, 0};
    for (int i = 0; i <= NGRID; ++i) PSI[i] = PSINEW[i];
  }
}

}  // namespace

// One run after the other, on the program's thread.
std::size_t begin_steps(std::span<const Run> runs, int ngrid, int nsteps, Complex32 ci, double dx) {
  for (const Run& r : runs) direct_steps(r.psi, r.psinew, ngrid, nsteps, r.dt, ci, dx);
  return runs.size();
}

void wait_for_run(std::size_t) {}

void finish_steps() {}

}  // namespace boxwave_1d
