#!/usr/bin/env bash
# The whole test suite, run from a copy of the repository alone in a
# directory of its own, so that nothing beside the repository takes part:
#   1. a g++ build, with the viewer page, and all its tests: the page's in
#      headless Chromium, whose screenshots stay in build/release/view-screenshots;
#   2. a clang build and all its tests under AddressSanitizer and
#      UndefinedBehaviorSanitizer;
#   3. the programs as users build them, with g++ and clang++, Debug and
#      Release, compared with the golden files;
#   4. the end-to-end tests against the Windows programs under wine;
#   5. the 64-bit ARM build: its tests and the end-to-end tests of its
#      programs under qemu;
#   6. the release made of those builds, each artifact tried where it runs.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${BOXWAVE_TEST_COPY:-}" ]; then
  # The copy keeps its build/ from run to run, so its builds are incremental;
  # its sources are those of this checkout: the files git tracks or would
  # track, or, outside git, everything but build/ and dist/.  Their list goes
  # along for the source tarball of the release.
  parent=${TMPDIR:-/tmp}/boxwave-test-$(pwd | cksum | cut -d' ' -f1)
  copy=$parent/boxwave
  files=$parent/source-files
  mkdir -p "$copy"
  find "$copy" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done >"$files"
  else
    find . \( -path ./build -o -path ./dist \) -prune -o ! -type d -printf '%P\0' >"$files"
  fi
  tar --null -T "$files" -cf - | tar -C "$copy" -xf -
  echo "test: running from $copy"
  BOXWAVE_TEST_COPY=1 BOXWAVE_SOURCE_FILES=$files exec "$copy/scripts/test.sh"
fi

scripts/setup.sh test windows

# The plot tests run on the interpreter that the installed plot command runs on.
cmake -S . -B build/release -G Ninja -DBOXWAVE_WERROR=ON -DCMAKE_CXX_COMPILER=g++ \
  -DPython3_EXECUTABLE=/usr/bin/python3 -DBOXWAVE_VIEWER=ON
cmake --build build/release -j2
ctest --test-dir build/release --output-on-failure -j2
echo "test: the viewer page's screenshots are in $(pwd)/build/release/view-screenshots"

cmake -S . -B build/sanitize -G Ninja -DBOXWAVE_WERROR=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DBOXWAVE_SANITIZE=ON -DBOXWAVE_FUZZ=ON -DPython3_EXECUTABLE=/usr/bin/python3
cmake --build build/sanitize -j2
ctest --test-dir build/sanitize --output-on-failure -j2

scripts/test_user_builds.sh

scripts/test_windows.sh
scripts/test_aarch64.sh
scripts/test_release.sh
