#!/usr/bin/env bash
# Builds the two programs as users do, with g++ and with clang++, Debug and
# Release (linked statically, the default), into build/user-COMPILER-TYPE,
# and compares what each writes for level 1 with the golden files.
set -euo pipefail
cd "$(dirname "$0")/.."

for compiler in g++ clang++; do
  for type in Debug Release; do
    build=build/user-$compiler-$type
    cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=$compiler -DCMAKE_BUILD_TYPE=$type \
      -DBOXWAVE_WERROR=ON -DBUILD_TESTING=OFF -DBOXWAVE_BENCH=OFF >/dev/null
    cmake --build "$build" -j2 --target boxwave_1d boxwave_2d
    scripts/check_programs.sh "$build/bin"
  done
done
