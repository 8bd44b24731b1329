// A what-if setting: which program, level and run, and the scheme's own
// knobs (steps, intervals, the step itself and the step m looked at), read
// from the text of a query such as
//
//   program=1&level=1&run=1.05&steps=90000&intervals=20&scheme=euler&step=90000
//
// Missing keys take the programs' values; an unknown or repeated key, a bad
// value or one out of range is refused in words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "boxwave_1d/references.h"

namespace analysis {

inline constexpr std::size_t QUERY_LIMIT = 512;  // bytes
inline constexpr std::int64_t MOST_STEPS = 10'000'000;
inline constexpr int RUN_DIGITS = 9;  // after the decimal point

using boxwave_1d::Scheme;

struct SchemeSetting {
  int program = 1;  // 1 boxwave_1d, 2 boxwave_2d
  std::int32_t level = 1;
  double run = 1.05;  // t/T of the run's end as given (2D: 1, one period)
  // The same as an exact fraction (a sweep end as (2j + 1)/20).
  std::int64_t run_numerator = 21, run_denominator = 20;
  // t/T of the run's end as the time is made of it: at a sweep end the
  // program's own TEND/PERIOD as its file holds it, else `run`.
  double run_fraction = 1.05;
  std::int64_t steps = 90000;  // M
  int intervals = 20;          // N
  Scheme scheme = Scheme::euler;
  std::int64_t step = 90000;   // m, 0..M

  // M, N and the scheme are the programs' own.
  bool programs() const;
};

struct SettingReading {
  std::optional<SchemeSetting> setting;
  std::string refusal;  // where refused
};

SettingReading read_setting(std::string_view query);

const char* scheme_name(Scheme scheme);

// t/T of sweep end j (0..10, (2j + 1)/20) of boxwave_1d at a level, as its
// file holds it: the program's TEND/PERIOD written as the record writes it
// and read back.
double sweep_end_fraction(std::int32_t level, int j);

}  // namespace analysis
