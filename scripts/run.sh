#!/usr/bin/env bash
# Installs what is missing, builds, and starts the calculator.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" >/dev/null
exec "$build_dir/window/nct-calculator"
