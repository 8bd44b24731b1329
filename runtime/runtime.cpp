#include "runtime/runtime.h"

#include <atomic>

#include "platform/alarm.h"
#include "platform/console_events.h"
#include "platform/fault_signals.h"
#include "platform/fp_control.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/stack_walk.h"
#include "platform/watchdog.h"
#include "runtime/console_events.h"
#include "runtime/end_claim.h"
#include "runtime/processor_exceptions.h"
#include "runtime/report.h"
#include "runtime/unit_table.h"

namespace runtime {
namespace {
std::atomic<bool> started{false};
std::atomic<bool> finished{false};
}  // namespace

void start_runtime() {
  if (started.exchange(true)) return;
  // First of all: an event from now on waits until its handler is in place.
  platform::hold_console_events();
  // Before anything opens a file, so that no file of the program can take the
  // number of a closed standard stream.
  platform::occupy_closed_standard_handles();
  platform::set_fp_environment();
  platform::prepare_process();
  // Before any other thread, which inherits the alarm unblocked; the
  // watchdog's own thread takes no asynchronous signal at all.
  platform::prepare_alarm();
  platform::prepare_module_table();
  platform::install_fault_handlers(on_processor_exception);
  // The watchdog first: where the system has room for one thread only, the
  // bound of every ending is kept by it, and the events are then taken in
  // signal handlers.
  platform::start_watchdog();
  platform::install_console_event_handler(on_console_event);
}

// Signal-safe: the units' close functions only release handles.
void finish_runtime() {
  if (finished.exchange(true)) return;
  unit_table().for_each([](FileUnit& unit) {
    if (!unit.open.exchange(false)) return;
    if (unit.close == nullptr || unit.close(unit) == 0) return;
    // Whoever is ending the process, a unit that cannot be closed ends it with
    // its own report, at once.
    ReportArgs args;
    args.unit = unit.number;
    args.file_name = unit.file_name;
    write_report(severe(msg::close_error), args);
    platform::exit_process(severe(msg::close_error).value);
  });
}

void end_program(std::uint32_t status) {
  if (claim_end(status) == EndClaim::lost) wait_to_be_ended();
  finish_runtime();
  platform::exit_process(status);
}

}  // namespace runtime
