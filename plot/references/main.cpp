// boxwave-references: the numbers behind a Result.txt as CSV on standard
// output, for the plot command.
//
//   boxwave-references records PROGRAM LEVEL FILE
//   boxwave-references norms LEVEL FILE            (boxwave_1d)
//   boxwave-references grid LEVEL FILE             (boxwave_2d)
//   boxwave-references modes LEVEL FRACTION        (boxwave_1d: t/T of a run)
//   boxwave-references curve LEVEL                 (boxwave_1d: the norm over t/T)
//   boxwave-references ratios LEVEL FILE           (boxwave_2d: Re ψ/ψ₀ by node)
//
// PROGRAM is 1 (boxwave_1d) or 2 (boxwave_2d).  Exit status 0, or 2 with one
// line on standard error where the arguments or the file are not usable.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<char> out(1 << 20);
  std::size_t length = 0;
  std::string file;
  if (args.size() == 4 && args[0] == "records") {
    const int program = std::atoi(args[1].c_str());
    if (program != 1 && program != 2) return refuse("PROGRAM is 1 or 2");
    if (!read_whole(args[3].c_str(), file)) return refuse("cannot read the file");
    length = references::record_table(static_cast<references::Program>(program), file,
                                      std::atoi(args[2].c_str()), out.data(), out.size());
  } else if (args.size() == 3 && (args[0] == "norms" || args[0] == "grid" || args[0] == "ratios")) {
    if (!read_whole(args[2].c_str(), file)) return refuse("cannot read the file");
    const auto table = args[0] == "norms" ? references::norm_table
                       : args[0] == "grid" ? references::grid_table : references::ratio_table;
    length = table(file, std::atoi(args[1].c_str()), out.data(), out.size());
  } else if (args.size() == 3 && args[0] == "modes") {
    length = references::mode_table(std::atoi(args[1].c_str()), std::strtod(args[2].c_str(), nullptr),
                                    out.data(), out.size());
  } else if (args.size() == 2 && args[0] == "curve") {
    length = references::norm_curve_table(std::atoi(args[1].c_str()), out.data(), out.size());
  } else {
    return refuse("usage: records PROGRAM LEVEL FILE | norms LEVEL FILE | grid LEVEL FILE | ratios LEVEL FILE | "
                  "modes LEVEL FRACTION | curve LEVEL");
  }
  if (length == 0) return refuse("not the records of that program, or level 0");
  if (length > out.size()) return refuse("the table is too long");
  std::fwrite(out.data(), 1, length, stdout);
  return std::fflush(stdout) == 0 ? 0 : 2;
}
