#include "textio/result_file.h"

#include <cstring>

#include "platform/errors.h"
#include "platform/files.h"
#include "runtime/io_failure.h"
#include "runtime/record_gate.h"

namespace textio {
namespace {

struct ResultUnit {
  runtime::FileUnit unit;
  std::int64_t position = 0;  // the end of the written part of the file
  // A regular file, written at `position` and emptied at its first open; a
  // device or a FIFO is written as it comes, as a shell's redirection does.
  bool regular = true;
  // The identity of the connected file, asked once: an open handle keeps it.
  platform::FileIdentity identity{};
  bool identity_known = false;
};

constinit ResultUnit result;

[[noreturn]] void fail(runtime::msg::Number number, int system_error) {
  runtime::report_io_failure(
      {result_unit, result.unit.file_name, runtime::severe(number), system_error});
}

using TrimmedName = char[4096];

// The name without leading and trailing blanks.
void trim(const char* name, TrimmedName& trimmed) {
  while (*name == ' ') ++name;
  std::size_t length = std::strlen(name);
  while (length > 0 && name[length - 1] == ' ') --length;
  // The programs' name is "Result.txt": the cut is never reached.
  if (length >= sizeof trimmed) length = sizeof trimmed - 1;
  std::memcpy(trimmed, name, length);
  trimmed[length] = '\0';
}

// The trimmed name resolved to a full path, or the trimmed name itself when
// the full path does not fit the unit's name.
void resolve_trimmed(const TrimmedName& trimmed, char (&resolved)[runtime::max_file_name + 1]) {
  char full[4096];
  std::size_t full_length = platform::full_path(trimmed, full, sizeof full);
  if (full_length > 0 && full_length <= runtime::max_file_name) {
    std::memcpy(resolved, full, full_length + 1);
  } else {
    std::size_t length = std::strlen(trimmed);
    if (length > runtime::max_file_name) length = runtime::max_file_name;
    std::memcpy(resolved, trimmed, length);
    resolved[length] = '\0';
  }
}

void resolve_name(const char* name, char (&resolved)[runtime::max_file_name + 1]) {
  TrimmedName trimmed;
  trim(name, trimmed);
  resolve_trimmed(trimmed, resolved);
}

// Whether a trimmed name is that of a file in the current directory itself:
// no directory, no drive, not a name of dots.  Its full path is then the
// current directory's path and the name, and the system's lookup of the name
// against the current directory finds, at that moment, the file that the
// full path would lead to (a directory moved in the meantime included),
// without asking for the directory's path first.  Where that path is too
// long for a unit's name, the name itself stands in for it anyway.
bool names_a_file_in_current_directory(const TrimmedName& trimmed) {
  bool dots_only = true;
  for (const char* c = trimmed; *c != '\0'; ++c) {
    if (*c == '/' || *c == '\\' || *c == ':') return false;
    if (*c != '.') dots_only = false;
  }
  return !dots_only;
}

runtime::msg::Number open_failure_number(int error) {
  switch (platform::classify_open_error(error)) {
    case platform::OpenRefusal::access_denied: return runtime::msg::file_access_denied;
    case platform::OpenRefusal::path_not_found: return runtime::msg::file_not_found;
    case platform::OpenRefusal::bad_name: return runtime::msg::bad_file_name;
    case platform::OpenRefusal::no_device: return runtime::msg::no_such_device;
    case platform::OpenRefusal::too_many_files:
    case platform::OpenRefusal::other: return runtime::msg::open_failure;
  }
  return runtime::msg::open_failure;
}

void first_open(const char* name) {
  resolve_name(name, result.unit.file_name);
  result.unit.number = result_unit;
  result.unit.close = close_unit;
  runtime::unit_table().enter(result.unit);

  const char* path = result.unit.file_name;
  platform::OpenResult opened = platform::open_or_create_sole_writer(path, platform::Access::read_write);
  if (opened.error != 0 &&
      platform::classify_open_error(opened.error) == platform::OpenRefusal::access_denied) {
    opened = platform::open_or_create_sole_writer(path, platform::Access::read_only);
  }
  if (opened.error != 0) {
    bool recorded = platform::classify_open_error(opened.error) == platform::OpenRefusal::other;
    fail(open_failure_number(opened.error), recorded ? opened.error : 0);
  }

  result.unit.handle = opened.handle;
  result.unit.open = true;
  result.position = 0;
  result.regular = platform::handle_kind(opened.handle) == platform::HandleKind::disk;
  result.identity_known = false;
  // Emptied, not deleted: the file keeps its identity and attributes.
  if (!result.regular) return;
  if (int error = platform::set_end_at(opened.handle, 0)) fail(runtime::msg::write_error, error);
}

// The identity of the connected file, asked once: an open handle keeps it.
int connected_identity(platform::FileIdentity& identity) {
  if (!result.identity_known) {
    if (int error = platform::file_identity(result.unit.handle, result.identity)) return error;
    result.identity_known = true;
  }
  identity = result.identity;
  return 0;
}

// Whether the name still leads to the connected file.  A name that leads to
// no file or to another file does not; a probe that the system cannot make
// (no handle or memory left) proves nothing and is an open failure, so that
// the records written stay.
bool still_leads_to_connected_file(const char* name) {
  TrimmedName trimmed;
  trim(name, trimmed);
  char resolved[runtime::max_file_name + 1];
  const char* probed_name = trimmed;
  if (!names_a_file_in_current_directory(trimmed)) {
    resolve_trimmed(trimmed, resolved);
    probed_name = resolved;
  }
  platform::OpenResult probe = platform::open_probe(probed_name);
  if (probe.error != 0) {
    if (platform::is_lack_of_resources(probe.error)) fail(runtime::msg::open_failure, probe.error);
    return false;
  }
  platform::FileIdentity probed{}, connected{};
  int error = platform::file_identity(probe.handle, probed);
  if (error == 0) error = connected_identity(connected);
  // The probe holds no data: a failed close of it loses nothing.
  platform::close_handle(probe.handle);
  if (error != 0) fail(runtime::msg::open_failure, error);
  return probed == connected;
}

runtime::RecordTarget record_target() {
  return result.regular ? runtime::RecordTarget::file : runtime::RecordTarget::stream;
}

}  // namespace

void open_result_file(const char* name, const char* /*mode: always "Replace"*/) {
  // Behind the gate: once the end has begun, the unit it closed must not be
  // opened again, which would empty the file of every record written.
  runtime::begin_record_write(record_target());
  if (!result.unit.open || !still_leads_to_connected_file(name)) {
    if (result.unit.open)
      if (int error = close_unit(result.unit)) fail(runtime::msg::close_error, error);
    first_open(name);
  }
  runtime::end_record_write();
}

void write_result_record(std::initializer_list<ResultValue> values) {
  char record[512];
  const std::size_t length = layout_record(values, record, sizeof record);
  // Twenty fields of the widest kind fit; the programs write three.
  if (length > sizeof record) fail(runtime::msg::write_error, 0);

  // One write per line; a record is written whole or not at all.
  runtime::begin_record_write(record_target());
  const std::int64_t start = result.position;
  int error = 0;
  for (std::size_t begin = 0; begin < length && error == 0;) {
    std::size_t end = begin;
    while (record[end] != '\n') ++end;
    ++end;
    platform::IoResult written =
        result.regular
            ? platform::write_all_at(result.unit.handle, result.position, record + begin, end - begin)
            : platform::write_all(result.unit.handle, record + begin, end - begin);
    result.position += static_cast<std::int64_t>(written.count);
    error = written.error;
    begin = end;
  }
  if (error != 0 && result.regular) {
    // The part of the record that reached the file is cut off again.  Should
    // even that fail, the report still names the write's reason: the write is
    // what failed first, and the cut would not have been needed without it.
    platform::set_end_at(result.unit.handle, start);
    result.position = start;
  }
  runtime::end_record_write();
  if (error != 0) fail(runtime::msg::write_error, error);
}

void record_to_result_file(std::initializer_list<ResultValue> values) {
  open_result_file("Result.txt", "Replace");
  write_result_record(values);
}

int close_unit(runtime::FileUnit& unit) {
  unit.open = false;
  return platform::close_handle(unit.handle);
}

}  // namespace textio
