#!/usr/bin/env bash
# The real program's clock face changes just after each true second of the wall clock, whenever
# it was started: three starts, the time of day read from the X server's pixels every 2 ms.
# Usage: x11_on_the_second.sh DESKCLOCK FACE_WATCH
#
# Each change is bracketed by two reads of the pixels: it happened after the read before and by
# the read that saw it. A start passes when the median change is within 10 ms of the second; of
# all changes at most one in twenty may fall surely outside 0 to 30 ms after the second, so that a
# busy machine stalling the program or the watcher now and then fails nothing. A clock whose ticks
# keep the phase of its start-up changes a fixed 0 to 1000 ms after the second and fails.
set -euo pipefail
program=$1
watch=$2
starts=3
flips=10
work=$(mktemp -d)
source "$(dirname "$0")/support/x11.sh"
trap cleanup_x11 EXIT

start_xvfb
export XDG_RUNTIME_DIR=$work
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

for start in $(seq "$starts"); do
    "$program" >"$work/clock.log" 2>&1 &
    clock_pid=$!
    window=$(find_window)
    [[ -n $window ]] || { echo "no window"; cat "$work/clock.log"; exit 1; }
    "$watch" "$window" "$flips" >"$work/flips-$start" 2>"$work/watch.log" ||
        { cat "$work/watch.log"; exit 1; }
    kill "$clock_pid" && wait "$clock_pid" 2>/dev/null || true
    clock_pid=''
    # flip <wall ms> <ms after the second, at most> <ms between the two reads>
    awk -v s="$start" '{printf "start %d: %.1f to %.1f ms after the second\n", s, $3 - $4, $3}' \
        "$work/flips-$start"
    seen=$(wc -l <"$work/flips-$start")
    ((seen == flips)) || { echo "start $start: $seen of $flips changes seen"; exit 1; }
    median=$(awk '{print $3 - $4}' "$work/flips-$start" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
    echo "start $start: median at least $median ms after the second"
    awk -v m="$median" 'BEGIN {exit !(m <= 10)}' || { echo "start $start: median too late"; exit 1; }
done

cat "$work"/flips-* >"$work/all"
outside=$(awk '$3 - $4 > 30 || $3 < 0' "$work/all" | wc -l)
total=$(wc -l <"$work/all")
echo "changes surely outside 0 to 30 ms after the second: $outside of $total"
((outside * 20 <= total)) || { echo "too many late or early changes"; exit 1; }
echo "ok"
