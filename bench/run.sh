#!/usr/bin/env bash
# Measures deskclock beside the programs a user would pick instead, alternating them run by run
# so that the machine's drift falls on all alike, and prints Markdown tables of medians.
# Usage: bench/run.sh BUILD   (RUNS=5 IDLE_SECONDS=60 ONSETS=10 SOAK=500,2000 by default;
# PARTS=playback, or any of desktop,memory,flips,playback,onset,holds,ticks,soak separated by
# commas, measures only those)
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
runs=${RUNS:-5}
idle_seconds=${IDLE_SECONDS:-60}
onsets=${ONSETS:-10}
soak=${SOAK:-500,2000}
parts=${PARTS:-desktop,memory,flips,playback,onset,holds,ticks,soak}
want() { [[ ,$parts, == *,$1,* ]]; }
soundfont=/usr/share/sounds/sf2/TimGM6mb.sf2

# The peers and the measuring tools come from Debian's packages, through `make bench`.
cmake --build "$build" --target bench_tools -j "$(nproc)" >/dev/null

work=$(mktemp -d)
source "$here/../tests/support/x11.sh"  # start_xvfb, find_window
pids=()
cleanup() {
    set +e
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
    return 0
}
trap cleanup EXIT

median() { sort -n | awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m}'; }
spread() { sort -n | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%s–%s", lo, hi}'; }

# The process and everything it started.
tree() {
    local pid=$1
    echo "$pid"
    for child in $(pgrep -P "$pid" || true); do tree "$child"; done
}
sum_status() {  # field of /proc/*/status, kB, over a process tree
    local total=0
    for pid in $(tree "$1"); do
        total=$((total + $(awk -v f="$2:" '$1 == f {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)))
    done
    echo "$total"
}
cpu_ticks() {  # user + system clock ticks over a process tree
    local total=0
    for pid in $(tree "$1"); do
        total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)))
    done
    echo "$total"
}
# On-CPU time of a process tree in milliseconds over some seconds, as the kernel's scheduler
# counts it (perf's task-clock): /proc's figures move in 10 ms steps, too coarse for an idle clock,
# and are used only where perf may not watch other processes.
cpu_ms_over() {
    local pid=$1 seconds=$2 counted t0 began
    t0=$(cpu_ticks "$pid")
    began=$(date +%s)
    counted=$(perf stat -x, -e task-clock -p "$(tree "$pid" | paste -sd,)" -- sleep "$seconds" 2>&1 >/dev/null |
        awk -F, '$3 ~ /^task-clock/ {print ($1 ~ /^[0-9.]+$/) ? $1 : ($1 == "<not counted>") ? 0 : ""}')
    if [[ -n $counted ]]; then echo "$counted"; return; fi
    echo "perf could not count; idle CPU from /proc in 10 ms steps" >&2
    local left=$((seconds - ($(date +%s) - began)))
    ((left > 0)) && sleep "$left"
    echo $((($(cpu_ticks "$pid") - t0) * 1000 / $(getconf CLK_TCK)))
}

declare -A program
program[deskclock]="$build/deskclock"
program[xclock]="xclock -digital -update 1"
program[qtlabel]="$build/bench/bench_qt_label"
names=(deskclock xclock qtlabel)
declare -A label
label[deskclock]=deskclock
label[xclock]="xclock -digital -update 1"
label[qtlabel]="a bare Qt 6 label with a 1 s timer"

# One run of one program under a fresh X server: start-up to MapNotify, memory at 5 s, idle CPU.
desktop_run() {
    local name=$1 out=$2
    start_xvfb >&2
    local xvfb=$xvfb_pid
    pids+=("$xvfb")
    stdbuf -oL xev -root -event substructure >"$work/xev" 2>/dev/null &
    local xev=$!
    sleep 0.3
    local start
    start=$(date +%s%N)
    (cd "$work" && exec ${program[$name]}) >/dev/null 2>&1 &
    local pid=$!
    local mapped=''
    for _ in $(seq 2000); do
        if grep -q '^MapNotify' "$work/xev"; then mapped=$(date +%s%N); break; fi
        sleep 0.002
    done
    sleep 5
    local rss hwm cpu
    rss=$(sum_status "$pid" VmRSS)
    hwm=$(sum_status "$pid" VmHWM)
    cpu=$(cpu_ms_over "$pid" "$idle_seconds")
    local helpers
    helpers=$(($(tree "$pid" | wc -l) - 1))
    kill "$pid" "$xev" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    rm -f "$work/xev"
    echo "$name $(((mapped - start) / 1000000)) $((rss / 1024)) $((hwm / 1024)) \
$(awk -v ms="$cpu" -v s="$idle_seconds" 'BEGIN {printf "%.2f", ms / 1000 * 3600 / s}') $helpers" >>"$out"
}

# The piece that playback, the alarms and the soak play.
"$build/bench/bench_play" --write "$work/piece.mid"

if want desktop; then
echo "Desktop runs: $runs × ${names[*]}, idle CPU over $idle_seconds s" >&2
for run in $(seq "$runs"); do
    for name in "${names[@]}"; do desktop_run "$name" "$work/desktop"; done
    echo "  run $run done" >&2
done

col() { awk -v n="$1" -v c="$2" '$1 == n {print $c}' "$work/desktop"; }
echo
echo "| program | start-up to MapNotify (ms) | RSS at 5 s (MB) | peak RSS (MB) | idle CPU per hour (CPU-s) | processes started |"
echo "|---|---|---|---|---|---|"
for name in "${names[@]}"; do
    printf '| %s | %s (%s) | %s (%s) | %s | %s (%s) | %s |\n' "${label[$name]}" \
        "$(col "$name" 2 | median)" "$(col "$name" 2 | spread)" \
        "$(col "$name" 3 | median)" "$(col "$name" 3 | spread)" \
        "$(col "$name" 4 | median)" \
        "$(col "$name" 5 | median)" "$(col "$name" 5 | spread)" \
        "$(col "$name" 6 | median)"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}'; }
