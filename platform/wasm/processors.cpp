#include "platform/processors.h"

// The module runs on the one thread of its caller (a page's worker).

namespace platform {

int usable_processors() { return 1; }

}  // namespace platform
