#!/usr/bin/env bash
# Runs the urgency-hint test (a QtTest on Qt's xcb platform) on a fresh X server under openbox.
# Usage: x11_attention.sh TST_ATTENTION
set -euo pipefail
test_program=$1
work=$(mktemp -d)
source "$(dirname "$0")/support/x11.sh"
trap cleanup_x11 EXIT

start_xvfb
start_openbox
# A session without a bus: nothing tries to start one (libdbus's X11 autolaunch).
export XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
unset WAYLAND_DISPLAY QT_SCALE_FACTOR
"$test_program"
