// The result file: opening by name before every record, and the records.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "runtime/unit_table.h"
#include "textio/number_layout.h"

namespace textio {

inline constexpr int result_unit = 1;

void open_result_file(const char* name, const char* mode);
void write_result_record(std::initializer_list<ResultValue> values);
int close_unit(runtime::FileUnit& unit);

// Pure: lays out the records of `values` as lines of at most 80 characters
// of fields, each ended by CR LF, into `out`; returns the length, which is
// more than `room` when the text did not fit (`out` then holds its start).
std::size_t layout_record(std::initializer_list<ResultValue> values, char* out,
                          std::size_t room);

}  // namespace textio
