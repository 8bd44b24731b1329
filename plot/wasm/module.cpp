// The programs' computation as a WebAssembly module for the viewer page: the
// reply typed at "Energy level ?" goes through the programs' own reply
// scanner, the level through their own computation, and the records through
// their own layout, so the page gets the very bytes of Result.txt, or the
// report line with which the program would refuse the reply.
//
// The module imports nothing and owns one exchange buffer; its memory never
// grows, so a view of the buffer taken once stays valid.  Exports:
//
//   boxwave_buffer() -> i32         address of the exchange buffer
//   boxwave_buffer_size() -> i32    its size in bytes (65536)
//   boxwave_compute(program: i32, reply_length: i32) -> i32 status
//       program 1 is boxwave_1d, 2 boxwave_2d.  The reply, as typed, without
//       a line end, is in the first reply_length bytes of the buffer (at
//       most the buffer's size); it is read as the line "reply" LF followed
//       by the end of input.  The status:
//         0    the buffer holds the bytes of Result.txt;
//         > 0  the program refuses the reply: the status is its report's
//              message number (24 end of input, 59 not a value, 64 cannot be
//              converted, 180 boxwave_1d's level 0), and the buffer holds
//              the report line without its line end, e.g.
//              "boxwave: severe (59): the reply is not a value, unit -4, file CONIN$";
//         -1   no such program, or a reply longer than the buffer: the
//              buffer is left as it is and the output length is 0.
//   boxwave_reply_area() -> i32     address of the area of a long reply
//   boxwave_reply_area_size() -> i32  its size in bytes (2 MiB)
//   boxwave_compute_long(program: i32, reply_length: i32) -> i32 status
//       as boxwave_compute, with the reply in the first reply_length bytes
//       of the reply area: the programs read a line of any length, and so
//       the page gives a reply longer than the buffer the program's own
//       answer
//   boxwave_output_length() -> i32  the bytes that the last call left in the
//                                   buffer
//   boxwave_level_read() -> i32     the level that the last call read from
//                                   the reply (0 where it read none), as
//                                   the program's NLEVEL holds it
//   boxwave_reference_table(table: i32, program: i32, file_length: i32,
//                           level: i32, fraction: f64) -> i32 status
//       the numbers behind a result as CSV (plot/references/reference_table.h):
//       table 1 the records (of program 1 or 2), 2 the 1D runs' norms, 3 the
//       2D grid's ratios, all of the Result.txt in the first file_length
//       bytes of the buffer; 4 the modes of the 1D run to t = fraction·T;
//       5 the 1D norm of the explicit steps over t/T; 6 the 2D file's
//       Re ψ/ψ₀ by node.
//       Status 0 leaves the text in the buffer; −1 where the file is not the
//       records of that program, the level is 0 or the table is unknown.
//   and the analysis engine's (analysis_exports.cpp).
//
// A WASI reactor: _initialize() runs once before the first call.  One call
// at a time; the computation runs on the caller's thread.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "boxwave_1d/level_records.h"
#include "boxwave_2d/level_records.h"
#include "plot/analysis/level_reply.h"
#include "plot/references/reference_table.h"
#include "runtime/report.h"
#include "runtime/report_line.h"
#include "textio/console.h"
#include "textio/record_layout.h"

namespace {

constexpr std::size_t buffer_size = 65536;
alignas(16) char buffer[buffer_size];
constexpr std::size_t reply_area_size = 2 << 20;
char reply_area[reply_area_size];
std::size_t output_length = 0;
std::int32_t level_read = 0;

void append_record(std::initializer_list<textio::ResultValue> values) {
  const std::size_t room = buffer_size - output_length;
  const std::size_t length = textio::layout_record(values, buffer + output_length, room);
  // A computed file is some 15 KiB: never reached.
  if (length > room) __builtin_trap();
  output_length += length;
}

// The report line of a refusal into the buffer, without its line end.
std::int32_t refuse(runtime::msg::Number number, const runtime::ReportArgs& args) {
  runtime::ReportBuffer out(buffer, buffer_size);
  runtime::compose_report_line(out, runtime::severe(number), args);
  output_length = out.size();
  if (output_length > 0 && buffer[output_length - 1] == '\n') --output_length;
  return static_cast<std::int32_t>(number);
}

}  // namespace

