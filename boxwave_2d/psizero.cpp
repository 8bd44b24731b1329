/*
 * Fills the grid with the product of two complex sines, one per axis; NLEVEL, PI, BOXLEN and NGRID
 * must be set before the call.
 */
#include "boxwave_2d/psizero.h"

#include "boxwave_2d/complex_sine.h"
#include "boxwave_2d/quantities.h"

namespace boxwave_2d {

void PSIZERO(const Line& X, const Line& Y, Grid& result, BeyondGrid beyond) {
  // The loop below writes every entry of the grid.
  if (beyond == BeyondGrid::anything)
    for (int i = FIRST; i <= LAST; ++i)
      for (int j = FIRST; j <= LAST; ++j) result[i][j] = {0, 0};

  for (int i = 0; i <= NGRID; ++i) {
    for (int j = 0; j <= NGRID; ++j) {
      // The argument is formed in double: level 2, BOXLEN 1 and Y 0.5 give about 3.14159.
      const numerics::Complex64 argy = {((NLEVEL * PI) * Y[j].re) / BOXLEN,
                                       ((NLEVEL * PI) * Y[j].im) / BOXLEN};
      const numerics::Complex64 sY = complex_sine(argy);
      const numerics::Complex64 argx = {((NLEVEL * PI) * X[i].re) / BOXLEN,
                                       ((NLEVEL * PI) * X[i].im) / BOXLEN};
      const numerics::Complex64 sX = complex_sine(argx);
      // Complex product sX * sY, rounded to single precision only when stored.
      result[i][j].re = static_cast<float>(sX.re * sY.re - sX.im * sY.im);
      result[i][j].im = static_cast<float>(sX.re * sY.im + sX.im * sY.re);
    }
  }
}

}  // namespace boxwave_2d
