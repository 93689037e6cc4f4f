#!/usr/bin/env bash
# Installs what is missing and builds the whole project, tests and benchmarks included, into build/
# (or $NCT_BUILD_DIR). Further CMake options may follow, e.g. -DNCT_SANITIZE=ON.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
"$root/scripts/install-dependencies.sh"
# Everything on, also in a tree that scripts/run.sh set up for the window alone. Of CMake's report only
# the lines naming a part that was skipped (and what it needs) are shown; all of it when it fails.
configure_log=$(mktemp)
trap 'rm -f "$configure_log"' EXIT
if ! cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNCT_BUILD_WINDOW=ON -DNCT_BUILD_TESTS=ON -DNCT_BUILD_BENCHMARKS=ON "$@" >"$configure_log" 2>&1; then
  cat "$configure_log" >&2
  exit 1
fi
grep -E 'skipped[:( ]' "$configure_log" || true  # not CMake's own checks ('… - skipped')
cmake --build "$build_dir" --parallel "$(nproc)"
