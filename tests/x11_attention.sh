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
export XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY QT_SCALE_FACTOR DBUS_SESSION_BUS_ADDRESS
"$test_program"
