#!/usr/bin/env bash
# Installs what the window needs and is missing, builds the calculator alone (no tests, benchmarks or
# fuzzers) and starts it. The installer's and the build's progress are shown as they happen.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
"$root/scripts/install-dependencies.sh" window
options=(-DNCT_BUILD_WINDOW=ON)
# A new build tree is set up for the window alone; scripts/build.sh turns the rest on when it runs.
[ -f "$build_dir/CMakeCache.txt" ] ||
  options+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DNCT_BUILD_TESTS=OFF -DNCT_BUILD_BENCHMARKS=OFF)
cmake -S "$root" -B "$build_dir" "${options[@]}"
cmake --build "$build_dir" --parallel "$(nproc)" --target nct-calculator
exec "$build_dir/window/nct-calculator"
