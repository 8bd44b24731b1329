// The analysis engine's exports, in both modules of the viewer page: the
// programs' module, and the plain one (no SIMD, no runs of the programs)
// that reads and draws a file in a browser that cannot compute.
//
//   boxwave_analysis_buffer() -> i32       address of the engine's buffer
//   boxwave_analysis_buffer_size() -> i32  its size in bytes
//   boxwave_read_limit() -> i32            the largest file the engine reads:
//                                          one byte more is enough for it to
//                                          say a file is far too large
//   boxwave_analyse(file_length: i32, reply_length: i32, computed: i32) -> i32
//       the JSON document (plot/analysis/document.h) of the Result.txt in
//       the first file_length bytes of the buffer, with the level typed by
//       the user in the reply_length bytes after it (−1: none given), or,
//       computed 1, the level it was computed for here.
//       Returns the document's length, or −1 where the lengths do not fit
//       the buffer; the document lies at
//   boxwave_what_if(query_length: i32) -> i32
//       the what-if document (plot/analysis/what_if.h) of the setting in the
//       first query_length bytes of the buffer; its length, or −1 where the
//       length does not fit the buffer; the document lies at
//   boxwave_document() -> i32              its address, until the next call.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plot/analysis/document.h"
#include "plot/analysis/result_reading.h"
#include "plot/analysis/what_if.h"

namespace {

// A file up to one byte beyond the largest the engine reads (so that it can
// say a larger one is far too large), and a level typed after it.
constexpr std::size_t buffer_size = analysis::READ_LIMIT + 1 + 65536;
alignas(16) char buffer[buffer_size];
std::string document;

}  // namespace

extern "C" {

__attribute__((export_name("boxwave_analysis_buffer"))) char* boxwave_analysis_buffer() { return buffer; }

__attribute__((export_name("boxwave_analysis_buffer_size"))) std::int32_t boxwave_analysis_buffer_size() {
  return static_cast<std::int32_t>(buffer_size);
}

__attribute__((export_name("boxwave_read_limit"))) std::int32_t boxwave_read_limit() {
  return static_cast<std::int32_t>(analysis::READ_LIMIT);
}

__attribute__((export_name("boxwave_analyse"))) std::int32_t boxwave_analyse(std::int32_t file_length,
                                                                             std::int32_t reply_length,
                                                                             std::int32_t computed) {
  if (file_length < 0 || reply_length < -1 ||
      static_cast<std::size_t>(file_length) + static_cast<std::size_t>(reply_length < 0 ? 0 : reply_length) >
          buffer_size)
    return -1;
  const std::string_view file(buffer, static_cast<std::size_t>(file_length));
  std::optional<std::string_view> reply;
  if (reply_length >= 0) reply = std::string_view(buffer + file_length, static_cast<std::size_t>(reply_length));
  document = computed && reply ? analysis::analyse_computed(file, *reply) : analysis::analyse(file, reply);
  return static_cast<std::int32_t>(document.size());
}

__attribute__((export_name("boxwave_what_if"))) std::int32_t boxwave_what_if(std::int32_t query_length) {
  if (query_length < 0 || static_cast<std::size_t>(query_length) > buffer_size) return -1;
  document = analysis::what_if(std::string_view(buffer, static_cast<std::size_t>(query_length)));
  return static_cast<std::int32_t>(document.size());
}

__attribute__((export_name("boxwave_document"))) const char* boxwave_document() { return document.data(); }

}  // extern "C"
