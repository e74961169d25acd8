#!/usr/bin/env bash
# The real window while the sound server hangs: the PulseAudio server frozen (SIGSTOP) under a
# playing alarm, Stop Alarm and Play Alarm pressed while it is frozen, then the window closed while
# it is frozen again. The clock face must change every second throughout (no command string holds
# the window's thread), the alarm must be heard again once the server runs (SIGCONT), and the
# program must end promptly. Runs inside with-pulse.sh.
# Usage: x11_sound_hang.sh DESKCLOCK SOUND_WATCH
set -euo pipefail
program=$1
watch=$2
server=${DESKCLOCK_PULSE_PID:?run inside with-pulse.sh}
work=$(mktemp -d)
source "$(dirname "$0")/support/x11.sh"
cleanup() {
    kill -CONT "$server" 2>/dev/null || true
    cleanup_x11
}
trap cleanup EXIT

copy_program "$program"
organ_chord "$work/app/Organ.mid" 16

start_xvfb || fail "Xvfb did not start"
export XDG_RUNTIME_DIR=$work
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
start_openbox || fail "openbox did not start"
pactl set-default-sink nullsink
# When the sink passes from silence to sound and back, into the file $1. A recorder frozen with the
# server sees no silence, so each phase has a recorder of its own.
listen() {
    parec --raw --latency-msec=10 --format=s16le --rate=44100 --channels=2 \
        --device=nullsink.monitor 2>>"$work/parec.log" | "$watch" 300 500 >"$1" &
    helper_pids+=($!)
}
listen "$work/events"

start_clock "$work/app/deskclock"
wait_drawn

sound_since() {  # wall-clock ms: sound began at or after it
    awk -v t="$1" '$1 == "sound" && $2 >= t {found = 1} END {exit !found}' "$work/events"*
}
heard_since() { wait_until "$2" sound_since "$1"; }  # waits up to $2 s
shot() { import -window "$window" png:- 2>/dev/null | md5sum; }
# The window draws a new face every second: over $1 screenshots 1.05 s apart the face may stay
# the same across one interval (a slow tick on a busy machine), never across two running.
face_keeps_changing() {
    local before now still=0
    before=$(shot)
    for _ in $(seq "$1"); do
        sleep 1.05
        now=$(shot)
        if [[ $now == "$before" ]]; then
            ((++still < 2)) || return 1
        else
            still=0
        fi
        before=$now
    done
}

click List1.first
click Command3 # Play Alarm
heard_since 0 15 || fail "the alarm was never heard"

kill -STOP "$server"
face_keeps_changing 5 || fail "the face stood still while the sound server was frozen"
click Command4 # Stop Alarm
click Command3
face_keeps_changing 3 || fail "the face stood still after Stop and Play Alarm, server frozen"
thawed=$(now_ms)
kill -CONT "$server"
listen "$work/events.thawed"
# What the frozen server still held comes out first: the piece counts once the device has output
# again and the sink still sounds a few seconds later.
wait_until 20 grep -q 'sound output is back' "$work/clock.log" ||
    fail "no output after the server ran again"
echo "output back $(($(now_ms) - thawed)) ms after the server ran again"
sleep 4
[[ $(tail -n 1 "$work/events.thawed" | cut -d' ' -f1) == sound ]] ||
    fail "the alarm was not heard after the server ran again"

# Closing the window while the server is frozen ends the program all the same.
kill -STOP "$server"
sleep 3
closed=$(now_ms)
close_window
echo "ended $(($(now_ms) - closed)) ms after the window was closed, server frozen"
kill -CONT "$server"

# One line per change of the sound's state, not one per tick.
lines=$(grep -c '^deskclock: sound: ' "$work/clock.log" || true)
echo "the program wrote $lines state lines:"
grep '^deskclock: sound: ' "$work/clock.log" || true
((lines <= 8)) || fail "too many lines in the log"
echo "ok"
