// The error code of a file that another process holds: no errno says so.
#pragma once

namespace platform::linux_files {

// Beyond every errno value.
inline constexpr int held_by_another_process = 0x10000;

}  // namespace platform::linux_files
