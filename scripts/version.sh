#!/usr/bin/env bash
# Prints the version of the project, written once: in the project() line of
# CMakeLists.txt.
set -euo pipefail
version=$(sed -n 's/^project(boxwave VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
[ -n "$version" ] || { echo "version: no version in the project() line of CMakeLists.txt" >&2; exit 1; }
echo "$version"
