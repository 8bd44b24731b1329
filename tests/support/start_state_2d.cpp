#include "tests/support/start_state_2d.h"

#include "boxwave_2d/level.h"
#include "boxwave_2d/psizero.h"
#include "boxwave_2d/quantities.h"

namespace test_support {

void program_start_state_2d(std::int32_t level, boxwave_2d::Grid& psi) {
  using namespace boxwave_2d;
  NLEVEL = level;
  PI = PI_OF_PROGRAM;
  BOXLEN = 1.0;
  NGRID = 10;
  static Line X, Y;
  for (int i = FIRST; i <= LAST; ++i) X[i] = Y[i] = {0, 0};
  for (int i = 0; i <= NGRID; ++i) X[i] = Y[i] = {static_cast<float>(i * (BOXLEN / NGRID)), 0};
  PSIZERO(X, Y, psi);
}

}  // namespace test_support
