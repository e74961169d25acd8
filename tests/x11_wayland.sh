#!/usr/bin/env bash
# In a Wayland session the program opens its window through XWayland, where it can stay on top;
# a platform the user chose is kept. Xvfb stands in for XWayland; no compositor is needed.
# Usage: x11_wayland.sh DESKCLOCK
set -euo pipefail
program=$1
work=$(mktemp -d)
source "$(dirname "$0")/support/x11.sh"
trap cleanup_x11 EXIT

start_xvfb
export XDG_RUNTIME_DIR=$work XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-deskclock-test
unset QT_QPA_PLATFORM

start_clock "$program"
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || { echo "not kept on top"; exit 1; }
echo "Wayland session: the window is on the X server, kept on top"
kill "$clock_pid" && wait "$clock_pid" 2>/dev/null || true
clock_pid=''

# The user's own choice wins: asked for Wayland with no compositor there, the program ends
# instead of falling back to X11.
ulimit -c 0  # the refused start aborts
status=0
QT_QPA_PLATFORM=wayland "$program" >"$work/chosen.log" 2>&1 </dev/null || status=$?
if ((status == 0)) || xdotool search --name "^${title}\$" >/dev/null 2>&1; then
    echo "QT_QPA_PLATFORM=wayland was not kept"
    cat "$work/chosen.log"
    exit 1
fi
echo "QT_QPA_PLATFORM=wayland kept: $(grep -m 1 -i wayland "$work/chosen.log" || echo "ended with $status")"
echo "ok"
