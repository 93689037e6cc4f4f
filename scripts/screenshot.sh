#!/usr/bin/env bash
# Takes a window's screenshot under a real X server (Xvfb on a free display, Openbox for the frame):
#   scripts/screenshot.sh [calculator]   docs/screenshot.png: the calculator after t = -2, df = 50 and
#                                        delta = 5 were typed and the compute button was clicked with
#                                        the mouse, so that the result field shows a long result
#                                        (3.42643665177111E-12) whole
#   scripts/screenshot.sh power-analysis docs/power-analysis.png: the power analysis window as it
#                                        opens (two groups, d = 0.5, α = 0.05, power 0.8, n solved)
# Installs what it needs if missing. Waits for each step to be done, not for a fixed time.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
program=${1:-calculator}
case $program in
  calculator) screen=640x400 ;;
  power-analysis) screen=1100x720 ;;
  *) echo "usage: $0 [calculator|power-analysis]" >&2; exit 2 ;;
esac
"$root/scripts/build.sh" >/dev/null
"$root/scripts/install-dependencies.sh" screenshot

work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkfifo "$work/display" "$work/window-manager"

# Xvfb picks a free display and writes its number once it takes connections; Openbox runs its
# start-up command once it manages the screen.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -dpi 96 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
read -r display_number <"$work/display"
export DISPLAY=:$display_number
openbox --startup "sh -c 'echo >$work/window-manager'" >/dev/null 2>&1 &
pids+=($!)
read -r _ <"$work/window-manager"

# A part of the window (WIDTHxHEIGHT+X+Y) as drawn. Waits until it differs from $2 and two looks
# 0.2 s apart agree, at most 30 s.
window_part() { import -window "$window" -crop "$1" rgb:- | md5sum; }
wait_for_part_other_than() {
  local previous current deadline=$((SECONDS + 30))
  current=$(window_part "$1")
  until previous=$current && sleep 0.2 && current=$(window_part "$1") &&
    [ "$current" = "$previous" ] && [ "$current" != "$2" ]; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "the window did not settle" >&2; exit 1; }
  done
  echo "$current"
}

if [ "$program" = calculator ]; then
  LC_ALL=C.UTF-8 "$build_dir/window/nct-calculator" >/dev/null 2>&1 &
  pids+=($!)
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '非心ｔ分布確率' | head -1)
  # The result field's described part (184, 104, 137 × 20 in the window; the field may be wider) as
  # drawn; no caret blinks there.
  result_field=137x20+184+104
  unpainted=$(import -window root -crop 137x20+0+0 rgb:- | md5sum)  # the empty screen's black
  before=$(wait_for_part_other_than "$result_field" "$unpainted")
  # The t field (56, 48, 89 × 20) clicked, the three inputs typed with Tab between them, then the
  # compute button (80, 104, 75 × 25) clicked, in window coordinates; then the pointer leaves the
  # buttons.
  xdotool mousemove --window "$window" 100 58 click 1
  xdotool type --delay 20 -- '-2'
  xdotool key Tab
  xdotool type --delay 20 -- '50'
  xdotool key Tab
  xdotool type --delay 20 -- '5'
  xdotool mousemove --window "$window" 117 116 click 1
  xdotool mousemove --window "$window" 340 10
  wait_for_part_other_than "$result_field" "$before" >/dev/null
  output=docs/screenshot.png
else
  LC_ALL=C.UTF-8 "$build_dir/power_window/nct-power-analysis" >/dev/null 2>&1 &
  pids+=($!)
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '検定力分析' | head -1)
  # The whole window, drawn and settled; the pointer rests in the screen's corner.
  xdotool mousemove 1099 719
  unpainted=$(import -window root -crop 960x600+0+0 rgb:- | md5sum)
  wait_for_part_other_than 960x600+0+0 "$unpainted" >/dev/null
  output=docs/power-analysis.png
fi
import -frame -window "$window" "$root/$output"
echo "wrote $output"
