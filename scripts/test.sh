#!/usr/bin/env bash
# Builds everything and runs the whole test suite twice: a g++ build, then a
# clang build under AddressSanitizer and UndefinedBehaviorSanitizer; then the
# end-to-end tests against the Windows programs under wine, and the tests of
# the 64-bit ARM build under qemu.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

cmake -S . -B build/release -G Ninja -DBOXWAVE_WERROR=ON -DCMAKE_CXX_COMPILER=g++
cmake --build build/release -j2
ctest --test-dir build/release --output-on-failure -j2

cmake -S . -B build/sanitize -G Ninja -DBOXWAVE_WERROR=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DBOXWAVE_SANITIZE=ON -DBOXWAVE_FUZZ=ON
cmake --build build/sanitize -j2
ctest --test-dir build/sanitize --output-on-failure -j2

scripts/test_windows.sh
scripts/test_aarch64.sh
