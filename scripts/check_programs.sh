#!/usr/bin/env bash
# Runs boxwave_1d and boxwave_2d of the directory BINDIR for level 1, each in
# a fresh directory with its replies from a pipe, and checks the dialogue, the
# exit status and Result.txt against the golden files (tests/golden/).
#
#   scripts/check_programs.sh BINDIR [LAUNCHER...]
#
# A program is BINDIR/PROGRAM, or BINDIR/PROGRAM.exe where that exists.  A
# LAUNCHER (qemu-aarch64, wine) starts it, or, with BINDIR "", finds it by
# name alone (wine cmd /c: on the PATH of a new Windows console).
set -euo pipefail
bindir=${1:+$(cd "$1" && pwd)}
launcher=("${@:2}")
golden=$(cd "$(dirname "$0")/../tests/golden" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/boxwave-check-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
for program in boxwave_1d boxwave_2d; do
  command=$program
  if [ -n "$bindir" ]; then
    command=$bindir/$program
    [ -e "$command.exe" ] && command=$command.exe
  fi
  label="${launcher[*]:+${launcher[*]} }$command"
  mkdir "$work/$program"
  status=0
  (cd "$work/$program" && printf '1\n0\n' | "${launcher[@]}" "$command" >stdout 2>stderr) || status=$?
  problem=""
  if [ "$status" -ne 0 ]; then problem="exit status $status"
  elif ! cmp -s "$work/$program/stdout" "$golden/$program.dialogue.txt"; then problem="dialogue differs"
  elif [ -s "$work/$program/stderr" ]; then
    problem="wrote to standard error: $(head -c 500 "$work/$program/stderr")"
  elif ! cmp -s "$work/$program/Result.txt" "$golden/$program.level1.Result.txt"; then
    problem="Result.txt differs from the golden file"
  fi
  if [ -n "$problem" ]; then
    echo "FAILED $label: $problem" >&2
    failed=1
  else
    echo "ok $label"
  fi
done
exit $failed
