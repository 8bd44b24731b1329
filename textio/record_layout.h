// The text of one record: its fields in lines of at most 80 characters.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "textio/number_layout.h"

namespace textio {

// Pure: lays out the records of `values` as lines of at most 80 characters
// of fields, each ended by CR LF, into `out`; returns the length, which is
// more than `room` when the text did not fit (`out` then holds its start).
std::size_t layout_record(std::initializer_list<ResultValue> values, char* out,
                          std::size_t room);

}  // namespace textio
