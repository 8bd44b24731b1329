#include "runtime/report.h"

#include "platform/errors.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/report_memory.h"
#include "platform/console_events.h"
#include "runtime/console_events.h"
#include "runtime/end_claim.h"
#include "runtime/message_catalogue.h"
#include "runtime/record_gate.h"
#include "runtime/report_buffer.h"
#include "runtime/report_line.h"
#include "runtime/runtime.h"
#include "runtime/traceback.h"

// Everything here may run inside a processor exception, in a signal handler or
// on a console event's thread: no heap, no stdio, no locks.

namespace runtime {
namespace {

constexpr std::size_t report_buffer_size = 16384;

void write_to_stderr(const ReportBuffer& text) {
  // A failure to write to standard error is ignored: the end follows anyway.
  platform::write_all(platform::standard_handle(platform::StdStream::error), text.data(),
                      text.size());
}

// An event that came before this ending and is not yet answered ends the
// run instead, as does the hang-up behind a failure of the console: the
// event came first.  The failed thread's record will never be whole.
void answer_event_first(bool console_hung_up) {
  platform::ConsoleEvent event{};
  if (!platform::pending_console_event(event)) {
    if (!console_hung_up) return;
    event = platform::ConsoleEvent::close;
  }
  abandon_record_write();
  on_console_event(event);
}

// Claims the end for a report that ends the process with `status`.
void claim_end_for(std::uint32_t status, bool console_hung_up = false) {
  answer_event_first(console_hung_up);
  switch (claim_end(status)) {
    case EndClaim::won:
      // Nothing is written to Result.txt after the report, whichever thread
      // failed.
      shut_record_gate();
      return;
    case EndClaim::already_mine:
      // An event taken in a signal handler of this thread claimed the end
      // first and put it off until this thread's record was whole; the record
      // failed instead, and the event's end comes now.
      end_now_if_put_off();
      // A fault inside this thread's own report or end: end at once with what
      // has been written.
      platform::exit_process(status);
    case EndClaim::lost: wait_to_be_ended();
  }
}

void write_system_line(int system_error) {
  char line[512];
  ReportBuffer out(line, sizeof line);
  char text[400];
  platform::error_text(system_error, text, sizeof text);
  out.append(runtime_tag);
  out.append(": ");
  out.append(text);
  out.append_char('\n');
  write_to_stderr(out);
}

}  // namespace

void write_report(ReportCode code, const ReportArgs& args) {
  const bool severe = code.severity() == Severity::severe;
  if (char* block = platform::obtain_block(report_buffer_size)) {
    ReportBuffer out(block, report_buffer_size);
    compose_report_line(out, code, args);
    if (severe) write_traceback(out, args.fault_context);
    write_to_stderr(out);
    platform::release_block(block, report_buffer_size);
  } else {
    char line[512];
    ReportBuffer out(line, sizeof line);
    compose_report_line(out, code, args);
    write_to_stderr(out);
  }
}

void issue_report(ReportCode code, const ReportArgs& args) {
  if (code.severity() != Severity::severe) {
    write_report(code, args);
    return;
  }
  claim_end_for(code.value);
  write_report(code, args);
  end_program(code.value);
}

void issue_severe_report(msg::Number number, const ReportArgs& args) {
  issue_report(severe(number), args);
  platform::exit_process(severe(number).value);  // not reached
}

void report_io_failure(const IoFailure& failure) {
  claim_end_for(failure.code.value, failure.console_hung_up);
  if (failure.system_error != 0) write_system_line(failure.system_error);
  ReportArgs args;
  args.unit = failure.unit;
  args.file_name = failure.file_name;
  write_report(failure.code, args);
  end_program(failure.code.value);
}

}  // namespace runtime
