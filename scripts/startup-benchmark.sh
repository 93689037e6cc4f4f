#!/usr/bin/env bash
# Start-up time of `nct-probability 3.0 10 3.0` as a whole process (hyperfine, median of repeated
# runs), beside R's pt and SciPy's nct.cdf for the same probability where those are installed (this
# script installs neither; it installs hyperfine if missing).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" >/dev/null
"$root/scripts/install-dependencies.sh" startup-benchmark

commands=("$build_dir/cli/nct-probability 3.0 10 3.0")
names=("nct-probability")
if command -v Rscript >/dev/null; then
  commands+=("Rscript -e 'pt(3,10,3)'")
  names+=("R pt")
fi
if /usr/bin/python3 -c 'import scipy' 2>/dev/null; then
  commands+=("/usr/bin/python3 -c 'from scipy.stats import nct; print(nct.cdf(3,10,3))'")
  names+=("SciPy nct.cdf")
fi
arguments=()
for i in "${!commands[@]}"; do
  arguments+=(--command-name "${names[$i]}" "${commands[$i]}")
done
export_file=$(mktemp)
trap 'rm -f "$export_file"' EXIT
hyperfine --warmup 3 --min-runs 20 --export-json "$export_file" "${arguments[@]}" >/dev/null
/usr/bin/python3 - "$export_file" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
print(f"{'command':<18} {'median':>10} {'min':>10}")
for r in results:
    print(f"{r['command']:<18} {r['median'] * 1000:>8.1f} ms {r['min'] * 1000:>8.1f} ms")
PY
