// What ends a program elsewhere traps in the module: it has no report and no
// process to end, and the caller sees the call fail.  Neither is ever met.
#include "runtime/processor_exceptions.h"

// A failed subscript check (the programs' grids are constant).
void runtime::raise_bounds_exception() { __builtin_trap(); }

// A call of a pure virtual function.  Defined here, it keeps the C++
// library's version out, whose message would bring in standard error and
// the system interface behind it.
extern "C" void __cxa_pure_virtual() { __builtin_trap(); }
