# Sourced by the stages that run the Windows programs under wine
# (scripts/test_windows.sh, scripts/test_release.sh): names wine (the 64-bit
# loader) and wineserver, and keeps wine quiet.
wine=$(dpkg -L wine64 | grep -m1 '/wine64$')
wineserver=$(dirname "$wine")/wineserver
export WINEDEBUG=-all

# new_wine_prefix DIR [WINESERVER OPTION]: a fresh prefix in DIR for what
# follows, its server started first with the option when one is given (-p:
# it stays up until killed); the first start takes seconds.
new_wine_prefix() {
  export WINEPREFIX=$1
  [ -z "${2:-}" ] || "$wineserver" "$2"
  "$wine" wineboot -i </dev/null >/dev/null 2>&1
}