echo
echo "deskclock / xclock: start-up $(ratio "$(col deskclock 2 | median)" "$(col xclock 2 | median)") \
(goal: about 2.5 or less, and faster than the bare Qt label: \
$(ratio "$(col deskclock 2 | median)" "$(col qtlabel 2 | median)") of its), \
idle CPU $(ratio "$(col deskclock 5 | median)" "$(col xclock 5 | median)")"

fi
# The program's memory from outside at four moments, with a bare Qt label beside it, and Play
# Alarm's onset from cold and warm: clicks on the real window under Xvfb, sound through a private
# PulseAudio null sink.
if want memory; then
echo "Memory runs: $runs × (30 s idle, a countdown, an alarm, 90 s after it); Play Alarm onsets: \
$onsets" >&2
bash "$here/../tests/with-pulse.sh" bash "$here/memory.sh" memory "$build" "$work/memory-run" \
    "$work/piece.mid" "$runs" >"$work/memory"
bash "$here/../tests/with-pulse.sh" bash "$here/memory.sh" onsets "$build" "$work/onset-run" \
    "$work/piece.mid" "$onsets" >"$work/onsets"
state_col() { awk -v s="$1" -v c="$2" '$1 == s {printf "%.1f\n", $c / 1024}' "$work/memory"; }
mapped() {
    awk -v s="$1" '$1 == s {n++; if ($5 > 0) m++} END {
        print (m == 0) ? "no" : (m == n) ? "yes" : m " of " n " runs"}' "$work/memory"
}
threads() { awk -v s="$1" '$1 == s {print $4}' "$work/memory" | median; }
declare -A moment=([idle]="idle, 30 s after start" [countdown]="a countdown running"
    [alarm]="an alarm playing" [after]="90 s after Stop Alarm")
echo
echo "| deskclock | RSS (MB) | PSS (MB) | private (MB) | threads | FluidSynth mapped |"
echo "|---|---|---|---|---|---|"
for state in idle countdown alarm after; do
    printf '| %s | %s (%s) | %s (%s) | %s | %s | %s |\n' "${moment[$state]}" \
        "$(state_col "$state" 2 | median)" "$(state_col "$state" 2 | spread)" \
        "$(state_col "$state" 3 | median)" "$(state_col "$state" 3 | spread)" \
        "$(state_col "$state" 6 | median)" "$(threads "$state")" "$(mapped "$state")"
