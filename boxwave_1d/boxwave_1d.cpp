#include "boxwave_1d/boxwave_1d.h"

#include <cstdint>

#include "boxwave_1d/level_records.h"
#include "runtime/report.h"
#include "textio/console.h"
#include "textio/result_file.h"

namespace {

std::int32_t NLEVEL;

}  // namespace

void BOXWAVE_1D() {
  textio::write_console_text(" Energy level ? ");
  textio::read_console_integer(NLEVEL);
  if (const runtime::msg::Number refusal = boxwave_1d::compute_level(NLEVEL, textio::record_to_result_file);
      refusal != runtime::msg::none)
    runtime::issue_severe_report(refusal);

  textio::write_console_text("Result is saved as Result.txt");
  textio::write_console_text("Press any key to continue");
  double reply = 0;
  textio::read_console_real(reply);
}
