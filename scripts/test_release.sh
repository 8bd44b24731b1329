#!/usr/bin/env bash
# Makes the release (scripts/release.sh) of the builds the stages before made
# (build/release, build/aarch64, build/windows, or the directories that
# BOXWAVE_LINUX_BUILD, BOXWAVE_AARCH64_BUILD and BOXWAVE_WINDOWS_BUILD name),
# and tries each artifact where it runs:
#   - SHA256SUMS: the sums of all of them, and they hold;
#   - the viewer page by itself: the very page the Linux build made, which
#     the test command tried in Chromium;
#   - both Debian packages (scripts/test_package.sh);
#   - the Windows installer, under wine in a fresh prefix: it installs
#     silently, with the viewer page and its Start-menu entry; both programs,
#     started by name alone in a new console (the PATH took their folder),
#     write the golden files; uninstalling takes every file, the Start-menu
#     entry, the PATH entry and the uninstall entry back;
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
BOXWAVE_RELEASE_ARM64_BUILD=${BOXWAVE_AARCH64_BUILD:-$root/build/aarch64} \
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

# The installer, in a fresh prefix whose server ends a few seconds after the
# last Windows program: `wineserver -w` waits for the programs msiexec starts
# and for the registry on disk.
new_wine_prefix "$work/wine"
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
installed="$WINEPREFIX/drive_c/Program Files/boxwave"
msi=$("$wine" winepath -w "$dist/$windows.msi")
uninstall_entry="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{$(
  cmake -DVERSION="$version" -P packaging/windows/product_code.cmake)}"
# The entries of the machine's PATH, one a line.
path_entries() {
  "$wine" reg query "$environment" /v Path | tr -d '\r' | sed -n 's/^ *Path  *REG_[A-Z_]*  *//p' |
    tr ';' '\n' | grep -v '^$'
}
prefix_files() { (cd "$WINEPREFIX/drive_c" && find . -type f | sort); }
product_registered() { "$wine" reg query "$uninstall_entry" >/dev/null 2>&1; }
path_before=$(path_entries)
files_before=$(prefix_files)
if product_registered; then fail "boxwave is registered in the fresh prefix"; fi

"$wine" msiexec /i "$msi" /qn || fail "msiexec /i ended with status $?"
"$wineserver" -w
for f in boxwave_1d.exe boxwave_2d.exe boxwave-view.html LICENSE.txt README.txt; do
  [ -f "$installed/$f" ] || fail "the installer put no $f in Program Files\\boxwave"
done
# The Start-menu entry: in the menu of all users on Windows; wine's msiexec
# puts it in the installing user's.
start_menu_entry=$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/boxwave viewer.lnk')
[ -n "$start_menu_entry" ] || fail "no Start-menu entry 'boxwave viewer'"
grep -aq 'boxwave-view\.html' "$start_menu_entry" || fail "the Start-menu entry does not lead to boxwave-view.html"
[ "$(path_entries)" = "$path_before"$'\n''C:\Program Files\boxwave\' ] ||
  fail "PATH after installing: $(path_entries | tr '\n' ';')"
product_registered || fail "no uninstall entry"
echo "ok installer: Program Files\\boxwave, on the PATH, the viewer page in the Start menu"
scripts/check_programs.sh "" "$wine" cmd /c

# (wine's msiexec leaves the separator before the entry it takes back.)
"$wine" msiexec /x "$msi" /qn || fail "msiexec /x ended with status $?"
"$wineserver" -w
[ "$(path_entries)" = "$path_before" ] || fail "PATH after uninstalling: $(path_entries | tr '\n' ';')"
[ ! -e "$installed" ] || fail "Program Files\\boxwave stayed"
diff <(echo "$files_before") <(prefix_files) || fail "files in drive_c differ after uninstalling"
if product_registered; then fail "the uninstall entry stayed"; fi
echo "ok uninstaller: no file, Start-menu entry, PATH entry or uninstall entry left"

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
