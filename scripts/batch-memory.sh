#!/usr/bin/env bash
# Peak memory of `nct-probability --batch` on MEGABYTES (default 200) of 65,000-byte lines, each a
# 64,990-digit t value with df and delta ("3.000…0<TAB>10<TAB>3.0"), streamed through a pipe; the
# output goes to /dev/null. The batch bounds its chunks by bytes, so the peak should not grow with
# the line length or the input size.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
megabytes=${1:-200}
cmake --build "$build_dir" --target nct-probability >/dev/null
line_bytes=65000
lines=$((megabytes * 1000000 / line_bytes))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

line="3.$(head -c $((line_bytes - 10)) /dev/zero | tr '\0' 0)"$'\t10\t3.0'
(set +o pipefail; yes "$line" | head -n "$lines") |
  /usr/bin/time -f '%e %M' -o "$work/time" "$build_dir/cli/nct-probability" --batch >/dev/null
read -r wall memory <"$work/time"

echo "input:       $lines lines of $line_bytes bytes ($((lines * line_bytes / 1000000)) MB)"
echo "batch:       ${wall} s wall, ${memory} KB peak memory"
