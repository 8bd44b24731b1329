#include "platform/fp_control.h"

// WebAssembly's floating point has no control settings: every operation on
// doubles rounds to the 53-bit significand, to nearest, without traps and
// with gradual underflow, and there is no wider unit.  Which not-a-number an
// operation on not-a-numbers gives is left to the engine.

namespace platform {

void set_fp_environment() {}

FpSettings current_fp_settings() {
  FpSettings s;
  s.double_precision = true;
  s.round_to_nearest = true;
  s.all_masked = true;
  s.gradual_underflow = true;
  s.flags_clear = true;
  s.operand_nans = false;
  return s;
}

ExtendedPrecision::ExtendedPrecision() : saved_(0) {}

ExtendedPrecision::~ExtendedPrecision() {}

}  // namespace platform
