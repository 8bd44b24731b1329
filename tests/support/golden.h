// The exact result files of level 1, made independently of this code.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"

namespace test_support {

inline std::string golden(const std::string& program) {
  const std::string path = std::string(BOXWAVE_GOLDEN_DIR) + "/" + program + ".level1.Result.txt";
  if (!file_exists(path)) {
    ADD_FAILURE() << "golden file missing: " << path;
    return {};
  }
  return read_file(path);
}

}  // namespace test_support
