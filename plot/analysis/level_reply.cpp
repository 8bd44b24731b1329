/*
 * Reads a typed level by feeding it to the programs' own reply scanner through handle functions
 * that serve it from memory. scan_level_reply puts the reply and a read position in a ReplyInput
 * and passes its address as the handle, from which read_reply hands out the bytes.
 * read_given_level turns the outcome into a level or a refusal in words, with the report line
 * composed for the console unit.
 */
#include "plot/analysis/level_reply.h"

#include "plot/analysis/shown_text.h"
#include "runtime/report.h"
#include "runtime/report_buffer.h"
#include "runtime/report_line.h"
#include "textio/console.h"
#include "textio/line_fetcher.h"

namespace analysis {
namespace {

// The reply as a pipe would deliver it: its bytes, a line feed, then
// nothing more.
struct ReplyInput {
  std::string_view bytes;
  std::size_t at;  // bytes delivered, the line feed counting as one
};

platform::HandleKind reply_kind(platform::Handle) { return platform::HandleKind::other; }

platform::IoResult read_reply(platform::Handle handle, char* out, std::size_t size) {
  ReplyInput& in = *reinterpret_cast<ReplyInput*>(handle);
  std::size_t count = 0;
  // For the reply "22", at is 0 and 1 for the digits and 2 for the line feed; at 3 the count stays
  // 0, the end of input.
  for (; count < size && in.at <= in.bytes.size(); ++count, ++in.at)
    out[count] = in.at < in.bytes.size() ? in.bytes[in.at] : '\n';
  return {count, 0};
}

int no_seek(platform::Handle, std::int64_t) { return 1; }

std::string report_line(runtime::msg::Number failure) {
  char line[512];
  runtime::ReportBuffer out(line, sizeof line);
  runtime::ReportArgs args;
  args.unit = textio::console_input_unit;
  args.file_name = textio::console_input_file_name;
  runtime::compose_report_line(out, runtime::severe(failure), args);
  std::string text(line, out.size());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

runtime::msg::Number scan_level_reply(std::string_view reply, std::int32_t& NLEVEL) {
  // input must outlive lines, whose handle is its address.
  ReplyInput input{reply, 0};
  textio::LineFetcher lines(reinterpret_cast<platform::Handle>(&input),
                            {reply_kind, read_reply, no_seek, textio::resize_block});
  return textio::read_integer_reply(lines, NLEVEL);
}

GivenLevel read_given_level(std::string_view reply) {
  std::int32_t NLEVEL = 0;  // 0 until a value is read, as in the programs
  const runtime::msg::Number failure = scan_level_reply(reply, NLEVEL);
  if (failure != runtime::msg::none)
    return {std::nullopt, "the level " + shown(reply) + " is refused as the programs refuse it: " + report_line(failure)};
  // A reply that gives no value leaves NLEVEL at 0 and is refused here together with a typed 0.
  if (NLEVEL == 0)
    return {std::nullopt, "the level " + shown(reply) + " reads as level 0, which has no period: give another level"};
  return {NLEVEL, ""};
}

}  // namespace analysis
