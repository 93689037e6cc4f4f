#!/usr/bin/env bash
# Prints a Markdown table of nct-power beside R's power.t.test (a peer: its figures only) on a few
# one- and two-sample cases: the power from (n, d, alpha), and n for a target power. R's default
# two-sided power (strict = FALSE) leaves out the second rejection region; strict = TRUE counts it.
# R's root search for n stops at its default tolerance (about 1e-4 in n).
# Needs R (Debian: r-base-core) and a build of nct-power in build/ (or $NCT_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-dependencies.sh" power-peer-table
power=${NCT_BUILD_DIR:-$root/build}/cli/power/nct-power
export LC_ALL=C

echo "| case | power.t.test (strict = FALSE) | power.t.test (strict = TRUE) | nct-power |"
echo "|---|---|---|---|"
while read -r type design n d alpha; do
  r=$(Rscript -e "options(digits = 17); p <- function(s) power.t.test(n = $n, delta = $d, sig.level = $alpha, type = '$type', strict = s)\$power; cat(format(p(FALSE), digits = 17), format(p(TRUE), digits = 17))")
  ours=$(printf '%s\t%s\t%s\n' "$n" "$d" "$alpha" | "$power" --design "$design" --solve power --batch | cut -f4)
  echo "| power, $design, n = $n, d = $d, alpha = $alpha | ${r% *} | ${r#* } | $ours |"
done <<'CASES'
one.sample one-sample 20 0.5 0.05
one.sample one-sample 20 0.05 0.05
two.sample two-sample 10 0.1 0.01
two.sample two-sample 1000 0.01 1e-6
CASES
while read -r type design d alpha target; do
  r=$(Rscript -e "options(digits = 17); cat(format(power.t.test(delta = $d, sig.level = $alpha, power = $target, type = '$type', strict = TRUE)\$n, digits = 17))")
  ours=$(printf '%s\t%s\t%s\n' "$d" "$alpha" "$target" | "$power" --design "$design" --solve n --batch | cut -f4,6)
  echo "| n for power $target, $design, d = $d, alpha = $alpha | | $r | ${ours%	*} (real n ${ours#*	}) |"
done <<'CASES'
one.sample one-sample 0.5 0.05 0.8
two.sample two-sample 0.5 0.05 0.8
two.sample two-sample 0.2 0.001 0.99
CASES
