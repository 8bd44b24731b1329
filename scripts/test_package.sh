#!/usr/bin/env bash
# Checks a Debian package of the release (scripts/release.sh): lintian finds
# no error and no warning in it; its name, version and architecture are those
# of its file name and the project; unpacked with dpkg-deb -x into a fresh
# directory, it is checked as it would be installed: its files under /usr,
# its declared dependencies, both programs and boxwave-plot with its
# boxwave-references (those of arm64 under qemu) run from there against the
# golden files, the viewer page is there and named in every manual page, and
# every manual page renders without a warning.
#
#   scripts/test_package.sh boxwave_VERSION_ARCH.deb
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
golden=$(pwd)/tests/golden
version=$(scripts/version.sh)
echo "package: $deb"

fail() { echo "FAILED package $(basename "$deb"): $*" >&2; exit 1; }

# Overrides, with their reasons, in /usr/share/lintian/overrides/boxwave.
lintian --fail-on error,warning "$deb" || fail "lintian"
echo "ok lintian"

arch=$(dpkg-deb -f "$deb" Architecture)
[ "$(basename "$deb")" = "boxwave_${version}_$arch.deb" ] &&
  [ "$(dpkg-deb -f "$deb" Package Version | tr '\n' ' ')" = "Package: boxwave Version: $version " ] ||
  fail "named $(basename "$deb"), holds $(dpkg-deb -f "$deb" Package Version Architecture | tr '\n' ' ')"
case "$arch" in
  amd64) launcher=() ;;
  arm64) launcher=(qemu-aarch64) ;;
  *) fail "architecture $arch" ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/boxwave-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr

[ "$(dpkg-deb -f "$deb" Depends)" = "python3, python3-matplotlib" ] ||
  fail "declared dependencies: $(dpkg-deb -f "$deb" Depends)"
for f in bin/boxwave_1d bin/boxwave_2d bin/boxwave-plot share/boxwave/boxwave_plot/cli.py \
         libexec/boxwave/boxwave-references \
         share/boxwave/boxwave-view.html \
         share/man/man1/boxwave_1d.1.gz share/man/man1/boxwave_2d.1.gz share/man/man1/boxwave-plot.1.gz; do
  [ -f "$usr/$f" ] || fail "no /usr/$f"
done
cmp -s "$usr/share/doc/boxwave/copyright" LICENSE || fail "/usr/share/doc/boxwave/copyright is not the license"
if find "$work/root" -mindepth 1 -maxdepth 1 ! -name usr | grep -q .; then
  fail "files outside /usr: $(find "$work/root" -mindepth 1 -maxdepth 1 ! -name usr)"
fi

scripts/check_programs.sh "$usr/bin" "${launcher[@]}"

# The plot command from the package, on its own first line's interpreter,
# finds its Python package in /usr/share/boxwave and runs the package's own
# boxwave-references, which reads the file for it: that of arm64 under qemu,
# through a wrapper named as another helper is.
if [ ${#launcher[@]} -ne 0 ]; then
  printf '#!/bin/sh\nexec %s "%s" "$@"\n' "${launcher[*]}" "$usr/libexec/boxwave/boxwave-references" \
    >"$work/boxwave-references"
  chmod +x "$work/boxwave-references"
  export BOXWAVE_REFERENCES=$work/boxwave-references
fi
for program in boxwave_1d boxwave_2d; do
  (cd "$work" && "$usr/bin/boxwave-plot" "$golden/$program.level1.Result.txt" -o "$program.png") ||
    fail "boxwave-plot on the $program golden file"
  [ "$(head -c 8 "$work/$program.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "boxwave-plot wrote no PNG for $program"
done
# And its table of the numbers behind a result.
(cd "$work" && "$usr/bin/boxwave-plot" "$golden/boxwave_1d.level1.Result.txt" -o table.png --table numbers.csv) ||
  fail "boxwave-plot --table with the package's boxwave-references"
[ "$(sed -n 232p "$work/numbers.csv" | cut -d, -f1-3)" = "1.05000002,1,0" ] ||
  fail "boxwave-plot --table wrote no whole table"
echo "ok $usr/bin/boxwave-plot"

for page in "$usr"/share/man/man1/*.1.gz; do
  zcat "$page" | head -1 | grep -qF "\"boxwave $version\"" || fail "$(basename "$page") is not of version $version"
  zcat "$page" | grep -qF /usr/share/boxwave/boxwave\\-view.html ||
    fail "$(basename "$page") does not name /usr/share/boxwave/boxwave-view.html"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) ||
    fail "man -l $(basename "$page") failed: $warnings"
  [ -z "$warnings" ] || fail "man -l $(basename "$page"): $warnings"
  echo "ok man -l $(basename "$page")"
done
