#!/usr/bin/env bash
# Builds the Windows programs (boxwave_1d.exe, boxwave_2d.exe) with the
# mingw-w64 cross compiler into build/windows and runs the end-to-end tests of
# the Linux build against them under wine.
#
# BOXWAVE_WINDOWS_BUILD and BOXWAVE_LINUX_BUILD name other build directories
# for the Windows programs and for the Linux test programs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh test windows

windows_build=${BOXWAVE_WINDOWS_BUILD:-$root/build/windows}
linux_build=${BOXWAVE_LINUX_BUILD:-$root/build/release}

cmake -S . -B "$windows_build" -G Ninja -DBOXWAVE_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$windows_build" -j2

# The tests are Linux programs: those of the g++ build of scripts/test.sh.
end_to_end_tests=(program_test console_e2e_test result_file_test)
cmake -S . -B "$linux_build" -G Ninja -DBOXWAVE_WERROR=ON -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build "$linux_build" -j2 --target "${end_to_end_tests[@]}"

# wine: the 64-bit loader, quiet, with a prefix of its own for this run, made
# once here (the first start takes seconds) and kept by a server that stays up
# until the end.
wine=$(dpkg -L wine64 | grep -m1 '/wine64$')
wineserver=$(dirname "$wine")/wineserver
export WINEDEBUG=-all
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/boxwave-wine-XXXXXX")
export WINEPREFIX
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
"$wineserver" -p
"$wine" wineboot -i </dev/null >/dev/null 2>&1

# The tests start a program as one command: a wrapper runs the .exe under wine.
wrappers="$windows_build/wine"
mkdir -p "$wrappers"
for program in boxwave_1d boxwave_2d; do
  cat >"$wrappers/$program" <<EOF
#!/bin/sh
exec "$wine" "$windows_build/bin/$program.exe" "\$@"
EOF
  chmod +x "$wrappers/$program"
done

# The tests that run the programs; those that run the Linux text I/O inside
# the test process have nothing to say about the Windows build.
export BOXWAVE_TARGET=windows
export BOXWAVE_1D_COMMAND="$wrappers/boxwave_1d"
export BOXWAVE_2D_COMMAND="$wrappers/boxwave_2d"
ctest --test-dir "$linux_build" --output-on-failure -j2 \
  -R '^(Programs|Boxwave1d|Boxwave2d|ConsoleDialogue|ResultFile)\.' \
  -E '^ResultFile\.(NameThatLeadsToAnotherFileStartsThatFile|TooManyOpenFilesIsAnOpenFailure)$'
