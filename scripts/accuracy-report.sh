#!/usr/bin/env bash
# Two accuracy reports, each a CSV in the build folder and a picture in docs/ (installs Matplotlib and
# SciPy if missing):
#   the calculator's method beside Boost.Math over the accuracy grid: build/accuracy.csv, its summary,
#     docs/accuracy.png;
#   the accurate routines, the calculator's method, Boost.Math (long double and double) and SciPy
#     against the reference table tests/data/accurate_reference.tsv
#     (or the table given as the first argument): build/reference.csv, Markdown tables by region
#     (build/reference-summary.md), docs/accuracy-reference.png.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
reference_table=${1:-$root/tests/data/accurate_reference.tsv}
"$root/scripts/build.sh" >/dev/null
"$root/scripts/install-dependencies.sh" accuracy-report

"$build_dir/tools/accuracy/nct_accuracy_report" >"$build_dir/accuracy.csv"
/usr/bin/python3 "$root/docs/plot_accuracy.py" "$build_dir/accuracy.csv" "$root/docs/accuracy.png"
echo "wrote $build_dir/accuracy.csv and docs/accuracy.png"

/usr/bin/python3 "$root/tools/accuracy/scipy_peer.py" "$reference_table" >"$build_dir/scipy.csv"
"$build_dir/tools/accuracy/nct_reference_comparison" "$reference_table" "$build_dir/scipy.csv" \
  >"$build_dir/reference.csv" 2>"$build_dir/reference-summary.md"
cat "$build_dir/reference-summary.md"
/usr/bin/python3 "$root/docs/plot_reference_comparison.py" "$build_dir/reference.csv" \
  "$root/docs/accuracy-reference.png"
echo "wrote $build_dir/reference.csv, $build_dir/reference-summary.md and docs/accuracy-reference.png"
