#!/usr/bin/env bash
# The real program under Xvfb, against the private PulseAudio server it is run under
# (tests/with-pulse.sh), driven by clicks on its controls:
#   memory RUNS: resident, proportional and private memory, threads and whether any FluidSynth
#     library is mapped, at four moments of one run: idle (30 s after start), a countdown running,
#     an alarm playing, and 90 s after Stop Alarm. A bare Qt label runs beside the program, as one
#     other Qt program on a desktop does, so that Qt's libraries are shared as they are there; what
#     else the machine runs may share more. Prints "STATE RSS PSS THREADS FLUID-MAPPINGS USS" (KiB).
#   onsets RUNS: Play Alarm pressed in a program just started, nothing loaded (cold), pressed
#     again 3 s after Stop Alarm (warm), and once more as soon as the sink is silent after Stop
#     Alarm (again), to the first sound at the sink. Prints "cold MS", "warm MS" and "again MS".
# Usage: memory.sh memory|onsets BUILD WORK PIECE.mid RUNS
set -euo pipefail
mode=$1 build=$2 work=$3 piece=$4 runs=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/support/x11.sh"
trap cleanup_x11 EXIT

# The program with the piece as its only alarm, and no user's alarms.
mkdir -p "$work/app" "$work/data"
cp "$build/deskclock" "$build/deskclock-sound.so" "$work/app/"
cp "$piece" "$work/app/Piece.mid"
export XDG_DATA_HOME=$work/data QT_LOGGING_RULES=deskclock.sound.debug=true

# A silent stream keeps the null sink running, so the first sound isn't held back by an idle sink;
# the watcher prints when the sink passes from silence to sound.
pactl set-default-sink nullsink
pacat --playback --raw --format=s16le --rate=44100 --channels=2 </dev/zero &
helper_pids+=($!)
parec --raw --latency-msec=10 --format=s16le --rate=44100 --channels=2 --device=nullsink.monitor \
    2>/dev/null | "$build/tests/sound_watch" 300 300 >"$work/events" &
helper_pids+=($!)
sleep 3 # a fresh sink and recorder settle

# RSS and PSS in KiB, the threads, and the lines of the memory map that name FluidSynth. With
# SMAPS_DIR set, the memory map and the threads' names at each moment are kept there.
footprint() {
    if [[ -n ${SMAPS_DIR:-} ]]; then
        cp "/proc/$clock_pid/smaps" "$SMAPS_DIR/$1.smaps"
        cat /proc/"$clock_pid"/task/*/comm >"$SMAPS_DIR/$1.threads"
    fi
    echo "$1 $(awk '$1 == "VmRSS:" {print $2}' "/proc/$clock_pid/status")" \
        "$(awk '$1 == "Pss:" {print $2}' "/proc/$clock_pid/smaps_rollup")" \
        "$(awk '$1 == "Threads:" {print $2}' "/proc/$clock_pid/status")" \
        "$(grep -c fluidsynth "/proc/$clock_pid/maps" || true)" \
        "$(awk '$1 ~ /^Private_(Clean|Dirty):$/ {kib += $2} END {print kib}' \
            "/proc/$clock_pid/smaps_rollup")"
}
# The first sound at the sink at or after a time (ms), waited for up to 10 s.
sound_after() {
    local heard
    for _ in $(seq 1000); do
        heard=$(awk -v t="$1" '$1 == "sound" && $2 >= t {print $2; exit}' "$work/events")
        [[ -n $heard ]] && break
        sleep 0.01
    done
    echo "$heard"
}
# Play Alarm, pressed with the pointer already on it; prints the milliseconds to the first sound.
play_alarm_onset() {
    hover Command3
    local pressed heard
    pressed=$(now_ms)
    xdotool click 1
    heard=$(sound_after "$pressed")
    [[ -n $heard ]] || fail "Play Alarm was never heard"
    echo $((heard - pressed))
}
# Waits until the sink has been silent for a while after Stop Alarm.
wait_silent() {
    for _ in $(seq 500); do
        [[ $(tail -n 1 "$work/events" | cut -d' ' -f1) == silence ]] && return 0
        sleep 0.01
    done
    fail "the alarm did not stop"
}
start() {
    start_xvfb >/dev/null
    start_clock "$work/app/deskclock"
    wait_drawn
}
stop() {
    kill "$clock_pid" "$xvfb_pid" 2>/dev/null || true
    wait "$clock_pid" "$xvfb_pid" 2>/dev/null || true
    clock_pid='' xvfb_pid=''
}

memory_run() {
    local started=$SECONDS
    start
    "$build/bench/bench_qt_label" >/dev/null 2>&1 &
    helper_pids+=($!)
    (((SECONDS - started) < 30)) && sleep $((30 - (SECONDS - started)))
    footprint idle
    click HScroll1.right # a minute
    click List1.first    # the alarm
    click Command1       # Start Timer
    wait_synthesizer
    sleep 5
    footprint countdown
    click Command2 # Stop Timer
    play_alarm_onset >/dev/null
    sleep 5
    footprint alarm
    click Command4 # Stop Alarm
    sleep 90
    grep -q 'synthesizer released' "$work/clock.log" || echo "no release logged" >&2
    footprint after
    { kill "${helper_pids[-1]}" && wait "${helper_pids[-1]}"; } 2>/dev/null || true
    unset 'helper_pids[-1]'
    stop
}

onset_run() {
    start
    sleep 2 # the window's start-up work is over
    click List1.first
    echo "cold $(play_alarm_onset)"
    sleep 2
    click Command4
    wait_silent
    sleep 3
    echo "warm $(play_alarm_onset)"
    sleep 2
    click Command4
    wait_silent
    echo "again $(play_alarm_onset)"
    click Command4
    stop
}

for run in $(seq "$runs"); do
    case $mode in
    memory) memory_run ;;
    onsets) onset_run ;;
    esac
done
