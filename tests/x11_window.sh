#!/usr/bin/env bash
# The real program in a real X server: its window, its size, kept on top, the time drawn.
# Usage: x11_window.sh DESKCLOCK [SCREENSHOT.png]
set -euo pipefail
program=$1
screenshot=${2:-}
work=$(mktemp -d)
source "$(dirname "$0")/support/x11.sh"
trap cleanup_x11 EXIT

start_xvfb
export XDG_RUNTIME_DIR=$work
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

start=$(date +%s%N)
start_clock "$program"
shown=$(date +%s%N)
echo "window mapped after $(((shown - start) / 1000000)) ms"

geometry=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
echo "window ${width}x${height} at ${x},${y}"
# 10610 x 3495 twips at 15 twips a pixel, 2000 twips from the top, centred on 1024 pixels.
[[ $width -eq 707 && $height -eq 233 ]] || { echo "unexpected size"; exit 1; }
[[ $y -eq 133 ]] || { echo "unexpected top"; exit 1; }
((x >= 157 && x <= 159)) || { echo "not centred"; exit 1; }

state=$(xprop -id "$window" _NET_WM_STATE)
echo "$state"
grep -q _NET_WM_STATE_ABOVE <<<"$state" || { echo "not kept on top"; exit 1; }

wait_drawn
import -window "$window" "$work/shot.png"
[[ -z $screenshot ]] || cp "$work/shot.png" "$screenshot"
# The time of day is drawn in dark blue (0, 0, 125): count the pixels of exactly that colour.
blue=$(convert "$work/shot.png" -fill black +opaque 'rgb(0,0,125)' -fill white -opaque 'rgb(0,0,125)' \
    -format '%[fx:round(mean*w*h)]' info:)
echo "dark blue pixels: $blue"
((blue > 500)) || { echo "the time is not drawn"; exit 1; }

kill -0 "$clock_pid" || { echo "the clock ended"; cat "$work/clock.log"; exit 1; }
echo "ok"
