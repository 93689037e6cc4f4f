#!/usr/bin/env bash
# Installs what is missing and builds the whole project, tests and benchmarks included, into build/
# (or $NCT_BUILD_DIR). Further CMake options may follow, e.g. -DNCT_SANITIZE=ON.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
"$root/scripts/install-dependencies.sh"
# Everything on, also in a tree that scripts/run.sh set up for the window alone.
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNCT_BUILD_WINDOW=ON -DNCT_BUILD_TESTS=ON -DNCT_BUILD_BENCHMARKS=ON "$@" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
