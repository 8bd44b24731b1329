#include "platform/process.h"

// One thread: there is nobody to give the processor to.  Only what the line
// fetcher names is here.

namespace platform {

void yield_processor() {}

}  // namespace platform
