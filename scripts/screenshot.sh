#!/usr/bin/env bash
# Takes docs/screenshot.png: the calculator under a real X server (Xvfb, Openbox for the frame) after the example button and
# then the compute button were clicked with the mouse. Installs what it needs if missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" >/dev/null
for package in xvfb xdotool imagemagick openbox; do
  dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$package" </dev/null >/dev/null
done

display=:77
Xvfb "$display" -screen 0 640x400x24 -dpi 96 >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$calculator_pid" "$window_manager_pid" "$xvfb_pid" 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display openbox >/dev/null 2>&1 &
window_manager_pid=$!
sleep 1
DISPLAY=$display LC_ALL=C.UTF-8 "$build_dir/window/nct-calculator" >/dev/null 2>&1 &
calculator_pid=$!
export DISPLAY=$display
window=$(xdotool search --sync --name '非心ｔ分布確率' | head -1)
sleep 1
# Example button (80, 136, 75 × 25), then compute button (80, 104, 75 × 25), in window coordinates.
xdotool mousemove --window "$window" 117 148 click 1
xdotool mousemove --window "$window" 117 116 click 1
xdotool mousemove --window "$window" 340 10
sleep 1
import -frame -window "$window" "$root/docs/screenshot.png"
echo "wrote docs/screenshot.png"
