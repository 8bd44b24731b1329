#!/usr/bin/env bash
# Builds the Windows programs (boxwave_1d.exe, boxwave_2d.exe) with the
# mingw-w64 cross compiler into build/windows and runs the end-to-end tests of
# the Linux build against them under wine.
#
# BOXWAVE_WINDOWS_BUILD and BOXWAVE_LINUX_BUILD name other build directories
# for the Windows programs and for the Linux test programs.
set -euo pipefail
source "$(dirname "$0")/cross_stage.sh" windows
windows_build=${BOXWAVE_WINDOWS_BUILD:-$root/build/windows}

cross_build "$windows_build" mingw-w64-x86_64

# The tests are Linux programs: those of the g++ build of scripts/test.sh.
# Each of them runs the programs, and nothing of the Linux build in-process.
# Of the fault tests only the worker probe's run here: the fault probe is a
# Linux program.
end_to_end_tests=(program_e2e_test console_e2e_test result_file_e2e_test)
linux_tests "${end_to_end_tests[@]}" fault_e2e_test

# wine with a prefix of its own for this run, made once here and kept by a
# server that stays up until the end.
source scripts/wine_prefix.sh
prefix=$(mktemp -d "${TMPDIR:-/tmp}/boxwave-wine-XXXXXX")
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
new_wine_prefix "$prefix" -p

# The programs run from a directory of their own that also holds a planted
# dbghelp.dll, and wine is told to prefer such a file to its own image-help
# library: a program that loaded the library by the default search order
# would take the planted one.
staged="$windows_build/staged"
rm -rf "$staged"
mkdir -p "$staged"
cp "$windows_build/bin/boxwave_1d.exe" "$windows_build/bin/boxwave_2d.exe" "$windows_build/bin/worker_probe.exe" \
  "$windows_build/planted/dbghelp.dll" "$staged/"
export WINEDLLOVERRIDES="dbghelp=n,b"

# The tests start a program as one command: a wrapper runs the .exe under wine.
wrappers="$windows_build/wine"
mkdir -p "$wrappers"
for program in boxwave_1d boxwave_2d worker_probe; do
  cat >"$wrappers/$program" <<EOF
#!/bin/sh
exec "$wine" "$staged/$program.exe" "\$@"
EOF
  chmod +x "$wrappers/$program"
done

# The end-to-end test programs, whole; the planted dbghelp.dll is at hand to
# plant beside Result.txt as well.
export BOXWAVE_TARGET=windows
export BOXWAVE_1D_COMMAND="$wrappers/boxwave_1d"
export BOXWAVE_2D_COMMAND="$wrappers/boxwave_2d"
export BOXWAVE_PLANTED_DBGHELP="$windows_build/planted/dbghelp.dll"
export WORKER_PROBE_COMMAND="$wrappers/worker_probe"
status=0
for test in "${end_to_end_tests[@]}"; do
  "$linux_build/bin/$test" --gtest_brief=1 || status=1
done
"$linux_build/bin/fault_e2e_test" --gtest_brief=1 --gtest_filter='Workers.Compute*:Workers.AFault*' || status=1
exit $status
