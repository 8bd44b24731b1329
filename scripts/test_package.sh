#!/usr/bin/env bash
# Makes the Debian package of a build (cpack -G DEB), unpacks it with
# dpkg-deb -x into a fresh directory and checks it as it would be installed:
# its files under /usr, its declared dependencies, both programs and
# boxwave-plot run from there against the golden files, and every manual
# page renders without a warning.
#
#   scripts/test_package.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
golden=$(pwd)/tests/golden

rm -rf "$build/package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build/package" >/dev/null
deb=$(echo "$build"/package/*.deb)
echo "package: $deb"

work=$(mktemp -d "${TMPDIR:-/tmp}/boxwave-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr

fail() { echo "FAILED package: $*" >&2; exit 1; }

[ "$(dpkg-deb -f "$deb" Depends)" = "python3, python3-matplotlib" ] ||
  fail "declared dependencies: $(dpkg-deb -f "$deb" Depends)"
for f in bin/boxwave_1d bin/boxwave_2d bin/boxwave-plot share/boxwave/boxwave_plot/cli.py \
         share/man/man1/boxwave_1d.1 share/man/man1/boxwave_2d.1 share/man/man1/boxwave-plot.1; do
  [ -f "$usr/$f" ] || fail "no /usr/$f"
done
cmp -s "$usr/share/doc/boxwave/copyright" LICENSE || fail "/usr/share/doc/boxwave/copyright is not the license"
if find "$work/root" -mindepth 1 -maxdepth 1 ! -name usr | grep -q .; then
  fail "files outside /usr: $(find "$work/root" -mindepth 1 -maxdepth 1 ! -name usr)"
fi

scripts/check_programs.sh "$usr/bin"

# The plot command from the package, on its own first line's interpreter,
# finds its Python package in /usr/share/boxwave.
for program in boxwave_1d boxwave_2d; do
  (cd "$work" && "$usr/bin/boxwave-plot" "$golden/$program.level1.Result.txt" -o "$program.png") ||
    fail "boxwave-plot on the $program golden file"
  [ "$(head -c 8 "$work/$program.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "boxwave-plot wrote no PNG for $program"
done
echo "ok $usr/bin/boxwave-plot"

for page in "$usr"/share/man/man1/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) ||
    fail "man -l $(basename "$page") failed: $warnings"
  [ -z "$warnings" ] || fail "man -l $(basename "$page"): $warnings"
  echo "ok man -l $(basename "$page")"
done
