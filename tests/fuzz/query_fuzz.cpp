// Arbitrary bytes as a what-if query for the setting's reader.  Every input
// must be read or refused with one line; a setting read must hold every
// knob within its range, as the closed forms take them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "plot/analysis/scheme_setting.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "query_fuzz: %s\n", what);
  std::abort();
}

void check_setting(const analysis::SchemeSetting& s) {
  if (s.program != 1 && s.program != 2) fault("program out of range");
  if (s.level == 0) fault("level 0");
  if (s.steps < 1 || s.steps > analysis::MOST_STEPS) fault("steps out of range");
  if (s.step < 0 || s.step > s.steps) fault("step out of range");
  const bool line = s.program == 1;
  if (line ? s.intervals < 10 || s.intervals > 200 || s.intervals % 2 != 0 : s.intervals < 5 || s.intervals > 50)
    fault("intervals out of range");
  if (!(s.run > 0 && s.run <= 2) || !(s.run_fraction > 0 && s.run_fraction < 2.001)) fault("run out of range");
  if (s.run_numerator <= 0 || s.run_denominator <= 0 || s.run_denominator > 1000000000 ||
      s.run_numerator > 2 * s.run_denominator)
    fault("run's fraction out of range");
  if (!line && (s.run != 1 || s.run_fraction != 1)) fault("a 2D run not one period");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const analysis::SettingReading reading = analysis::read_setting(bytes);
  if (!reading.setting) {
    if (reading.refusal.empty() || reading.refusal.find_first_of("\r\n") != std::string_view::npos)
      fault("refusal not one line");
    return 0;
  }
  if (!reading.refusal.empty()) fault("a setting read with a refusal");
  check_setting(*reading.setting);
  return 0;
}
