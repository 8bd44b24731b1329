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
