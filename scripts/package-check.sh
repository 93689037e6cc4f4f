#!/usr/bin/env bash
# Builds the Debian packages with CPack (nct-calculator, libnct-accurate-dev, python3-nct), checks each
# one's files and dependencies, runs lintian on each (any error fails; warnings are shown), and then
# installs each package alone, with apt taking its dependencies from Debian, into a fresh minimal
# Debian 12 root and uses it there:
#   nct-calculator       nct-probability and nct-power compute their worked examples, both windows
#                        start (Qt's offscreen platform) and stay up;
#   libnct-accurate-dev  the README's C++ examples (examples/power, examples/power_analysis) build with
#                        g++ and CMake against the installed CMake package, with no Qt on the machine,
#                        and print their expected_output.txt;
#   python3-nct          the README's Python examples run (doctest, python3 -c).
#   usage: scripts/package-check.sh [--no-clean-roots]
# The clean roots need root, debootstrap and Debian's mirror; --no-clean-roots stops after lintian
# (scripts/test.sh runs that). The minimal base root is made once (debootstrap, about a minute) in
# <build>/package-check/debian-12 and copied for each package.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
clean_roots=yes
case "${1:-}" in
  --no-clean-roots) clean_roots=no ;;
  "") ;;
  *) echo "usage: $0 [--no-clean-roots]" >&2; exit 2 ;;
esac

"$root/scripts/build.sh" >/dev/null
[ $clean_roots = no ] || "$root/scripts/install-dependencies.sh" package-check
arch=$(dpkg --print-architecture)
rm -f "$build_dir"/*.deb
cpack_log=$(cd "$build_dir" && cpack -G DEB 2>&1) || { echo "$cpack_log" >&2; exit 1; }
declare -A deb
for package in nct-calculator libnct-accurate-dev python3-nct; do
  deb[$package]=$(ls "$build_dir/${package}"_*_"$arch".deb)
done
fail() { echo "$*" >&2; exit 1; }

# Files and dependencies, from the unpacked packages.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
app_ids=(io.github.nct_calculator.NctCalculator io.github.nct_calculator.NctPowerAnalysis)
declare -A expected_files=(
  [nct-calculator]="usr/bin/nct-calculator usr/bin/nct-probability usr/bin/nct-power usr/bin/nct-power-analysis
    $(for id in "${app_ids[@]}"; do
        echo "usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml
              usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/icons/hicolor/48x48/apps/$id.png
              usr/share/icons/hicolor/256x256/apps/$id.png"
      done)
    $(for command in nct-calculator nct-probability nct-power nct-power-analysis; do
        echo "usr/share/man/man1/$command.1.gz"
      done)"
  [libnct-accurate-dev]="usr/include/nct/accurate/noncentral_t.hpp usr/include/nct/power/power_analysis.hpp
    usr/lib/libnct_accurate.a usr/lib/libnct_power.a usr/lib/cmake/NctAccurate/NctAccurateConfig.cmake
    usr/lib/cmake/NctAccurate/NctAccurateConfigVersion.cmake"
  [python3-nct]="$(for file in __init__.py _elementwise.py power.py; do
                    echo "usr/lib/python3/dist-packages/nct/$file"
                  done)"
)
declare -A expected_depends=(
  [nct-calculator]="libqt6widgets6 libqt6charts6 qt6-qpa-plugins fonts-ipafont-gothic"
  [libnct-accurate-dev]=""
  [python3-nct]="python3 python3-numpy"
)
for package in "${!deb[@]}"; do
  dpkg -x "${deb[$package]}" "$unpacked/$package"
  for file in ${expected_files[$package]} "usr/share/doc/$package/copyright" \
    "usr/share/doc/$package/changelog.Debian.gz"; do
    [ -s "$unpacked/$package/$file" ] || fail "missing from $package: $file"
  done
  depends=$(dpkg-deb -f "${deb[$package]}" Depends)
  for dependency in ${expected_depends[$package]}; do
    [[ "$depends" == *"$dependency"* ]] || fail "$package does not depend on $dependency: $depends"
  done
  [[ "$depends" != *qt6* || $package == nct-calculator ]] || fail "$package depends on Qt: $depends"
done
ls "$unpacked"/python3-nct/usr/lib/python3/dist-packages/nct/_nct.cpython-*.so >/dev/null
for id in "${app_ids[@]}"; do
  desktop-file-validate "$unpacked/nct-calculator/usr/share/applications/$id.desktop"
  appstreamcli validate --no-net "$unpacked/nct-calculator/usr/share/metainfo/$id.metainfo.xml" >/dev/null
done
echo "package contents ok: $(cd "$build_dir" && ls -- *.deb | tr '\n' ' ')"

# lintian: no errors (warnings and notes are shown).
if ! lintian --fail-on error "${deb[@]}"; then
  fail "lintian found errors"
fi
echo "lintian: no errors"
[ $clean_roots = yes ] || exit 0

# Each package alone in a fresh Debian 12 root.
[ "$(id -u)" -eq 0 ] || fail "the clean roots need root (or run with --no-clean-roots)"
mirror=$(grep -hoE 'https?://[^ ]*/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null \
  | head -1 | tr -d ' ') || true