done
idle_rss=$(state_col idle 2 | median)
after_rss=$(state_col after 2 | median)
echo
echo "Goals: idle RSS $idle_rss MB (≤ 36), PSS $(state_col idle 3 | median) MB (≤ 20), \
FluidSynth mapped when idle: $(mapped idle) (goal no); 90 s after Stop Alarm \
$(awk -v a="$after_rss" -v i="$idle_rss" 'BEGIN {printf "%+.1f", a - i}') MB from idle (within 4)"
cold=$(awk '$1 == "cold" {print $2}' "$work/onsets")
warm=$(awk '$1 == "warm" {print $2}' "$work/onsets")
again=$(awk '$1 == "again" {print $2}' "$work/onsets")
echo
echo "Play Alarm to the first sound at the sink ($onsets runs, each in a program just started): \
cold median $(median <<<"$cold") ms, spread $(spread <<<"$cold") ms (goal ≤ 150); warm (3 s \
after Stop Alarm) median $(median <<<"$warm") ms, spread $(spread <<<"$warm") ms; again (as \
soon as the sink is silent after Stop Alarm) median $(median <<<"$again") ms, spread \
$(spread <<<"$again") ms; cold in order: $(echo $cold)"

fi
# How long after the true second the clock face changes: the window's pixels read every 2 ms for
# a minute, each change timed against the wall clock (an upper bound, late by up to one read), and
# the same less the time the clock and the X server waited for a CPU (a busy machine's share).
if want flips; then
flip_delays() {
    start_xvfb >&2
    local xvfb=$xvfb_pid
    pids+=("$xvfb")
    (cd "$work" && exec "$build/deskclock") >/dev/null 2>&1 &
    local pid=$!
    pids+=("$pid")
    local window
    window=$(find_window)
    "$build/tests/face_watch" "$window" 60 2 "$pid" "$xvfb" 2>/dev/null
    kill "$pid" "$xvfb" 2>/dev/null
    wait "$pid" "$xvfb" 2>/dev/null || true
}
echo "Clock face changes: 60" >&2
flip_delays >"$work/flips"
seen=$(awk '{print $3}' "$work/flips")
own=$(awk '{d = $3 - $5; print (d < 0) ? 0 : d}' "$work/flips")
echo
echo "Clock face change after the true second (60 changes, polled every 2 ms): median \
$(median <<<"$seen") ms, maximum $(sort -g <<<"$seen" | tail -n 1) ms; less the wait for a CPU: \
median $(median <<<"$own") ms, maximum $(sort -g <<<"$own" | tail -n 1) ms"

fi
if want playback; then
# Playback of the same 30 s piece with the same SoundFont through a private PulseAudio null sink.
cat >"$work/timidity.cfg" <<CFG
soundfont $soundfont
CFG
cat >"$work/playback.sh" <<SH
#!/usr/bin/env bash
set -eu
measure() {
    local name=\$1; shift
    /usr/bin/time -f "\$name %U %S %M" -a -o "$work/playback" "\$@" >/dev/null 2>&1
}
for run in \$(seq $runs); do
    measure deskclock "$build/bench/bench_play" "$soundfont" "$work/piece.mid"
    measure timidity timidity -c "$work/timidity.cfg" -Os "$work/piece.mid"
    measure fluidsynth-1024 fluidsynth -a pulseaudio -z 1024 -ni -q "$soundfont" "$work/piece.mid"
    measure fluidsynth fluidsynth -a pulseaudio -ni -q "$soundfont" "$work/piece.mid"
done
SH
echo "Playback runs: $runs × 4 players" >&2
bash "$here/../tests/with-pulse.sh" bash "$work/playback.sh"
echo
echo "| player | CPU seconds | peak memory (MB) |"
echo "|---|---|---|"
for name in deskclock timidity fluidsynth-1024 fluidsynth; do
    cpu=$(awk -v n="$name" '$1 == n {print $2 + $3}' "$work/playback")
    mem=$(awk -v n="$name" '$1 == n {printf "%.1f\n", $4 / 1024}' "$work/playback")
    printf '| %s | %s (%s) | %s |\n' "$name" "$(median <<<"$cpu")" "$(spread <<<"$cpu")" "$(median <<<"$mem")"
