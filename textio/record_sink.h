// Where the programs' computations hand their records, one at a time in the
// order of the file: Result.txt in the programs (record_to_result_file), a
// buffer in the WebAssembly module.
#pragma once

#include <initializer_list>

#include "textio/number_layout.h"

namespace textio {

using RecordSink = void (*)(std::initializer_list<ResultValue> values);

}  // namespace textio
