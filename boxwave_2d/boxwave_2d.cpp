#include "boxwave_2d/boxwave_2d.h"

#include "boxwave_2d/level_records.h"
#include "boxwave_2d/quantities.h"
#include "textio/console.h"
#include "textio/result_file.h"

void BOXWAVE_2D() {
  using boxwave_2d::NLEVEL;

  textio::write_console_text("Energy level?");
  textio::read_console_integer(NLEVEL);
  boxwave_2d::compute_level(NLEVEL, textio::record_to_result_file);

  textio::write_console_text("Result is saved as Result.txt");
  textio::write_console_text("Press any key to continue");
  double reply = 0;
  textio::read_console_real(reply);
}
