// boxwave-references: what the analysis engine says of a Result.txt, as one
// JSON document on standard output (plot/analysis/document.h), for the plot
// command; and the numbers behind it as CSV, for the viewer page's tests.
//
//   boxwave-references analyse [--level REPLY] FILE
//                                                  the document; REPLY is a
//                                                  level as a user types it
//   boxwave-references what-if QUERY               the what-if document of a
//                                                  setting (plot/analysis/
//                                                  what_if.h)
//   boxwave-references records PROGRAM LEVEL FILE
//   boxwave-references norms LEVEL FILE            (boxwave_1d)
//   boxwave-references grid LEVEL FILE             (boxwave_2d)
//   boxwave-references modes LEVEL FRACTION        (boxwave_1d: t/T of a run)
//   boxwave-references curve LEVEL                 (boxwave_1d: the norm over t/T)
//   boxwave-references ratios LEVEL FILE           (boxwave_2d: Re ψ/ψ₀ by node)
//
// PROGRAM is 1 (boxwave_1d) or 2 (boxwave_2d); LEVEL is read as the programs
// read a level (their reply rules and 32-bit range), and refused in words.  Exit status 0, or 2 with one
// line on standard error where the arguments or the file are not usable;
// analyse answers a file it cannot read or refuses with a document that
// says why, and exit status 0; what-if answers a refused setting with the
// refusal document and exit status 1.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "plot/analysis/document.h"
#include "plot/analysis/level_reply.h"
#include "plot/analysis/result_reading.h"
#include "plot/analysis/what_if.h"
#include "plot/references/reference_table.h"

namespace {

int refuse(const char* why) {
  std::fprintf(stderr, "boxwave-references: %s\n", why);
  return 2;
}

bool read_whole(const char* path, std::string& into) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  into.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

// The file's bytes, up to one beyond the largest that is read, or why not.
bool read_bounded(const char* path, std::string& into, std::string& why) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) {
    why = std::string("cannot read it: ") + std::strerror(errno);
    return false;
  }
  into.resize(analysis::READ_LIMIT + 1);
  const std::size_t got = std::fread(into.data(), 1, into.size(), file);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  into.resize(got);
  if (failed) why = std::string("cannot read it: ") + std::strerror(error);
  return !failed;
}

// LEVEL as the programs read a level, or a refusal in words on standard
// error (status 2 returned in `status`).
bool level_of(const std::string& text, std::int32_t& level, int& status) {
  const analysis::GivenLevel given = analysis::read_given_level(text);
  if (!given.level) {
    status = refuse(given.refusal.c_str());
    return false;
  }
  level = *given.level;
  return true;
}

int analyse(const std::vector<std::string>& args) {
  std::optional<std::string> level;
  std::size_t at = 1;
  if (args.size() == 4 && args[1] == "--level") {
    level = args[2];
    at = 3;
  } else if (args.size() != 2) {
    return refuse("usage: analyse [--level REPLY] FILE");
  }
  std::string file, why;
  const std::string document = read_bounded(args[at].c_str(), file, why)
                                   ? analysis::analyse(file, level ? std::optional<std::string_view>(*level)
                                                                   : std::nullopt)
                                   : analysis::refusal_document(why);
  std::fwrite(document.data(), 1, document.size(), stdout);
  std::fputc('\n', stdout);
  return std::fflush(stdout) == 0 ? 0 : 2;
}

int what_if(const std::vector<std::string>& args) {
  if (args.size() != 2) return refuse("usage: what-if QUERY");
  const std::string document = analysis::what_if(args[1]);
  std::fwrite(document.data(), 1, document.size(), stdout);
  std::fputc('\n', stdout);
  if (std::fflush(stdout) != 0) return 2;
  return document.rfind("{\"refusal\":\"", 0) == 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<char> out(1 << 20);
  std::size_t length = 0;
  std::string file;
  std::int32_t level = 0;
  int status = 0;
  if (!args.empty() && args[0] == "analyse") return analyse(args);
  if (!args.empty() && args[0] == "what-if") return what_if(args);
  if (args.size() == 4 && args[0] == "records") {
    if (args[1] != "1" && args[1] != "2") return refuse("PROGRAM is 1 or 2");
    if (!level_of(args[2], level, status)) return status;
    if (!read_whole(args[3].c_str(), file)) return refuse("cannot read the file");
    length = references::record_table(static_cast<references::Program>(args[1][0] - '0'), file, level, out.data(),
                                      out.size());
  } else if (args.size() == 3 && (args[0] == "norms" || args[0] == "grid" || args[0] == "ratios")) {
    if (!level_of(args[1], level, status)) return status;
    if (!read_whole(args[2].c_str(), file)) return refuse("cannot read the file");
    const auto table = args[0] == "norms" ? references::norm_table
                       : args[0] == "grid" ? references::grid_table : references::ratio_table;
    length = table(file, level, out.data(), out.size());
  } else if (args.size() == 3 && args[0] == "modes") {
    if (!level_of(args[1], level, status)) return status;
    length = references::mode_table(level, std::strtod(args[2].c_str(), nullptr), out.data(), out.size());
  } else if (args.size() == 2 && args[0] == "curve") {
    if (!level_of(args[1], level, status)) return status;
    length = references::norm_curve_table(level, out.data(), out.size());
  } else {
    return refuse("usage: records PROGRAM LEVEL FILE | norms LEVEL FILE | grid LEVEL FILE | ratios LEVEL FILE | "
                  "modes LEVEL FRACTION | curve LEVEL | analyse [--level REPLY] FILE | what-if QUERY");
  }
  if (length == 0) return refuse("not the records of that program, or level 0");
  if (length > out.size()) return refuse("the table is too long");
  std::fwrite(out.data(), 1, length, stdout);
  return std::fflush(stdout) == 0 ? 0 : 2;
}
