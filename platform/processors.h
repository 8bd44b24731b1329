// The processors this process may run on.
#pragma once

namespace platform {

// How many processors the system lets this process run on (its affinity), at
// least 1.
int usable_processors();

}  // namespace platform
