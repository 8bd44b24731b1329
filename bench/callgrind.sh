#!/usr/bin/env bash
# Instruction counts of both programs and of their direct ports under
# valgrind's callgrind (which reports no AVX-512, so the programs run their
# AVX2 kernels).  Usage: bench/callgrind.sh BUILD_DIR   (e.g. build/release)
set -euo pipefail
bin="$(cd "${1:?usage: callgrind.sh BUILD_DIR}" && pwd)/bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
for program in boxwave_1d boxwave_2d boxwave_1d_direct boxwave_2d_direct; do
  printf '1\n0\n' | valgrind --tool=callgrind --callgrind-out-file="$program.out" "$bin/$program" \
    > /dev/null 2> "$program.log"
  total=$(sed -n 's/.*Collected : //p' "$program.log")
  printf '%-18s %12d instructions\n' "$program" "$total"
done
