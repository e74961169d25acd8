#!/usr/bin/env bash
# In a Wayland session the program opens its window through XWayland, where it can stay on top;
# a platform the user chose is kept. Xvfb stands in for XWayland; no compositor is needed.
# Usage: x11_wayland.sh DESKCLOCK
set -euo pipefail
program=$1
title='Date - Time - Timer 4-18-2002 RZK'
work=$(mktemp -d)
xvfb_pid='' clock_pid=''
cleanup() {
    set +e
    for pid in $clock_pid $xvfb_pid; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
    rm -rf "$work"
    return 0
}
trap cleanup EXIT

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 -u "$fd" display || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$display"
export XDG_RUNTIME_DIR=$work XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-deskclock-test
unset QT_QPA_PLATFORM

"$program" >"$work/clock.log" 2>&1 &
clock_pid=$!
window=''
for _ in $(seq 500); do
    window=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1) || true
    [[ -n $window ]] && break
    sleep 0.02
done
[[ -n $window ]] || { echo "no window on the X server"; cat "$work/clock.log"; exit 1; }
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
