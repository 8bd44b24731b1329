/*
 * Turns a walk of the stack into a table of one row per frame. write_traceback passes add_row to
 * the platform's walk with a Table as its cookie, and the Table carries the row count, the header
 * flag and the program's image name from one frame to the next. The closing notes then depend on
 * how the walk ended and on whether that name was found.
 */
#include "runtime/traceback.h"

#include <cstddef>

#include "platform/stack_walk.h"
#include "runtime/traceback_layout.h"

// Signal-safe throughout: the table is composed in the caller's buffer from the
// frames of the walk and the module table made at start-up.

namespace runtime {
namespace {

// These widths include the gap, except pc_digits; a row's first four fields are therefore 17, 16,
// 17 and 10 characters wide before their two blanks.
constexpr std::size_t image_column = 19;
constexpr std::size_t pc_digits = 16;
constexpr std::size_t routine_column = 19;
constexpr std::size_t line_column = 12;
constexpr std::size_t source_column = 19;
constexpr std::size_t gap = 2;  // blanks after each field of a row

constexpr char unknown[] = "Unknown";

std::size_t length(const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

// Left-aligned in `width`, cut to it.
void append_left(ReportBuffer& out, const char* text, std::size_t width) {
  std::size_t n = length(text);
  if (n > width) n = width;
  out.append(text, n);
  out.append_char(' ', width - n);
}

// Right-aligned in `width`, cut to it.
void append_right(ReportBuffer& out, const char* text, std::size_t width) {
  std::size_t n = length(text);
  if (n > width) n = width;
  out.append_char(' ', width - n);
  out.append(text, n);
}

// Cuts the text to room - 1 characters and terminates it; room must be at least 1.
void copy_text(const char* text, char* out, std::size_t room) {
  std::size_t n = 0;
  for (; text[n] != '\0' && n + 1 < room; ++n) out[n] = text[n];
  out[n] = '\0';
}

struct Table {
  ReportBuffer& out;
  int rows = 0;
  bool header_written = false;
  char main_image[64] = {};  // empty until a row falls in the program's image
};

// Called before a row and once more after the walk, so that a walk without frames still shows its
// header.
void begin_table(Table& table) {
  if (table.header_written) return;
  append_traceback_header(table.out);
  table.header_written = true;
}

// Returns false with the twentieth row to stop the walk; the check on entry keeps the limit even
// if another frame comes.
bool add_row(const platform::StackFrame& frame, void* cookie) {
  Table& table = *static_cast<Table*>(cookie);
  if (table.rows >= max_traceback_rows) return false;
  begin_table(table);
  char image[64];
  bool main_image = false;
  if (!platform::module_name(frame.pc, image, sizeof image, main_image)) copy_text(unknown, image, sizeof image);
  // The first name found is kept, because image is overwritten by the next frame.
  if (main_image && table.main_image[0] == '\0') copy_text(image, table.main_image, sizeof table.main_image);
  append_traceback_row(table.out, image, frame.pc);
  return ++table.rows < max_traceback_rows;
}

}  // namespace

void append_traceback_header(ReportBuffer& out) {
  append_left(out, "Image", image_column);
  append_left(out, "PC", pc_digits + gap);
  append_left(out, "Routine", routine_column);
  append_left(out, "Line", line_column);
  append_left(out, "Source", source_column);
  out.append_char('\n');
}

void append_traceback_row(ReportBuffer& out, const char* image, std::uint64_t pc) {
  // Cutting the name to 17 characters before the gap keeps a long one from touching the program
  // counter.
  append_left(out, image, image_column - gap);
  out.append_char(' ', gap);
  out.append_hex(pc, static_cast<int>(pc_digits));
  out.append_char(' ', gap);
  append_left(out, unknown, routine_column - gap);
  out.append_char(' ', gap);
  append_right(out, unknown, line_column - gap);
  out.append_char(' ', gap);
  out.append(unknown);
  out.append_char('\n');
}

void append_walk_fault_note(ReportBuffer& out) {
  out.append("The walk of the call stack ended abnormally; no further frames can be shown.\n");
}

void append_correlation_note(ReportBuffer& out, const char* image) {
  out.append_char('\n');
  out.append("Program counter correlation with routines and source lines is disabled for ");
  out.append(image);
  out.append(".\n");
}

void write_traceback(ReportBuffer& out, const void* fault_context) {
  Table table{out};
  const platform::WalkEnd end = platform::walk_stack(fault_context, add_row, &table);
  // The header has waited until now so that a report without a walk carries no empty table.
  if (end == platform::WalkEnd::could_not_start) return;
  begin_table(table);
  if (end == platform::WalkEnd::faulted) append_walk_fault_note(out);
  if (table.main_image[0] != '\0') append_correlation_note(out, table.main_image);
}

}  // namespace runtime
