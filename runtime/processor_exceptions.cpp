#include "runtime/processor_exceptions.h"

#include "runtime/end_claim.h"
#include "runtime/report.h"

namespace runtime {
namespace {

// No default: a kind without its report number is a warning.
msg::Number message_of(platform::FaultKind kind) {
  using platform::FaultKind;
  switch (kind) {
    case FaultKind::invalid_address: return msg::invalid_address;
    case FaultKind::misaligned_data: return msg::misaligned_data;
    case FaultKind::breakpoint: return msg::breakpoint;
    case FaultKind::single_step: return msg::single_step;
    case FaultKind::bounds_exceeded: return msg::bounds_exceeded;
    case FaultKind::fp_stack_check: return msg::fp_stack_check;
    case FaultKind::integer_divide: return msg::integer_divide;
    case FaultKind::integer_overflow: return msg::integer_overflow;
    case FaultKind::privileged_instruction: return msg::privileged_instruction;
    case FaultKind::in_page_error: return msg::in_page_error;
    case FaultKind::illegal_instruction: return msg::illegal_instruction;
    case FaultKind::noncontinuable: return msg::noncontinuable;
    case FaultKind::stack_overflow: return msg::stack_overflow;
    case FaultKind::invalid_disposition: return msg::invalid_disposition;
    case FaultKind::other: return msg::unknown_exception;
  }
  return msg::unknown_exception;
}

}  // namespace

// Signal-safe: runs inside the fault.
void on_processor_exception(const platform::Fault& fault) {
  // A fault signal sent by another process while an ending is under way
  // changes nothing: that ending, its line and its status go on.  Sent
  // before, it ends the run as an exception of its own.
  if (fault.sent && end_claimed()) return;
  ReportArgs args;
  args.exception_code = fault.code;
  args.fault_context = fault.context;
  issue_severe_report(message_of(fault.kind), args);
}

void raise_bounds_exception() { issue_severe_report(msg::bounds_exceeded); }

}  // namespace runtime
