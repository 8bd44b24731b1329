#!/usr/bin/env bash
# Builds the programs and starts one of them: scripts/run.sh boxwave_1d|boxwave_2d
set -euo pipefail
program=${1:-boxwave_1d}
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/run" -G Ninja -DCMAKE_CXX_COMPILER=g++ \
  -DBUILD_TESTING=OFF -DBOXWAVE_BENCH=OFF >/dev/null
cmake --build "$root/build/run" -j2 --target "$program" >/dev/null
exec "$root/build/run/bin/$program"
