#!/usr/bin/env bash
# A refusal on a real desktop (openbox, 1024x768): its message box opens above the clock, which
# is kept above other windows, wholly on the screen (also by a clock partly off it) and centred
# on the clock; while it waits the clock face goes on every second and a playing alarm goes on
# to the next piece, as the sound server hears it. Runs inside with-pulse.sh (PULSE_SERVER is set).
# Usage: desktop_refusals.sh DESKCLOCK SOUND_WATCH
set -euo pipefail
program=$1
watch=$2
work=$(mktemp -d)
source "$(dirname "$0")/support/x11.sh"
source "$(dirname "$0")/support/desktop.sh"
trap cleanup_x11 EXIT

copy_program "$program"
desktop_alarm "$work/app/First Note.mid" '\x3c'
desktop_alarm "$work/app/Second Note.mid" '\x43'

# A silent stream keeps the null sink running, so no sound is held back by an idle sink; the
# watcher prints when the sink passes between silence and sound.
pactl set-default-sink nullsink
pacat --playback --raw --format=s16le --rate=44100 --channels=2 </dev/zero &
helper_pids+=($!)
parec --raw --latency-msec=10 --format=s16le --rate=44100 --channels=2 --device=nullsink.monitor \
    2>"$work/parec.log" | "$watch" 300 400 >"$work/sound" &
helper_pids+=($!)

desktop_start
wait_drawn

# The first alarm of the list, Play Alarm, then Start Timer with the slider at 0.
click List1.first
click Command3
click Command1
box=$(wait_for_box)
[[ -n $box ]] || fail "no message box"
shown=$(($(date +%s%N) / 1000000))

# Above the clock in the window manager's stacking order.
box_place=$(stacking_place "$box")
clock_place=$(stacking_place "$window")
echo "stacking: clock $clock_place, box $box_place"
((box_place > clock_place)) || fail "the box is stacked below the clock"

# Wholly on the screen, frame included, and centred on the clock.
read -r bx by bw bh < <(outer_geometry "$box")
read -r fx fy fw fh < <(outer_geometry "$window")
echo "box ${bw}x${bh} at ${bx},${by} on the clock's ${fw}x${fh} at ${fx},${fy}, frames included"
((bx >= 0 && by >= 0 && bx + bw <= 1024 && by + bh <= 768)) || fail "the box is not on the screen"
dx=$(((2 * bx + bw) - (2 * fx + fw)))
dy=$(((2 * by + bh) - (2 * fy + fh)))
echo "box centre from the clock's centre: $((dx / 2)), $((dy / 2))"
((dx * dx <= 256 && dy * dy <= 256)) || fail "the box is not centred on the clock"

# The user moves the box off the face; the face (Picture3) goes on to the next second, twice.
read -r bx by _ < <(geometry "$box")
xdotool windowmove "$box" 380 560
moved "$box" "$bx" "$by"
face_ticks 2 || fail "the clock face stood still while the box waited"
echo "the face changed $face_changes times while the box waits"

# Each piece is a short note: a piece that starts while the box waits is the alarm going on to
# the next one. Two of them, so it goes on and on.
onsets_since_shown() { awk -v t="$shown" '$1 == "sound" && $2 > t' "$work/sound" | wc -l; }
two_pieces_begun() { (($(onsets_since_shown) >= 2)); }
wait_until 15 two_pieces_begun || true
echo "pieces begun while the box waits: $(onsets_since_shown)"
(($(onsets_since_shown) >= 2)) || fail "the alarm did not go on to the next piece while the box waited"
[[ -n $(box_window) ]] || fail "the box closed by itself"

# OK closes the box; the clock goes on.
xdotool windowactivate --sync "$box" key Return
wait_no_box

# With the clock pushed partly off the screen's corner, the box still opens wholly on it.
read -r fx fy _ < <(geometry "$window")
xdotool windowmove "$window" -300 600
moved "$window" "$fx" "$fy"
click Command1
box=$(wait_for_box)
[[ -n $box ]] || fail "no message box"
read -r bx by bw bh < <(outer_geometry "$box")
read -r fx fy fw fh < <(outer_geometry "$window")
echo "box ${bw}x${bh} at ${bx},${by} by the clock's ${fw}x${fh} at ${fx},${fy}"
((bx >= 0 && by >= 0 && bx + bw <= 1024 && by + bh <= 768)) || fail "the box is not on the screen"
xdotool windowactivate --sync "$box" key Return
wait_no_box
kill -0 "$clock_pid" 2>/dev/null || fail "the clock ended"
echo "ok"
