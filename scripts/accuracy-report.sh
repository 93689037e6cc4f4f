#!/usr/bin/env bash
# Compares the core with Boost.Math over the accuracy grid: writes build/accuracy.csv, prints the
# summary, and redraws docs/accuracy.png (installs python3-matplotlib if missing).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" >/dev/null
"$build_dir/tests/accuracy/nct_accuracy_report" >"$build_dir/accuracy.csv"
dpkg-query -W -f='${db:Status-Status}' python3-matplotlib 2>/dev/null | grep -qx installed ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3-matplotlib </dev/null >/dev/null
/usr/bin/python3 "$root/docs/plot_accuracy.py" "$build_dir/accuracy.csv" "$root/docs/accuracy.png"
echo "wrote $build_dir/accuracy.csv and docs/accuracy.png"