mirror=${mirror:-http://deb.debian.org/debian}
base="$build_dir/package-check/debian-12"
if [ ! -x "$base/bin/bash" ]; then
  rm -rf "$base" && mkdir -p "$base"
  debootstrap --variant=minbase bookworm "$base" "$mirror" >"$build_dir/package-check/debootstrap.log" ||
    fail "debootstrap failed: $build_dir/package-check/debootstrap.log"
fi

clean_root=""
leave_root() {
  [ -n "$clean_root" ] || return 0
  umount "$clean_root/dev/pts" "$clean_root/dev" "$clean_root/proc" 2>/dev/null || true
  rm -rf "$clean_root"
  clean_root=""
}
trap 'leave_root; rm -rf "$unpacked"' EXIT
in_root() {  # runs the bash commands $1 inside the clean root, with a minimal environment
  chroot "$clean_root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive /bin/bash -euo pipefail -c "$1"
}
# A copy of the base root holding the package file in /root; apt installs it with its dependencies,
# and whatever else is named.
enter_root_with() {
  local package=$1; shift
  clean_root=$(mktemp -d "$build_dir/package-check/root-XXXXXX")
  cp -a "$base/." "$clean_root/"
  cp /etc/resolv.conf "$clean_root/etc/resolv.conf"
  mount -t proc proc "$clean_root/proc"
  mount --bind /dev "$clean_root/dev"
  mount --bind /dev/pts "$clean_root/dev/pts"
  cp "${deb[$package]}" "$clean_root/root/"
  in_root "{ apt-get update && apt-get install -y --no-install-recommends \
    ./root/$(basename "${deb[$package]}") $*; } >/tmp/apt.log 2>&1 </dev/null || { cat /tmp/apt.log; exit 1; }"
}

enter_root_with nct-calculator
in_root '
  expect() { [ "$2" = "$3" ] || { echo "$1 gave \"$2\", not \"$3\"" >&2; exit 1; }; }
  expect nct-probability "$(nct-probability 3.0 10 3.0)" 0.472762909901227
  expect nct-power "$(printf "0.5\t0.05\t0.8\n" | nct-power --solve n --batch | cut -f4)" 34
  expect "the manual pages" "$(ls /usr/share/man/man1/nct-*.1.gz | wc -l)" 4
  for window in nct-calculator nct-power-analysis; do
    status=0; QT_QPA_PLATFORM=offscreen timeout 5 "$window" >/tmp/window.log 2>&1 || status=$?
    [ $status = 124 ] || { echo "$window stopped with status $status:"; cat /tmp/window.log; exit 1; } >&2
  done' || fail "nct-calculator does not work in a clean root"
leave_root
echo "nct-calculator alone: the commands compute their examples, both windows start"

enter_root_with libnct-accurate-dev g++ cmake make
cp -a "$root/examples" "$clean_root/root/examples"
in_root '
  if dpkg-query -W -f "\${binary:Package}\n" | grep -E "qt6|libqt"; then echo "Qt is installed" >&2; exit 1; fi
  for example in power power_analysis; do
    cmake -S /root/examples/$example -B /tmp/$example -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build /tmp/$example >/dev/null
    /tmp/$example/$example | diff - /root/examples/$example/expected_output.txt
  done' || fail "libnct-accurate-dev does not build the C++ examples in a clean root"
leave_root
echo "libnct-accurate-dev alone: the README's C++ examples build without Qt and print their results"

# The ```python blocks of the README's section on the Python module that start with ">>> import nct"
# (the others need SciPy), run as one doctest, as tests/python/test_readme.py runs them in the build.
python_example=$(awk '/^## / { section = ($0 == "## Python module") }
                      section && /^```python/ { block = 1; first = 1; next }
                      block && /^```/ { block = 0; next }
                      block && first { take = /^>>> import nct/; first = 0 }
                      block && take' "$root/README.md")
[ -n "$python_example" ] || fail "no Python example found in README.md"
enter_root_with python3-nct
printf '%s\n' "$python_example" >"$clean_root/root/python_example.txt"
in_root 'cd /tmp && python3 -c "
import doctest, sys
example = doctest.DocTestParser().get_doctest(open(\"/root/python_example.txt\").read(), {}, \"README\", None, 0)
runner = doctest.DocTestRunner()
runner.run(example)
sys.exit(runner.failures > 0 or runner.tries == 0)"' || fail "python3-nct does not run the README's examples in a clean root"
leave_root
echo "python3-nct alone: the README's Python examples give their results"
echo "packages ok"
