#!/usr/bin/env bash
# Cross-builds the programs and the tests for 64-bit ARM Linux into
# build/aarch64 and runs them under qemu-aarch64: the tests that run inside
# their own process (kernels, numbers, replies, run time, stack walk) as ARM
# programs through ctest, and the end-to-end tests of the Linux build against
# the ARM programs and fault probe, as scripts/test_windows.sh does for the
# Windows programs.
#
# BOXWAVE_AARCH64_BUILD and BOXWAVE_LINUX_BUILD name other build directories
# for the ARM build and for the Linux test programs.
set -euo pipefail
source "$(dirname "$0")/cross_stage.sh" aarch64
aarch64_build=${BOXWAVE_AARCH64_BUILD:-$root/build/aarch64}

cross_build "$aarch64_build" aarch64-linux-gnu

# The tests that start programs: qemu-user runs one ARM program, not the
# programs that it starts in turn, so these run from the Linux build below.
# The plot command is Python and has nothing of the ARM build in it.  The
# analysis engine's table of cases computes whole levels by the hundred, for
# minutes under emulation, and the level study's rows a few whole levels, for
# a quarter of a minute; their arithmetic is that of the kernels and
# references tested here, and both are held natively (the table in the page
# too).
ctest --test-dir "$aarch64_build" --output-on-failure -j2 -LE end_to_end -E '^(plot\.|AnalysisCases\.|StudyRows\.)'

end_to_end_tests=(program_e2e_test console_e2e_test result_file_e2e_test fault_e2e_test console_event_e2e_test)
linux_tests "${end_to_end_tests[@]}"

# The tests start a program as one command: a launcher runs it under qemu.
qemu=$(command -v qemu-aarch64)
launchers="$aarch64_build/qemu"
mkdir -p "$launchers"
for program in boxwave_1d boxwave_2d fault_probe worker_probe; do
  g++ -std=c++20 -O1 -o "$launchers/$program" tests/support/launcher.cpp \
    -DLAUNCH_EMULATOR="\"$qemu\"" -DLAUNCH_PROGRAM="\"$aarch64_build/bin/$program\""
done

export BOXWAVE_TARGET=aarch64
export BOXWAVE_1D_COMMAND="$launchers/boxwave_1d"
export BOXWAVE_2D_COMMAND="$launchers/boxwave_2d"
export FAULT_PROBE_COMMAND="$launchers/fault_probe"
export WORKER_PROBE_COMMAND="$launchers/worker_probe"
ctest --test-dir "$linux_build" --output-on-failure -j2 -L end_to_end
