#!/usr/bin/env bash
# Runs boxwave_1d and boxwave_2d of the directory BINDIR for level 1, each in
# a fresh directory with its replies from a pipe, and checks the dialogue, the
# exit status and Result.txt against the golden files (tests/golden/).
#
#   scripts/check_programs.sh BINDIR
set -euo pipefail
bindir=$(cd "$1" && pwd)
golden=$(cd "$(dirname "$0")/../tests/golden" && pwd)

closing=$' Result is saved as Result.txt\r\n Press any key to continue\r\n'
declare -A dialogue=(
  [boxwave_1d]=$'  Energy level ? \r\n'"$closing"
  [boxwave_2d]=$' Energy level?\r\n'"$closing"
)

work=$(mktemp -d "${TMPDIR:-/tmp}/boxwave-check-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
for program in boxwave_1d boxwave_2d; do
  mkdir "$work/$program"
  status=0
  (cd "$work/$program" && printf '1\n0\n' | "$bindir/$program" >stdout 2>stderr) || status=$?
  problem=""
  if [ "$status" -ne 0 ]; then problem="exit status $status"
  elif [ "$(cat "$work/$program/stdout"; echo .)" != "${dialogue[$program]}." ]; then problem="dialogue differs"
  elif [ -s "$work/$program/stderr" ]; then problem="wrote to standard error"
  elif ! cmp -s "$work/$program/Result.txt" "$golden/$program.level1.Result.txt"; then
    problem="Result.txt differs from the golden file"
  fi
  if [ -n "$problem" ]; then
    echo "FAILED $bindir/$program: $problem" >&2
    failed=1
  else
    echo "ok $bindir/$program"
  fi
done
exit $failed
