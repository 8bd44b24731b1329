#!/usr/bin/env bash
# Checks the Windows installer of the release under wine, in the fresh
# prefix that WINEPREFIX names (made by new_wine_prefix of
# scripts/wine_prefix.sh): it installs silently, with the viewer page and its
# Start-menu entry; both programs, started by name alone in a new console
# (the PATH took their folder), write the golden files; uninstalling takes
# every file, the Start-menu entry, the PATH entry and the uninstall entry
# back, and leaves the prefix as it was.
#
#   scripts/check_installer.sh boxwave-VERSION-win64.msi
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] || { echo "check_installer: WINEPREFIX names no prefix" >&2; exit 1; }
msi_file=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
version=$(scripts/version.sh)
source scripts/wine_prefix.sh

fail() { echo "FAILED installer: $*" >&2; exit 1; }

environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
installed="$WINEPREFIX/drive_c/Program Files/boxwave"
msi=$("$wine" winepath -w "$msi_file")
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
# What the installation left is checked in one session of its own that stays
# up, as the Windows programs are run in scripts/test_windows.sh: each of the
# one-shot wine commands below then finds the session booted and its desktop
# and services in place, never starting a session or ending one while a
# console starts a program.  (A console that cannot start a program by name,
# not found or not launched, says "Can't recognize ..." and ends with status
# 9009, which the shell sees as 49.)  The checks change nothing that needs
# saving, so the session is killed when they are done.
"$wineserver" -p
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
if ! scripts/check_programs.sh "" "$wine" cmd /c; then
  echo "  a new console's PATH and PATHEXT:" >&2
  "$wine" cmd /c set PATH </dev/null 2>&1 | tr -d '\r' | sed 's/^/  | /' >&2
  fail "the installed programs, started by name"
fi
"$wineserver" -k
"$wineserver" -w

# (wine's msiexec leaves the separator before the entry it takes back.)
"$wine" msiexec /x "$msi" /qn || fail "msiexec /x ended with status $?"
"$wineserver" -w
[ "$(path_entries)" = "$path_before" ] || fail "PATH after uninstalling: $(path_entries | tr '\n' ';')"
[ ! -e "$installed" ] || fail "Program Files\\boxwave stayed"
diff <(echo "$files_before") <(prefix_files) || fail "files in drive_c differ after uninstalling"
if product_registered; then fail "the uninstall entry stayed"; fi
echo "ok uninstaller: no file, Start-menu entry, PATH entry or uninstall entry left"

