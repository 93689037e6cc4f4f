#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) and
# fuzzes each for SECONDS seconds (default 60): the compute request from fuzz/corpus, then the accurate
# library's functions from fuzz/accurate_corpus. New inputs go to build-fuzz/corpus and
# build-fuzz/accurate_corpus; the repository's seed corpora are left as they are. TARGET (request or
# accurate) runs one of them alone. SECONDS 0 runs the accurate target once on each input of its seed
# corpus (the named hard points) instead of fuzzing. The accurate target starts from the seed
# NCT_FUZZ_SEED (default 1; 0 lets libFuzzer choose); with NCT_FUZZ_RUNS it stops after that many runs
# instead of SECONDS, from the seed corpus alone, so that the same machine repeats the same run input
# for input (new inputs then go to a temporary folder). A finding stops the run with a non-zero status.
#   usage: scripts/fuzz.sh [SECONDS [TARGET]]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
only=${2:-}
build_dir=${NCT_FUZZ_BUILD_DIR:-$root/build-fuzz}
"$root/scripts/install-dependencies.sh"
cmake -S "$root" -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNCT_FUZZ=ON -DNCT_BUILD_TESTS=OFF -DNCT_BUILD_WINDOW=OFF >/dev/null

if [[ -z $only || $only == request ]]; then
  cmake --build "$build_dir" --parallel "$(nproc)" --target nct_request_fuzzer
  mkdir -p "$build_dir/corpus"
  "$build_dir/fuzz/nct_request_fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
    -artifact_prefix="$build_dir/" \
    -print_final_stats=1 -dict="$root/fuzz/request.dict" "$build_dir/corpus" "$root/fuzz/corpus"
fi
if [[ -z $only || $only == accurate ]]; then
  cmake --build "$build_dir" --parallel "$(nproc)" --target nct_accurate_fuzzer
  mkdir -p "$build_dir/accurate_corpus"
  if [[ $seconds == 0 && -z ${NCT_FUZZ_RUNS:-} ]]; then
    "$build_dir/fuzz/nct_accurate_fuzzer" -timeout=10 "$root"/fuzz/accurate_corpus/*
  else
    # a run count starts from the seed corpus alone, so that it repeats
    if [[ -n ${NCT_FUZZ_RUNS:-} ]]; then
      limit=(-runs="$NCT_FUZZ_RUNS")
      new_inputs=$(mktemp -d)
      trap 'rm -rf "$new_inputs"' EXIT
    else
      limit=(-max_total_time="$seconds")
      new_inputs=$build_dir/accurate_corpus
    fi
    # three 10-byte numbers: longer inputs add nothing
    "$build_dir/fuzz/nct_accurate_fuzzer" "${limit[@]}" -reload=0 -timeout=10 -max_len=30 -seed="${NCT_FUZZ_SEED:-1}" \
      -artifact_prefix="$build_dir/accurate-" \
      -print_final_stats=1 "$new_inputs" "$root/fuzz/accurate_corpus"
  fi
fi
