/*
 * Fills in a caller's unit record for a standard stream and enters it in the unit table.
 */
#include "textio/console_unit.h"

#include <cstring>

namespace textio {
namespace {

int release_console_unit(runtime::FileUnit& unit) {
  // With this flag cleared, the next console write sets its unit up again.
  unit.open = false;
  return 0;
}

}  // namespace

void set_up_console_unit(runtime::FileUnit& unit, int number, const char* file_name,
                         platform::StdStream stream) {
  unit.number = number;
  std::strncpy(unit.file_name, file_name, runtime::max_file_name);
  unit.handle = platform::standard_handle(stream);
  unit.close = release_console_unit;
  unit.open = true;
  runtime::unit_table().enter(unit);
}

}  // namespace textio
