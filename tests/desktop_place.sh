#!/usr/bin/env bash
# The real program under a window manager (openbox): it opens centred left to right, 2000 twips
# below the top, 10610 by 3495 twips outside; once the user has moved it, a maximise and restore
# and a full screen and back leave it where the user put it.
# Usage: desktop_place.sh DESKCLOCK [SCREEN (1024x768)...]
set -euo pipefail
program=$1
shift
screens=("${@:-1024x768}")
work=$(mktemp -d)
source "$(dirname "$0")/support/x11.sh"
trap cleanup_x11 EXIT
export XDG_RUNTIME_DIR=$work
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# The outer place and size, "x y width height": the window with the frame openbox reports.
outer() {
    local extents
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)
    xwininfo -id "$window" | awk -v extents="${extents:-0 0 0 0}" '
        BEGIN { split(extents, e, " ") }
        /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 }
        END { print x - e[1], y - e[3], w + e[1] + e[2], h + e[3] + e[4] }'
}

# Waits up to 20 s until the outer geometry matches the pattern (a bash regular expression).
outer_is() {
    now=$(outer)
    [[ $now =~ $1 ]]
}
wait_outer() {
    local now
    wait_until 20 outer_is "$1" && return 0
    echo "expected the window at /$1/, it is at $now ($2)"
    return 1
}

for screen in "${screens[@]}"; do
    screen_width=${screen%x*}
    start_xvfb "${screen}x24"
    start_openbox
    start_clock "$program"

    # 10610 x 3495 twips at 15 twips a pixel; (screen - 10610) / 2 from the left, 2000 from the top.
    left=$(((screen_width * 15 - 10610) / 2 / 15))
    wait_outer "^($((left - 1))|$left|$((left + 1))) 133 707 233\$" "start on $screen"
    echo "$screen: starts at $(outer)"

    xdotool windowmove "$window" 40 300
    wait_outer '^[0-9]+ 2[0-9][0-9] 707 233$' "moved by the user"
    sleep 0.5
    moved=$(outer)
    echo "$screen: moved to $moved"

    for state in maximized_vert,maximized_horz fullscreen; do
        wmctrl -i -r "$window" -b "add,$state"
        wait_outer "^-?[0-9]+ -?[0-9]+ $screen_width " "$state"
        echo "$screen: $state at $(outer)"
        wmctrl -i -r "$window" -b "remove,$state"
        wait_outer "^$moved\$" "$state undone"
        sleep 1  # a start place applied again would come with the frame's new extents
        [[ $(outer) == "$moved" ]] || { echo "went back to $(outer) after $state"; exit 1; }
        echo "$screen: back at $(outer) after $state"
    done

    kill -0 "$clock_pid" || { echo "the clock ended"; cat "$work/clock.log"; exit 1; }
    stop_x11
done
echo "ok"
