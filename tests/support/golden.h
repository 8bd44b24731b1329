// The exact result files of level 1, made independently of this code, and
// the exact standard output of a whole run.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"

namespace test_support {

inline std::string golden_file(const std::string& name) {
  const std::string path = std::string(BOXWAVE_GOLDEN_DIR) + "/" + name;
  if (!file_exists(path)) {
    ADD_FAILURE() << "golden file missing: " << path;
    return {};
  }
  return read_file(path);
}

// Result.txt of level 1.
inline std::string golden(const std::string& program) {
  return golden_file(program + ".level1.Result.txt");
}

// Standard output of a run that ends normally: the prompt and the closing
// lines.
inline std::string golden_dialogue(const std::string& program) {
  return golden_file(program + ".dialogue.txt");
}

// The prompt line alone, as a run that ends at the prompt leaves it.
inline std::string golden_prompt(const std::string& program) {
  const std::string dialogue = golden_dialogue(program);
  return dialogue.substr(0, dialogue.find('\n') + 1);
}

}  // namespace test_support