extern "C" {

__attribute__((export_name("boxwave_buffer"))) char* boxwave_buffer() { return buffer; }

__attribute__((export_name("boxwave_buffer_size"))) std::int32_t boxwave_buffer_size() {
  return static_cast<std::int32_t>(buffer_size);
}

__attribute__((export_name("boxwave_output_length"))) std::int32_t boxwave_output_length() {
  return static_cast<std::int32_t>(output_length);
}

__attribute__((export_name("boxwave_level_read"))) std::int32_t boxwave_level_read() { return level_read; }

namespace {

std::int32_t compute_reply(std::int32_t program, const char* reply_bytes, std::int32_t reply_length,
                           std::size_t room) {
  output_length = 0;
  level_read = 0;
  if ((program != 1 && program != 2) || reply_length < 0 || static_cast<std::size_t>(reply_length) > room)
    return -1;

  // NLEVEL is 0 until a value is read, as in the programs.
  std::int32_t NLEVEL = 0;
  runtime::msg::Number failure;
  failure = analysis::scan_level_reply({reply_bytes, static_cast<std::size_t>(reply_length)}, NLEVEL);
  level_read = NLEVEL;
  if (failure != runtime::msg::none) {
    runtime::ReportArgs args;
    args.unit = textio::console_input_unit;
    args.file_name = textio::console_input_file_name;
    return refuse(failure, args);
  }

  if (program == 1) {
    if (const runtime::msg::Number refusal = boxwave_1d::compute_level(NLEVEL, append_record);
        refusal != runtime::msg::none)
      return refuse(refusal, {});
  } else {
    boxwave_2d::compute_level(NLEVEL, append_record);
  }
  return 0;
}

}  // namespace

__attribute__((export_name("boxwave_compute"))) std::int32_t boxwave_compute(std::int32_t program,
                                                                             std::int32_t reply_length) {
  return compute_reply(program, buffer, reply_length, buffer_size);
}

__attribute__((export_name("boxwave_compute_long"))) std::int32_t boxwave_compute_long(std::int32_t program,
                                                                                       std::int32_t reply_length) {
  return compute_reply(program, reply_area, reply_length, reply_area_size);
}

__attribute__((export_name("boxwave_reply_area"))) char* boxwave_reply_area() { return reply_area; }

__attribute__((export_name("boxwave_reply_area_size"))) std::int32_t boxwave_reply_area_size() {
  return static_cast<std::int32_t>(reply_area_size);
}

__attribute__((export_name("boxwave_reference_table"))) std::int32_t boxwave_reference_table(
    std::int32_t table, std::int32_t program, std::int32_t file_length, std::int32_t level, double fraction) {
  // The file is read from a copy, as the table is written over the buffer.
  alignas(16) static char file[buffer_size];
  output_length = 0;
  if (file_length < 0 || static_cast<std::size_t>(file_length) > buffer_size) return -1;
  std::memcpy(file, buffer, static_cast<std::size_t>(file_length));
  const std::string_view text(file, static_cast<std::size_t>(file_length));
  std::size_t length = 0;
  switch (table) {
    case 1:
      if (program == 1 || program == 2)
        length = references::record_table(static_cast<references::Program>(program), text, level, buffer, buffer_size);
      break;
    case 2: length = references::norm_table(text, level, buffer, buffer_size); break;
    case 3: length = references::grid_table(text, level, buffer, buffer_size); break;
    case 4: length = references::mode_table(level, fraction, buffer, buffer_size); break;
    case 5: length = references::norm_curve_table(level, buffer, buffer_size); break;
    case 6: length = references::ratio_table(text, level, buffer, buffer_size); break;
    default: break;
  }
  if (length == 0 || length > buffer_size) return -1;
  output_length = length;
  return 0;
}

}  // extern "C"
