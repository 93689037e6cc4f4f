#!/usr/bin/env bash
# Builds the Debian package with CPack, unpacks it into a throw-away folder and checks its contents,
# its dependencies and that its nct-probability and nct-power compute their worked examples.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" >/dev/null
(cd "$build_dir" && cpack -G DEB >/dev/null)
package=$(ls "$build_dir"/nct-calculator_*_"$(dpkg --print-architecture)".deb)
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg -x "$package" "$unpacked"

app_id=io.github.nct_calculator.NctCalculator
for file in usr/bin/nct-calculator usr/bin/nct-probability usr/bin/nct-power \
  "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
  "usr/share/icons/hicolor/scalable/apps/$app_id.svg" "usr/share/icons/hicolor/48x48/apps/$app_id.png" \
  "usr/share/icons/hicolor/256x256/apps/$app_id.png" usr/share/man/man1/nct-probability.1.gz \
  usr/share/man/man1/nct-power.1.gz usr/include/nct/accurate/noncentral_t.hpp usr/lib/libnct_accurate.a \
  usr/include/nct/power/power_analysis.hpp usr/lib/libnct_power.a \
  usr/lib/cmake/NctAccurate/NctAccurateConfig.cmake usr/lib/cmake/NctAccurate/NctAccurateConfigVersion.cmake; do
  [ -s "$unpacked/$file" ] || { echo "missing from the package: $file" >&2; exit 1; }
done
depends=$(dpkg-deb -f "$package" Depends)
for dependency in libqt6widgets6 qt6-qpa-plugins fonts-ipafont-gothic; do
  [[ "$depends" == *"$dependency"* ]] || { echo "package does not depend on $dependency: $depends" >&2; exit 1; }
done
result=$("$unpacked/usr/bin/nct-probability" 3.0 10 3.0)
[ "$result" = 0.472762909901227 ] || { echo "packaged nct-probability printed '$result'" >&2; exit 1; }
result=$(printf '0.5\t0.05\t0.8\n' | "$unpacked/usr/bin/nct-power" --solve n --batch | cut -f4)
[ "$result" = 34 ] || { echo "packaged nct-power printed '$result'" >&2; exit 1; }
desktop-file-validate "$unpacked/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/$app_id.metainfo.xml" >/dev/null
echo "package ok: $(basename "$package")"
