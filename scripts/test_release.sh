#!/usr/bin/env bash
# Makes the release (scripts/release.sh) and tries each artifact where it
# runs.  The amd64 and Windows programs are those the stages before built
# (build/release, build/windows, or the directories that BOXWAVE_LINUX_BUILD
# and BOXWAVE_WINDOWS_BUILD name); the arm64 platform is built by the release
# itself, from its source tarball with nothing prebuilt, as it is for a user
# who runs scripts/release.sh, so that a release build lacking what its
# package installs fails here:
#   - SHA256SUMS: the sums of all of them, and they hold;
#   - the viewer page by itself: the very page the Linux build made, which
#     the test command tried in Chromium;
#   - both Debian packages (scripts/test_package.sh);
#   - the Windows installer, under wine in a fresh prefix
#     (scripts/check_installer.sh);
#   - the Windows zip: one folder holding both programs, the viewer page, the
#     license and the readme, those two in CR LF; its programs write the
#     golden files;
#   - the source tarball, unpacked alone: it configures, builds with g++ (the
#     viewer page too) and passes its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh test windows aarch64 release

BOXWAVE_RELEASE_AMD64_BUILD=${BOXWAVE_LINUX_BUILD:-$root/build/release} \
BOXWAVE_RELEASE_WIN64_BUILD=${BOXWAVE_WINDOWS_BUILD:-$root/build/windows} \
  scripts/release.sh
version=$(scripts/version.sh)
dist=$root/dist
windows=boxwave-$version-win64
artifacts=("boxwave-$version.tar.gz" "boxwave_${version}_amd64.deb" "boxwave_${version}_arm64.deb"
           "$windows.zip" "$windows.msi" "boxwave-view-$version.html")

fail() { echo "FAILED release: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/boxwave-release-XXXXXX")
source scripts/wine_prefix.sh
trap '[ ! -d "$work/wine" ] || WINEPREFIX=$work/wine "$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT

[ "$(cut -d' ' -f3 "$dist/SHA256SUMS" | tr '\n' ' ')" = "${artifacts[*]} " ] ||
  fail "SHA256SUMS lists $(cut -d' ' -f3 "$dist/SHA256SUMS" | tr '\n' ' ')"
(cd "$dist" && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS does not hold"
echo "ok SHA256SUMS"

linux_page=${BOXWAVE_LINUX_BUILD:-$root/build/release}/boxwave-view.html
cmp -s "$dist/boxwave-view-$version.html" "$linux_page" ||
  fail "boxwave-view-$version.html is not the page the Linux build made"
echo "ok boxwave-view-$version.html"

scripts/test_package.sh "$dist/boxwave_${version}_amd64.deb"
scripts/test_package.sh "$dist/boxwave_${version}_arm64.deb"

# The installer, under wine in a fresh prefix, which the zip's programs run
# in after it (uninstalling leaves it as it was).
new_wine_prefix "$work/wine"
scripts/check_installer.sh "$dist/$windows.msi"

# The zip.
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$dist/$windows.zip")
zip_files=$(cd "$work/zip" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
[ "$zip_files" = "./$windows/LICENSE.txt ./$windows/README.txt ./$windows/boxwave-view.html ./$windows/boxwave_1d.exe ./$windows/boxwave_2d.exe " ] ||
  fail "the zip holds $zip_files"
# The same page as the Linux build's, which the test command tried in Chromium.
cmp -s "$work/zip/$windows/boxwave-view.html" "$linux_page" ||
  fail "boxwave-view.html of the zip is not the page the Linux build made"
for f in LICENSE.txt README.txt; do
  awk '!/\r$/ { exit 1 }' "$work/zip/$windows/$f" && [ "$(tail -c 1 "$work/zip/$windows/$f")" = "" ] ||
    fail "$f of the zip has a line that does not end in CR LF"
done
cmp -s <(tr -d '\r' <"$work/zip/$windows/LICENSE.txt") LICENSE || fail "LICENSE.txt of the zip is not the license"
echo "ok zip: LICENSE.txt, README.txt in CR LF, the viewer page"
scripts/check_programs.sh "$work/zip/$windows" "$wine"

# The source, unpacked alone, built and tested as a user would.
tarball=$dist/boxwave-$version.tar.gz
if tar -tzf "$tarball" | grep -v "^boxwave-$version/" || tar -tzf "$tarball" | grep -E "^boxwave-$version/(build|dist)/"; then
  fail "the source tarball holds the files above: not all in one folder boxwave-$version/, or build or dist files"
fi
mkdir "$work/source"
tar -C "$work/source" -xzf "$tarball"
source=$work/source/boxwave-$version
cmake -S "$source" -B "$source/build" -G Ninja -DCMAKE_CXX_COMPILER=g++ \
  -DPython3_EXECUTABLE=/usr/bin/python3 -DBOXWAVE_VIEWER=ON >/dev/null
cmake --build "$source/build" -j2
ctest --test-dir "$source/build" --output-on-failure -j2
