#!/usr/bin/env bash
# Installs the Debian packages that the machine lacks, by need:
#
#   scripts/setup.sh            building and running the programs
#   scripts/setup.sh test       and the Linux test stages
#   scripts/setup.sh windows    and the Windows build and its test under wine
#   scripts/setup.sh aarch64    and the 64-bit ARM cross build and its test
#                               under qemu
#   scripts/setup.sh release    and the Windows installer of the release
#   scripts/setup.sh wasm       and the WebAssembly module of the viewer page
#                               (test and release include it)
#
# Several groups may be named at once.  Without root or sudo, or without
# apt-get, it names the missing packages in one line and fails.
set -euo pipefail

packages_of() {
  case "$1" in
    base)    echo cmake ninja-build pkg-config g++ libunwind-dev ;;
    # clang with its sanitizer and fuzzer run times; GoogleTest; the plot
    # command's matplotlib; man-db renders the installed manual pages and
    # lintian checks the Debian packages; Chromium, its WebDriver and
    # Selenium test the viewer page, and so do Firefox ESR and WebKitGTK's
    # WebDriver with its MiniBrowser, on a virtual display (xvfb-run, which
    # needs xauth); poppler-utils reads the page's handouts printed to PDF.
    test)    echo clang libclang-rt-14-dev libgtest-dev python3 python3-matplotlib man-db lintian \
                  chromium chromium-driver python3-selenium firefox-esr webkit2gtk-driver xvfb xauth \
                  poppler-utils ;;
    windows) echo g++-mingw-w64-x86-64-posix wine64 ;;
    # The cross compiler, qemu-user to run its programs, and the arm64 builds
    # of the libraries the cross build links, from the arm64 architecture of
    # the same archive (libstdc++6:arm64 gives the test programs one
    # consistent arm64 C library).
    aarch64) echo g++-aarch64-linux-gnu qemu-user libunwind-dev:arm64 libgtest-dev:arm64 \
                  libgmock-dev:arm64 libstdc++6:arm64 ;;
    # wixl makes the Windows installer (MSI), msitools' msibuild completes it.
    release) echo wixl msitools ;;
    # The WebAssembly module that the viewer page computes with, for the test
    # command and the release, which build the page: clang 16 for wasm32,
    # its linker, the C library and the C++ library for wasm32.  Not
    # Debian's emscripten (3.1.6): its C++ library's std::to_chars has no
    # overload with a precision, which the number layout uses.
    wasm)    echo clang-16 lld-16 wasi-libc libc++-16-dev-wasm32 libc++abi-16-dev-wasm32 \
                  libclang-rt-16-dev-wasm32 ;;
    *)       echo "setup: unknown package group '$1' (groups: test, windows, aarch64, release, wasm)" >&2; return 1 ;;
  esac
}

packages=($(packages_of base))
for group in "$@"; do
  packages+=($(packages_of "$group"))
  # The test command and the release build the viewer page, and with it the
  # WebAssembly module.
  if [ "$group" = test ] || [ "$group" = release ]; then
    packages+=($(packages_of wasm))
  fi
done
# The viewer page, which the test command and the release build, needs node
# and npm: Debian's, where the machine has none of its own (a node and npm
# installed otherwise stay as they are).
if [[ " $* " == *" test "* || " $* " == *" release "* ]] &&
   ! { command -v node && command -v npm; } >/dev/null; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null && sudo="sudo"
fi
if ! command -v apt-get >/dev/null || { [ "$(id -u)" -ne 0 ] && [ -z "$sudo" ]; }; then
  echo "setup: please install these Debian packages: ${missing[*]}" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
if [[ " ${missing[*]}" == *:arm64* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
