#!/usr/bin/env bash
# Builds the libFuzzer target with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) and
# fuzzes the compute request for SECONDS seconds (default 60), starting from fuzz/corpus.
# New inputs go to build-fuzz/corpus; the repository's seed corpus is left as it is.
#   usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build_dir=${NCT_FUZZ_BUILD_DIR:-$root/build-fuzz}
"$root/scripts/install-dependencies.sh"
cmake -S "$root" -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNCT_FUZZ=ON -DNCT_BUILD_TESTS=OFF -DNCT_BUILD_WINDOW=OFF >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target nct_request_fuzzer
mkdir -p "$build_dir/corpus"
"$build_dir/fuzz/nct_request_fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
  -artifact_prefix="$build_dir/" \
  -print_final_stats=1 -dict="$root/fuzz/request.dict" "$build_dir/corpus" "$root/fuzz/corpus"
