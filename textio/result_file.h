// The result file: opening by name before every record, and the records.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "runtime/unit_table.h"
#include "textio/number_layout.h"
#include "textio/record_layout.h"

namespace textio {

inline constexpr int result_unit = 1;

void open_result_file(const char* name, const char* mode);
void write_result_record(std::initializer_list<ResultValue> values);
int close_unit(runtime::FileUnit& unit);

// One record of a program: Result.txt opened with "Replace", as before every
// record, then the record written.
void record_to_result_file(std::initializer_list<ResultValue> values);

}  // namespace textio
