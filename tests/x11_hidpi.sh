#!/usr/bin/env bash
# High-density screens: at 200 % (QT_SCALE_FACTOR, or an X screen whose Xft.dpi is 192) the window
# is twice the size in device pixels, in the same proportions as at 100 %, and drawn at full resolution
# rather than enlarged. Usage: x11_hidpi.sh DESKCLOCK [SCREENSHOT.png]
set -euo pipefail
program=$1
screenshot=${2:-}
work=$(mktemp -d)
source "$(dirname "$0")/support/x11.sh"
trap cleanup_x11 EXIT

# The window's screenshot in NAME.png, once the time of day is drawn in dark blue (0, 0, 125).
time_shot() {
    import -window "$window" "$work/$1.png"
    blue=$(convert "$work/$1.png" -fill black +opaque 'rgb(0,0,125)' \
        -format '%[fx:round(mean*w*h)]' info:)
    ((blue > 500))
}
# Runs the program on a fresh 2048x1536 X server and takes its window into $work/$1.png.
# Further arguments are Xft.dpi (or empty) and environment settings.
shoot() {
    local name=$1 xft=$2
    shift 2
    start_xvfb 2048x1536x24
    [[ -z $xft ]] || echo "Xft.dpi: $xft" | xrdb -nocpp -merge
    start_clock env "$@" "$program"
    local blue=0
    wait_until 5 time_shot "$name" || true
    ((blue > 500)) || { echo "$name: the time is not drawn"; return 1; }
    region Picture3 >"$work/$name.face"
    stop_x11
}

export XDG_RUNTIME_DIR=$work
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR QT_FONT_DPI QT_SCREEN_SCALE_FACTORS
shoot normal ''
shoot scaled '' QT_SCALE_FACTOR=2
shoot xft 192

size() { identify -format '%wx%h' "$work/$1.png"; }
echo "100 %: $(size normal); QT_SCALE_FACTOR=2: $(size scaled); Xft.dpi 192: $(size xft)"
[[ $(size normal) == 707x233 ]] || { echo "unexpected size at 100 %"; exit 1; }
for name in scaled xft; do
    [[ $(size "$name") == 1414x466 ]] || { echo "$name: not twice the size"; exit 1; }
    # The clock face: enlarged pixels would come back unchanged through half size and back.
    convert "$work/$name.png" -crop "$(<"$work/$name.face")" +repage "$work/face.png"
    changed=$(convert "$work/face.png" -sample 50% -sample 200% "$work/face.png" \
        -compose difference -composite -threshold 0 -format '%[fx:round(mean*w*h)]' info:)
    echo "$name: $changed pixels of the clock face finer than 2x2"
    ((changed > 2000)) || { echo "$name: drawn at half resolution and enlarged"; exit 1; }
done
[[ -n $screenshot ]] && cp "$work/scaled.png" "$screenshot"
echo "ok"
