#!/usr/bin/env bash
# Times `nct-probability --cdf --batch` (the accurate lower tail, all cores) on COPIES copies (default
# 160) of the benchmark grid, beside R's vectorised `pt(t, df, ncp)` (plain double, one core) on the
# same points in one call: each the best of RUNS runs (default 5) by wall time, as time per line / per
# evaluation (CPU time beside it: on a busy machine the wall time says little).
#   scripts/batch-peers.sh [COPIES] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
copies=${1:-160}
runs=${2:-5}
"$root/scripts/build.sh" >/dev/null
"$root/scripts/install-dependencies.sh" batch-peers
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v copies="$copies" 'BEGIN {
  split("-2 -0.5 0 0.5 1 3 8 12", deltas, " "); split("-3 -1 0 0.5 1 2 3 5 10", ts, " ");
  split("0.5 1 2.5 5 10 20.5 41 60 1000", dfs, " ");
  for (c = 0; c < copies; c++) for (d = 1; d <= 8; d++) for (i = 1; i <= 9; i++) for (j = 1; j <= 9; j++)
    printf "%s\t%s\t%s\n", ts[i], dfs[j], deltas[d] }' >"$work/grid.txt"
lines=$(wc -l <"$work/grid.txt")

best_wall=""
best_cpu=""
for _ in $(seq "$runs"); do
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$build_dir/cli/nct-probability" --cdf --batch <"$work/grid.txt" \
    >"$work/out.txt" || true
  read -r wall user system <"$work/time"
  cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
  if [ -z "$best_wall" ] || awk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then
    best_wall=$wall
    best_cpu=$cpu
  fi
done
echo "lines:                          $lines"
echo "nct-probability --cdf --batch:  ${best_wall} s wall (${best_cpu} s CPU), $(awk -v w="$best_wall" -v n="$lines" 'BEGIN { printf "%.2f", w / n * 1e6 }') µs per line"

Rscript --vanilla -e "
  g <- read.table('$work/grid.txt', col.names = c('t', 'df', 'delta'))
  best <- c(elapsed = Inf, cpu = Inf)
  for (r in seq_len($runs)) {
    s <- system.time(suppressWarnings(pt(g\$t, g\$df, g\$delta)))
    if (s[['elapsed']] < best[['elapsed']]) best <- c(elapsed = s[['elapsed']], cpu = s[['user.self']] + s[['sys.self']])
  }
  cat(sprintf('R pt (vectorised, one core):    %.2f s wall (%.2f s CPU), %.2f µs per evaluation\n',
              best[['elapsed']], best[['cpu']], best[['elapsed']] / nrow(g) * 1e6))
"
