#!/usr/bin/env bash
# The real program where no sound output can be had: no sound server answers and the machine has
# no sound card. Play Alarm is pressed and the program left to try for 30 s: its standard error
# holds at most two lines, each saying what the alarm does. Started again with the debug rules on,
# it tells what the audio drivers said.
# Usage: x11_no_sound_output.sh DESKCLOCK
set -euo pipefail
program=$1
work=$(mktemp -d)
source "$(dirname "$0")/support/x11.sh"
trap cleanup_x11 EXIT

copy_program "$program"
organ_chord "$work/app/Organ.mid" 4
start_xvfb || fail "Xvfb did not start"
start_openbox || fail "openbox did not start"
export XDG_RUNTIME_DIR=$work PULSE_SERVER=unix:$work/no-sound-server
# A session without a bus: nothing tries to start one (libdbus's X11 autolaunch).
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_LOGGING_RULES

# Plays the alarm and waits until the program has said that no output can be had.
play_without_output() {
    wait_drawn
    click List1.first
    click Command3
    wait_until 10 grep -q 'no sound output' "$work/clock.log" ||
        fail "the program never said that it has no sound output"
}

started=$(now_ms)
start_clock "$work/app/deskclock"
play_without_output
# The attempts come 1, 2, 4, 8 and 16 s apart: over 30 s the program tries five times.
sleep $((30 - ($(now_ms) - started) / 1000))
echo "standard error over the first 30 s:"
cat "$work/clock.log"
lines=$(wc -l <"$work/clock.log")
((lines <= 2)) || fail "$lines lines on standard error"
stop_x11

start_xvfb || fail "Xvfb did not start"
start_openbox || fail "openbox did not start"
start_clock env QT_LOGGING_RULES='deskclock.*.debug=true' "$work/app/deskclock"
play_without_output
echo "with the debug rules on:"
grep '^deskclock: debug: ' "$work/clock.log" | head -n 20
grep -q '^deskclock: debug: sound: fluidsynth .*pulse' "$work/clock.log" ||
    fail "the drivers' messages did not show with the debug rules on"
echo "ok"
