#!/usr/bin/env bash
# The program as a user runs it: under a window manager, with alarms beside a copy of it, a
# one-minute countdown ends in an alarm that the sound server plays; Stop Alarm silences it;
# closing the window ends the program. Runs inside with-pulse.sh (PULSE_SERVER is set).
# Usage: e2e_countdown.sh DESKCLOCK SOUND_WATCH
set -euo pipefail
program=$1
watch=$2
work=$(mktemp -d)
source "$(dirname "$0")/support/x11.sh"
trap cleanup_x11 EXIT

# The program and its sound module, without the shipped alarms.
copy_program "$program"
organ_chord "$work/app/Organ Chord.mid" 4

start_xvfb || fail "Xvfb did not start"
export XDG_RUNTIME_DIR=$work
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
start_openbox || fail "openbox did not start"

# A silent stream keeps the null sink running, so the first sound isn't held back by an idle sink.
pactl set-default-sink nullsink
pacat --playback --raw --format=s16le --rate=44100 --channels=2 </dev/zero &
helper_pids+=($!)

start_clock "$work/app/deskclock"
sleep 1

# The slider's right arrow (one minute), the first alarm of the list, then Start Timer.
click 570 29
click 640 24
pressed=$(now_ms)
click 534 115

# When the sink passes from silence to sound and back, as the sink's monitor hears it.
parec --raw --latency-msec=10 --format=s16le --rate=44100 --channels=2 --device=nullsink.monitor \
    2>>"$work/parec.log" |
    "$watch" 300 500 >"$work/events" &
helper_pids+=($!)

sleep 62
onset=$(awk '$1 == "sound" {print $2; exit}' "$work/events")
[[ -n $onset ]] || fail "the alarm was never heard"
echo "first sound $((onset - pressed - 60000)) ms after the nominal end (press + 60 s)"
# The end second is the press rounded to a whole second plus 60, and the alarm comes on the first
# tick within the last second before it: from 1.5 s early to on time, plus the sound's way.
((onset - pressed >= 58400)) || fail "the alarm came early"
((onset - pressed <= 60500)) || fail "the alarm came late"

stopped=$(now_ms)
click 646 151  # Stop Alarm
sleep 2
read -r state since < <(tail -n 1 "$work/events")
[[ $state == silence ]] || fail "still playing after Stop Alarm"
((since <= stopped + 500)) || fail "still playing $((since - stopped)) ms after Stop Alarm"
echo "silent since $((since - stopped)) ms after Stop Alarm"

# Closing the window ends the program.
close_window
echo "ok"
