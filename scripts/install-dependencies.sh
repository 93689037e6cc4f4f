#!/usr/bin/env bash
# Installs, from Debian's packages, what this project needs and is not installed yet. Safe to run any
# number of times: packages already present are left alone, and nothing is fetched when all are.
#   usage: scripts/install-dependencies.sh [GROUP...]
# Groups: window (build and start the calculator and the power analysis window: Qt Charts' CMake
# package needs Qt OpenGL's, qt_add_translations the Linguist tools' package and programs), checks
# (the tests, benchmarks, sanitizers, fuzzer, static analysis, packaging with lintian and the Python
# module), package-check (the clean Debian roots of scripts/package-check.sh), screenshot,
# accuracy-report, startup-benchmark, power-peer-table, python-benchmark, batch-peers (the scripts of
# the same names). Without a group: window and checks, everything scripts/test.sh needs.
set -euo pipefail

declare -A groups=(
  [window]="cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
            fonts-ipafont-gothic librsvg2-bin
            qt6-charts-dev libqt6opengl6-dev qt6-tools-dev qt6-l10n-tools"
  [checks]="googletest libgtest-dev libgmock-dev libbenchmark-dev libboost-dev libmpfr-dev binutils
            clang libclang-rt-14-dev clang-tidy cppcheck locales
            desktop-file-utils appstream dpkg-dev file lintian
            python3-dev pybind11-dev python3-numpy python3-pytest"
  [package-check]="debootstrap"
  [screenshot]="xvfb xdotool imagemagick openbox"
  [accuracy-report]="python3 python3-matplotlib python3-scipy"
  [startup-benchmark]="python3 hyperfine"
  [python-benchmark]="python3-scipy"
  [power-peer-table]="r-base-core"
  [batch-peers]="r-base-core"
)

[ $# -gt 0 ] || set -- window checks
packages=()
for group in "$@"; do
  [ -n "${groups[$group]+set}" ] || { echo "unknown group '$group'; known: ${!groups[*]}" >&2; exit 2; }
  read -r -d '' -a group_packages <<<"${groups[$group]}" || true  # every word of every line
  packages+=("${group_packages[@]}")
done

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
