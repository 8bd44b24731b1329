#include "runtime/record_gate.h"

#include <mutex>

namespace runtime {
namespace {
constinit std::mutex gate;
}

void begin_record_write() { gate.lock(); }
void end_record_write() { gate.unlock(); }
void close_record_gate() { gate.lock(); }

}  // namespace runtime
