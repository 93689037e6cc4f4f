#!/usr/bin/env bash
# Compares the core with Boost.Math over the accuracy grid: writes build/accuracy.csv, prints the
# summary, and redraws docs/accuracy.png (installs Matplotlib if missing).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" >/dev/null
"$build_dir/tests/accuracy/nct_accuracy_report" >"$build_dir/accuracy.csv"
"$root/scripts/install-dependencies.sh" accuracy-report
/usr/bin/python3 "$root/docs/plot_accuracy.py" "$build_dir/accuracy.csv" "$root/docs/accuracy.png"
echo "wrote $build_dir/accuracy.csv and docs/accuracy.png"