done

fi
if want onset; then
# Alarm onset: from the tick that expires the countdown to the first sound at the sink.
mkdir "$work/alarm"
cp "$work/piece.mid" "$work/alarm/Piece.mid"
cat >"$work/onset.sh" <<SH
#!/usr/bin/env bash
set -eu
pactl set-default-sink nullsink
pacat --playback --raw --format=s16le --rate=44100 --channels=2 </dev/zero & keep=\$!
parec --raw --latency-msec=10 --format=s16le --rate=44100 --channels=2 --device=nullsink.monitor \
    2>/dev/null | "$build/tests/sound_watch" 300 300 >"$work/sound-events" & watch=\$!
# A fresh null sink and recorder take about two seconds to settle; earlier sounds arrive late.
sleep 3
"$build/bench/bench_onset" "$work/alarm/Piece.mid" $onsets >"$work/ticks"
kill \$keep \$watch 2>/dev/null || true
SH
echo "Alarm onsets: $onsets" >&2
bash "$here/../tests/with-pulse.sh" bash "$work/onset.sh"
onset_ms=$(awk 'NR == FNR {sound[NR] = $2; n = NR; next}
    {for (i = 1; i <= n; ++i) if (sound[i] >= $2) {print sound[i] - $2; break}}' \
    <(awk '$1 == "sound"' "$work/sound-events") "$work/ticks")
echo
echo "Alarm onset, expiring tick to first sound at the sink ($onsets runs): median $(median <<<"$onset_ms") ms, \
spread $(spread <<<"$onset_ms") ms; in order: $(echo $onset_ms)"

fi
if want holds; then
# How long a command string holds the window's thread while the sound server is frozen, missing or
# fed a large file: the program's own device, loaded from its sound module.
echo "Command-string holds: $runs runs" >&2
echo
bash "$here/../tests/with-pulse.sh" "$build/bench/bench_mci_hold" "$build" "$runs" 2>/dev/null
fi
if want ticks; then
# Instructions per tick of the window's one-second tick (deterministic): the difference between
# two run lengths, so that start-up's first tick (fonts loaded) is left out.
count_ticks() {
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
        --toggle-collect='tickAndRepaint*' "$build/bench/bench_tick" "$1" >/dev/null 2>&1
    awk '/^summary:/ {print $2}' "$work/callgrind.out"
}
short=$(count_ticks 50)
long=$(count_ticks 150)
echo
echo "Instructions per tick, Timer1_Timer and the repaint it causes (callgrind, offscreen): $(((long - short) / 100))"
fi
if want soak; then
# The soak: countdowns that run out and alarms played and stopped by hand, on the program's own
# device through the null sink, with memory after every hundred cycles.
mkdir "$work/soak"
cp "$work/piece.mid" "$work/soak/Piece.mid"
# A stream of 20 ms latency keeps the null sink rendering in small blocks, as a desktop's sink
# with other sound does: alone, the sink works in blocks as long as the program's stream buffer
# (1.5 s), and each stop then waits for it.
cat >"$work/soak.sh" <<SH
#!/usr/bin/env bash
set -eu
pacat --latency-msec=20 --playback --raw --format=s16le --rate=44100 --channels=2 </dev/zero & keep=\$!
sleep 1
"$build/bench/bench_soak" "$work/soak" "${soak%,*}" "${soak#*,}"
kill \$keep
SH
echo "Soak: ${soak%,*} countdowns, ${soak#*,} Play/Stop pairs" >&2
echo
bash "$here/../tests/with-pulse.sh" bash "$work/soak.sh" | tee "$work/soak.out" |
    grep -v '^growth\|^sounding'
echo
awk '$1 == "growth" {printf "Growth over %s cycles 100–%s: RSS %+d KiB, heap %+d KiB (goal < 1024 KiB)\n",
    $2, $3, $4, $5}
    $1 == "sounding" {printf "%s: the device sounds %s ms (median) after the button or the tick, at most %s ms\n",
    $2, $3, $4}' "$work/soak.out"
fi
if want preload; then
echo
echo "The SoundFont's load, with the machine's default SoundFont:"
for mode in dynamic all; do "$build/bench/bench_preload" "$mode" "$work/piece.mid"; done
fi
