#include "runtime/record_gate.h"

#include <mutex>

namespace runtime {
namespace {
// Not constinit: the mutex of the Windows build has no constexpr constructor.
std::mutex gate;
}

void begin_record_write() { gate.lock(); }
void end_record_write() { gate.unlock(); }
void close_record_gate() { gate.lock(); }

}  // namespace runtime
