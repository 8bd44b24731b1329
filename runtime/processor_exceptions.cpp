#include "runtime/processor_exceptions.h"

#include "runtime/report.h"

namespace runtime {
namespace {

struct ExceptionMessage {
  platform::FaultKind kind;
  std::uint32_t number;
};

constexpr ExceptionMessage exception_messages[] = {
    {platform::FaultKind::invalid_address, msg::invalid_address},
    {platform::FaultKind::misaligned_data, msg::misaligned_data},
    {platform::FaultKind::breakpoint, msg::breakpoint},
    {platform::FaultKind::single_step, msg::single_step},
    {platform::FaultKind::bounds_exceeded, msg::bounds_exceeded},
    {platform::FaultKind::fp_stack_check, msg::fp_stack_check},
    {platform::FaultKind::integer_divide, msg::integer_divide},
    {platform::FaultKind::integer_overflow, msg::integer_overflow},
    {platform::FaultKind::privileged_instruction, msg::privileged_instruction},
    {platform::FaultKind::in_page_error, msg::in_page_error},
    {platform::FaultKind::illegal_instruction, msg::illegal_instruction},
    {platform::FaultKind::noncontinuable, msg::noncontinuable},
    {platform::FaultKind::stack_overflow, msg::stack_overflow},
    {platform::FaultKind::invalid_disposition, msg::invalid_disposition},
};

}  // namespace

// Signal-safe: runs inside the fault.
void on_processor_exception(const platform::Fault& fault) {
  std::uint32_t number = msg::unknown_exception;
  for (const ExceptionMessage& m : exception_messages)
    if (m.kind == fault.kind) number = m.number;
  ReportArgs args;
  args.exception_code = fault.code;
  args.fault_context = fault.context;
  issue_severe_report(number, args);
}

void raise_bounds_exception() { issue_severe_report(msg::bounds_exceeded); }

}  // namespace runtime
