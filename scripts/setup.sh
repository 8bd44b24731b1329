#!/usr/bin/env bash
# Installs what building and testing boxwave needs and the machine lacks.
set -euo pipefail

packages=(
  cmake ninja-build pkg-config g++ clang clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev libunwind-dev
  python3 python3-matplotlib
  g++-mingw-w64-x86-64-posix wine64
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Group aarch64 (scripts/test_aarch64.sh): the cross compiler, qemu-user to run
# its programs, and the arm64 builds of the libraries the cross build links,
# from the arm64 architecture of the same archive.
setup_aarch64() {
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  local packages=(g++-aarch64-linux-gnu qemu-user libunwind-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64
    libstdc++6:arm64)
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "setup: installing ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $sudo dpkg --add-architecture arm64
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
if [ "${1:-}" = aarch64 ]; then
  setup_aarch64
fi
