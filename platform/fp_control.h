// The processor's floating-point control settings.
#pragma once

#include <cstdint>

namespace platform {

// Double precision (53-bit significand), round to nearest, every exception
// masked, gradual underflow (no flush to zero, no denormals as zero), status
// flags cleared, a not-a-number operand handed on to the result.
void set_fp_environment();

// The settings now in force, for checks.
struct FpSettings {
  bool double_precision;
  bool round_to_nearest;
  bool all_masked;
  bool gradual_underflow;
  bool flags_clear;
  bool operand_nans;  // not replaced by the default not-a-number
};
FpSettings current_fp_settings();

// Widens the precision of the extended unit to a 64-bit significand for the
// lifetime of the object, then restores what was set before.
class ExtendedPrecision {
 public:
  ExtendedPrecision();
  ~ExtendedPrecision();
  ExtendedPrecision(const ExtendedPrecision&) = delete;
  ExtendedPrecision& operator=(const ExtendedPrecision&) = delete;

 private:
  [[maybe_unused]] std::uint16_t saved_;  // not needed where there is no wider unit
};

}  // namespace platform
