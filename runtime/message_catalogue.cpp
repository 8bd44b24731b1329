#include "runtime/message_catalogue.h"

namespace runtime {
namespace {

struct Message {
  ReportCode code;
  const char* text;
};

constexpr Message catalogue[] = {
    {severe(msg::file_access_denied), "permission to access the file denied, unit %u, file %f"},
    {severe(msg::no_memory_for_line), "no memory for a longer input line, unit %u, file %f"},
    {severe(msg::end_of_input), "end of input while a value was expected, unit %u, file %f"},
    {severe(msg::close_error), "error while closing the file, unit %u, file %f"},
    {severe(msg::file_not_found), "file not found, unit %u, file %f"},
    {severe(msg::open_failure), "the file could not be opened, unit %u, file %f"},
    {severe(msg::write_error), "error during write, unit %u, file %f"},
    {severe(msg::read_error), "error during read, unit %u, file %f"},
    {severe(msg::no_such_device), "no such device, unit %u, file %f"},
    {severe(msg::bad_file_name), "the file name is not valid, unit %u, file %f"},
    {severe(msg::reply_syntax), "the reply is not a value, unit %u, file %f"},
    {severe(msg::reply_conversion), "the reply cannot be converted to its target, unit %u, file %f"},
    {severe(msg::invalid_address), "processor exception: access to an invalid address"},
    {severe(msg::misaligned_data), "processor exception: misaligned data"},
    {severe(msg::breakpoint), "processor exception: breakpoint"},
    {severe(msg::single_step), "processor exception: single step"},
    {severe(msg::bounds_exceeded), "processor exception: array subscript out of its bounds"},
    {severe(msg::fp_stack_check), "processor exception: floating-point stack check"},
    {severe(msg::integer_divide), "processor exception: integer division by zero"},
    {severe(msg::integer_overflow), "processor exception: integer overflow"},
    {severe(msg::privileged_instruction), "processor exception: privileged instruction"},
    {severe(msg::in_page_error), "processor exception: in-page error"},
    {severe(msg::illegal_instruction), "processor exception: illegal instruction"},
    {severe(msg::noncontinuable), "processor exception: the exception cannot be continued"},
    {severe(msg::stack_overflow), "processor exception: stack overflow"},
    {severe(msg::invalid_disposition), "processor exception: invalid exception disposition"},
    {severe(msg::unknown_exception), "processor exception: unclassified, code %x hex (%d)"},
    {severe(msg::level_zero), "the energy level must not be 0"},
    {make_code(Severity::error, msg::console_event), "program aborting on the %e event"},
};

constexpr const char not_found[] = "no text for this report code";

}  // namespace

const char* message_template(ReportCode code) {
  for (const Message& m : catalogue)
    if (m.code == code) return m.text;
  return not_found;
}

}  // namespace runtime
