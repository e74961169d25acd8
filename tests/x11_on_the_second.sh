#!/usr/bin/env bash
# The real program's clock face changes just after each true second of the wall clock, whenever
# it was started: three starts, the time of day read from the X server's pixels every 2 ms.
# Usage: x11_on_the_second.sh DESKCLOCK FACE_WATCH
#
# Each change is bracketed by two reads of the pixels: it happened after the read before and by
# the read that saw it. From the earlier bound the test takes away the time the clock and the X
# server waited for a CPU since the second (the kernel's run-queue count): what is left is the
# program's own delay. A start passes when its median change is within 10 ms of the second; of
# all changes at most one in three may fall outside 0 to 30 ms after it. A busy machine also slows
# a program that is running: on a 2-core virtual machine shared with six builds, a tick's usual
# millisecond of work now and then took 20 to 30 ms of CPU, and about one change in forty came 50
# to 120 ms late, several in a row at times, with nothing queued to show for it; with two
# compilers beside it, one in four came 30 to 60 ms late. A clock whose
# ticks keep the phase of its start-up changes a fixed 0 to 1000 ms after the second and fails.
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

# One start: the program's changes go to $work/flips-START, and its median to `median`. The
# first two changes are not counted: the first paints of a freshly started program wait for its
# code and fonts to be read from disk.
watch_start() {
    local start=$1
    start_clock "$program"
    "$watch" "$window" $((flips + 2)) 2 "$clock_pid" "$xvfb_pid" >"$work/watched" \
        2>"$work/watch.log" || { cat "$work/watch.log"; exit 1; }
    kill "$clock_pid" && wait "$clock_pid" 2>/dev/null || true
    clock_pid=''
    tail -n +3 "$work/watched" >"$work/flips-$start"
    # flip <wall ms> <ms after the second, at most> <ms between the two reads> <ms queued>
    awk -v s="$start" '{d = $3 - $4 - $5; if (d < 0) d = 0; $6 = d;
        printf "start %d: %.1f to %.1f ms after the second, %.1f ms queued: %.1f ms its own\n",
            s, $3 - $4, $3, $5, d}' "$work/flips-$start"
    seen=$(wc -l <"$work/flips-$start")
    ((seen == flips)) || { echo "start $start: $seen of $flips changes seen"; exit 1; }
    median=$(awk '{d = $3 - $4 - $5; print (d < 0) ? 0 : d}' "$work/flips-$start" | sort -g |
        awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
    echo "start $start: median $median ms after the second"
}

# A start whose median is late is started once more: a clock that keeps the phase of its start
# passes one start in a hundred, and two tries of each of three starts about one run in 100,000.
for start in $(seq "$starts"); do
    watch_start "$start"
    if ! awk -v m="$median" 'BEGIN {exit !(m <= 10)}'; then
        echo "start $start: median too late; once more"
        watch_start "$start"
        awk -v m="$median" 'BEGIN {exit !(m <= 10)}' || { echo "start $start: median too late"; exit 1; }
    fi
done

cat "$work"/flips-* >"$work/all"
outside=$(awk '$3 - $4 - $5 > 30 || $3 < 0' "$work/all" | wc -l)
total=$(wc -l <"$work/all")
echo "changes outside 0 to 30 ms after the second: $outside of $total"
((outside * 3 <= total)) || { echo "too many late or early changes"; exit 1; }
echo "ok"
