// Processor exceptions and the subscript check.
#pragma once

#include "platform/fault_signals.h"

namespace runtime {

// Turns the exception into its severe report; never returns, but for a
// fault signal sent by another process while an ending is under way.
void on_processor_exception(const platform::Fault& fault);

// The array-bounds exception of a failed subscript check.
[[noreturn]] void raise_bounds_exception();

// Checks that the subscripts lo..hi of a loop lie inside the declared bounds
// first..last, once before the loop, so that the loop itself runs unchecked.
inline void check_subscripts(long lo, long hi, long first, long last) {
  if (lo <= hi && (lo < first || hi > last)) raise_bounds_exception();
}

}  // namespace runtime
