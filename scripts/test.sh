#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit, end-to-end and window tests, the
# same suite again under AddressSanitizer and UndefinedBehaviorSanitizer (less the replay of the
# calculator's recorded texts: thousands of processes, each slow to start under the sanitizers, that
# check what the first build already checked), short fuzzing runs of the compute request (60 s) and of
# the accurate functions (a fixed number of runs from seed 1, the same inputs each time on one
# machine) from their seed corpora, static analysis,
# and a check of the Debian packages' contents with lintian. Any failure stops it with a non-zero
# status.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
jobs=$(nproc)

step() { printf '\n== %s\n' "$*"; }

step "build and test"
"$root/scripts/build.sh"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs"

step "build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
NCT_BUILD_DIR="$root/build-sanitize" "$root/scripts/build.sh" -DNCT_SANITIZE=ON
ctest --test-dir "$root/build-sanitize" --output-on-failure --parallel "$jobs" --exclude-regex '^(calculator_texts|elementary_functions_sweep)$'

step "fuzz the compute request for ${NCT_FUZZ_SECONDS:=60} s and the accurate functions for ${NCT_FUZZ_RUNS:=20000} runs"
fuzz_log="$root/build-fuzz.log"
if ! { "$root/scripts/fuzz.sh" "$NCT_FUZZ_SECONDS" request && NCT_FUZZ_RUNS=$NCT_FUZZ_RUNS "$root/scripts/fuzz.sh" "$NCT_FUZZ_SECONDS" accurate; } \
  >"$fuzz_log" 2>&1; then
  tail -n 60 "$fuzz_log"
  exit 1
fi
grep -E '^(Done|stat::|Executed)' "$fuzz_log"

step "static analysis"
"$root/scripts/static-analysis.sh"

step "Debian packages (contents, lintian; scripts/package-check.sh alone also installs each in a clean root)"
"$root/scripts/package-check.sh" --no-clean-roots
