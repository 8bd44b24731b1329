// Arbitrary bytes as standard input for the level and the final reply.  The
// first byte picks how they arrive: split into lines directly, or read by the
// line fetcher from a console, a disk file or a pipe played back from memory.
// Every read must end with a value, with no value, or with one of the
// dialogue's failures; where a reply is a plain number, its value is checked
// against an independent conversion.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/report_code.h"
#include "textio/line_fetcher.h"
#include "textio/reply_scanner.h"

namespace {

namespace msg = runtime::msg;

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "reply_scanner_fuzz: %s\n", what);
  std::abort();
}

class Lines final : public textio::LineSource {
 public:
  explicit Lines(std::string_view text) {
    std::size_t from = 0;
    for (std::size_t lf; (lf = text.find('\n', from)) != std::string_view::npos; from = lf + 1)
      lines_.push_back(text.substr(from, lf - from));
    if (from < text.size()) lines_.push_back(text.substr(from));
  }
  msg::Number fetch(std::string_view& line) override {
    if (next_ == lines_.size()) {
      if (++past_end_ > 1) fault("fetch after the end of input");
      return msg::end_of_input;
    }
    line = lines_[next_++];
    return msg::none;
  }
  std::string_view first() const { return lines_.empty() ? std::string_view() : lines_[0]; }

 private:
  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
  int past_end_ = 0;
};

// Standard input played back from the fuzzer's bytes.
struct Feed {
  const char* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  std::size_t last_read = 0;
  platform::HandleKind kind = platform::HandleKind::other;
} feed;

platform::HandleKind fed_kind(platform::Handle) { return feed.kind; }

platform::IoResult fed_read(platform::Handle, char* buffer, std::size_t size) {
  std::size_t n = std::min(size, feed.size - feed.pos);
  if (feed.kind == platform::HandleKind::console) {
    // A console hands over one typed line per read.
    const void* lf = std::memchr(feed.data + feed.pos, '\n', n);
    if (lf != nullptr)
      n = static_cast<std::size_t>(static_cast<const char*>(lf) - (feed.data + feed.pos)) + 1;
  }
  std::memcpy(buffer, feed.data + feed.pos, n);
  feed.pos += n;
  feed.last_read = n;
  return {n, 0};
}

int fed_seek(platform::Handle, std::int64_t delta) {
  if (delta >= 0 || static_cast<std::size_t>(-delta) > feed.last_read)
    fault("seek beyond the last read");
  feed.pos -= static_cast<std::size_t>(-delta);
  feed.last_read = 0;
  return 0;
}

bool allowed(msg::Number failure) {
  return failure == msg::none || failure == msg::end_of_input || failure == msg::reply_syntax ||
         failure == msg::reply_conversion;
}

// [sign] digits [. digits] [e [sign] digits], alone on the line.
bool plain_number(std::string_view s, bool& integer) {
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (!digits()) return false;
  integer = true;
  if (i < s.size() && s[i] == '.') {
    ++i;
    integer = false;
    if (!digits()) return false;
  }
  if (i < s.size() && s[i] == 'e') {
    ++i;
    integer = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == s.size();
}

void check_against_from_chars(std::string_view line, msg::Number level_failure, std::int32_t level,
                              msg::Number final_failure, double final_reply) {
  bool integer = false;
  if (!plain_number(line, integer)) return;
  const std::string_view text = line[0] == '+' ? line.substr(1) : line;
  const char* end = text.data() + text.size();

  double expected = 0;
  const auto real = std::from_chars(text.data(), end, expected);
  if (real.ec == std::errc() && std::isfinite(expected)) {
    if (final_failure != msg::none) fault("a plain real was refused");
    if (std::memcmp(&expected, &final_reply, sizeof expected) != 0)
      fault("a plain real converted to another value");
    const double whole = std::trunc(expected);
    if (!integer) {
      const bool fits = whole >= -2147483648.0 && whole <= 2147483647.0;
      if (fits ? level_failure != msg::none || level != static_cast<std::int32_t>(whole)
               : level_failure != msg::reply_conversion)
        fault("a plain real read wrongly as the level");
    }
  }

  if (integer) {
    std::int32_t value = 0;
    const auto whole = std::from_chars(text.data(), end, value);
    if (whole.ec == std::errc() && (level_failure != msg::none || level != value))
      fault("a plain integer read wrongly");
    if (whole.ec == std::errc::result_out_of_range && level_failure != msg::reply_conversion)
      fault("an integer out of range was not refused");
  }
}

void read_both(textio::LineSource& source, std::int32_t& level, double& final_reply,
               msg::Number& level_failure, msg::Number& final_failure) {
  level_failure = textio::read_integer_reply(source, level);
  if (!allowed(level_failure)) fault("unexpected failure of the level reply");
  if (level_failure != msg::none) return;  // a failure ends the program
  final_failure = textio::read_real_reply(source, final_reply);
  if (!allowed(final_failure)) fault("unexpected failure of the final reply");
  if (!std::isfinite(final_reply)) fault("a final reply that is not finite");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int way = data[0] & 3;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  std::int32_t level = 0;
  double final_reply = 0;
  msg::Number level_failure = msg::none;
  msg::Number final_failure = msg::none;

  if (way == 0) {
    Lines lines(input);
    read_both(lines, level, final_reply, level_failure, final_failure);
    // The second read starts on a line of its own: check the first one alone.
    Lines first_only(lines.first());
    std::int32_t first_level = 0;
    double first_final = 0;
    const msg::Number first_level_failure = textio::read_integer_reply(first_only, first_level);
    Lines again(lines.first());
    const msg::Number first_final_failure = textio::read_real_reply(again, first_final);
    check_against_from_chars(lines.first(), first_level_failure, first_level, first_final_failure,
                             first_final);
    return 0;
  }

  static const platform::HandleKind kinds[] = {
      platform::HandleKind::console, platform::HandleKind::disk, platform::HandleKind::other};
  feed = Feed{input.data(), input.size(), 0, 0, kinds[way - 1]};
  textio::LineFetcher fetcher(0, {fed_kind, fed_read, fed_seek});
  read_both(fetcher, level, final_reply, level_failure, final_failure);
  if (feed.kind != platform::HandleKind::console && fetcher.held_over() != 0)
    fault("bytes held over from a file or a pipe");
  return 0;
}
