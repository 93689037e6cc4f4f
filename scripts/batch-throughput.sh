#!/usr/bin/env bash
# Times `nct-probability --batch` on LINES lines (default 1,000,000) that cycle through the
# benchmark grid, beside the same evaluations done one after another in-process on one core
# (the benchmark's time per evaluation on that grid, times LINES). Also checks that the batch output
# equals single runs on a sample of lines.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
lines=${1:-1000000}
"$root/scripts/build.sh" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v lines="$lines" 'BEGIN {
  split("-2 -0.5 0 0.5 1 3 8 12", deltas, " "); split("-3 -1 0 0.5 1 2 3 5 10", ts, " ");
  split("0.5 1 2.5 5 10 20.5 41 60 1000", dfs, " "); n = 0;
  while (n < lines) for (d = 1; d <= 8 && n < lines; d++) for (i = 1; i <= 9 && n < lines; i++)
    for (j = 1; j <= 9 && n < lines; j++) { printf "%s\t%s\t%s\n", ts[i], dfs[j], deltas[d]; n++ } }' >"$work/grid.txt"

"$build_dir/bench/nct_benchmark" --benchmark_filter='^calculator/grid$' --benchmark_repetitions=3 \
  --benchmark_out="$work/bench.json" --benchmark_out_format=json >/dev/null 2>&1
per_evaluation=$(awk -F: '/"name": "calculator\/grid_median"/ {found=1} found && /time_per_evaluation/ {gsub(/[ ,]/, "", $2); print $2; exit}' "$work/bench.json")
sequential=$(awk -v s="$per_evaluation" -v n="$lines" 'BEGIN { printf "%.2f", s * n }')

/usr/bin/time -f '%e %U %M' -o "$work/time" "$build_dir/cli/nct-probability" --batch <"$work/grid.txt" >"$work/out.txt"
read -r wall user memory <"$work/time"

sample_failures=0
while IFS=$'\t' read -r t df delta result _; do
  [ "$("$build_dir/cli/nct-probability" "$t" "$df" "$delta" 2>/dev/null)" = "$result" ] || sample_failures=$((sample_failures + 1))
done < <(awk 'NR % 997 == 1' "$work/out.txt" | head -n 200)

echo "lines:                      $lines"
echo "batch (all cores):          ${wall} s wall, ${user} s CPU, ${memory} KB peak memory"
echo "in-process, one core:       ${sequential} s (${per_evaluation} s per evaluation)"
echo "batch / in-process:         $(awk -v a="$wall" -v b="$sequential" 'BEGIN { printf "%.2f", a / b }')"
echo "sampled lines unlike single runs: $sample_failures"
