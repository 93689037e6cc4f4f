#!/usr/bin/env bash
# clang-tidy (.clang-tidy) and cppcheck (cppcheck-suppressions.txt) over the project's own code.
# Any finding fails. Uses the compile commands of the build in build/ (or $NCT_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
cd "$root"
cmake -S . -B "$build_dir" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" >/dev/null  # generates the Qt sources the files include

mapfile -t sources < <(find platform calculator_method accurate power request window power_window cli python tests bench tools grids -name '*.cpp' | sort)
[ ${#sources[@]} -gt 0 ] || { echo "no sources found" >&2; exit 1; }
echo "clang-tidy: ${#sources[@]} files"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build_dir" --quiet >"$log" 2>&1; then
  grep -v 'warnings generated' "$log"
  exit 1
fi

echo "cppcheck"
cppcheck --enable=warning,style,performance,portability --std=c++20 --language=c++ \
  --library=googletest --library=qt --inline-suppr --error-exitcode=1 --quiet \
  --suppressions-list=cppcheck-suppressions.txt -I . -I include -I tests \
  platform calculator_method accurate power include request window power_window cli python tests fuzz bench tools grids 2>&1
echo "static analysis: no findings"
