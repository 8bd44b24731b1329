#include "platform/errors.h"

// The module's only input is a reply held in memory, whose reads never fail:
// no system error code is ever met.  Only what the line fetcher names is here.

namespace platform {

bool is_interrupted(int) { return false; }

bool is_end_of_input(int) { return true; }

}  // namespace platform
