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
#
# A failure names what went wrong and shows what the program printed: the
# first lines of its standard error and standard output.
set -euo pipefail
bindir=${1:+$(cd "$1" && pwd)}
launcher=("${@:2}")
golden=$(cd "$(dirname "$0")/../tests/golden" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/boxwave-check-XXXXXX")
trap 'rm -rf "$work"' EXIT
# printed NAME FILE: the first 8 lines of FILE, each cut to 160 characters,
# control characters shown as ^X (CR LF as a plain line end), under NAME.
printed() {
  if [ ! -s "$2" ]; then echo "  $1: nothing" >&2; return; fi
  echo "  $1 ($(wc -c <"$2") bytes), its first lines:" >&2
  tr -d '\r' <"$2" | head -n 8 | cut -c 1-160 | cat -v | sed 's/^/  | /' >&2
}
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
  elif [ -s "$work/$program/stderr" ]; then problem="wrote to standard error"
  elif ! cmp -s "$work/$program/Result.txt" "$golden/$program.level1.Result.txt"; then
    where=$(cmp "$work/$program/Result.txt" "$golden/$program.level1.Result.txt" 2>&1 || true)
    problem="Result.txt differs from the golden file: ${where#*differ: }"
  fi
  if [ -n "$problem" ]; then
    echo "FAILED $label: $problem" >&2
    printed "standard error" "$work/$program/stderr"
    printed "standard output" "$work/$program/stdout"
    failed=1
  else
    echo "ok $label"
  fi
done
exit $failed
