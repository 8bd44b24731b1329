// The console's units: standard input and output of the process, entered in
// the table of units at their first use.
#pragma once

#include "platform/handles.h"
#include "runtime/unit_table.h"

namespace textio {

// Connects `unit` to the process's `stream` under `number` and `file_name`.
// Closing the unit leaves the handle to the process.
void set_up_console_unit(runtime::FileUnit& unit, int number, const char* file_name,
                         platform::StdStream stream);

}  // namespace textio
