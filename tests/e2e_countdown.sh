#!/usr/bin/env bash
# The program as a user runs it, for one real minute: a copy beside its alarms, under a window
# manager (openbox), with a sound server (PulseAudio, null sink) and a notification daemon (dunst)
# on a private session bus. A second start from the command line hands a one-minute countdown
# with the second alarm to the running clock and ends (a bad one changes nothing); the countdown
# ends in that alarm, heard on the sink on time, and in one "1 min is up" notification that names
# it; Stop Alarm silences the alarm and takes the notification back; closing the window ends the
# program. Runs inside with-dbus.sh and with-pulse.sh.
# Usage: e2e_countdown.sh DESKCLOCK SOUND_WATCH [SCREENSHOT.png]
set -euo pipefail
program=$1
watch=$2
screenshot=${3:-}
work=$(mktemp -d)
source "$(dirname "$0")/support/x11.sh"
trap cleanup_x11 EXIT
: "${PULSE_SERVER:?run inside with-pulse.sh}" "${DBUS_SESSION_BUS_ADDRESS:?run inside with-dbus.sh}"
if ! command -v dunst >/dev/null; then
    echo "dunst is not installed (scripts/setup.sh installs it)"
    exit 77
fi

# The program and its sound module with two alarms, each an organ chord, heard from its first
# moment and still sounding when Stop Alarm is pressed; the countdown asks for the second.
copy_program "$program"
organ_chord "$work/app/Morning.mid" 16
organ_chord "$work/app/Wake Up.mid" 16

start_xvfb 1024x768x24
export XDG_RUNTIME_DIR=$work
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR
start_openbox

# The notification daemon, and a log of every call to it.
cat >"$work/dunstrc" <<'CONF'
[global]
    font = DejaVu Sans 10
    origin = top-right
    offset = 10x10
    icon_path = /usr/share/icons/hicolor/48x48/apps
CONF
dunst -config "$work/dunstrc" >"$work/dunst.log" 2>&1 &
helper_pids+=($!)
dunst_answers() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null |
        grep -q 'boolean true'
}
wait_until 10 dunst_answers || fail "dunst did not take its name on the bus"
dbus-monitor --session "interface='org.freedesktop.Notifications'" >"$work/monitor.log" 2>&1 &
helper_pids+=($!)
calls() { grep -c "member=$1\$" "$work/monitor.log" || true; }
# Asks dunst for its name until the monitor shows the call (up to 5 s): everything the bus passed
# on before that call is in the log.
asked_and_seen() {
    dbus-send --session --print-reply --dest=org.freedesktop.Notifications \
        /org/freedesktop/Notifications org.freedesktop.Notifications.GetServerInformation \
        >/dev/null
    (($(calls GetServerInformation) > before))
}
mark() {
    local before
    before=$(calls GetServerInformation)
    wait_until 5 asked_and_seen || fail "the monitor does not show the calls to the notification daemon"
}
mark  # the monitor listens
# Everything the program has sent on the bus is in the log: its connection (the sender of its
# Notify) answers a Ping after what it sent before, and the bus passes each connection's messages
# on in order.
sent_all() {
    local program_bus
    program_bus=$(awk '/member=Notify$/ {for (i = 1; i <= NF; i++) if ($i ~ /^sender=/) {
        print substr($i, 8); exit}}' "$work/monitor.log")
    dbus-send --session --print-reply --dest="$program_bus" / org.freedesktop.DBus.Peer.Ping \
        >/dev/null || fail "the program's connection did not answer"
    mark
}

# A silent stream keeps the null sink running, so the first sound isn't held back by an idle sink;
# the watcher prints when the sink passes from silence to sound and back.
pactl set-default-sink nullsink
pacat --playback --raw --format=s16le --rate=44100 --channels=2 </dev/zero &
helper_pids+=($!)
parec --raw --latency-msec=10 --format=s16le --rate=44100 --channels=2 --device=nullsink.monitor \
    2>>"$work/parec.log" | "$watch" 300 500 >"$work/events" &
helper_pids+=($!)
onset() { awk '$1 == "sound" {print $2; exit}' "$work/events"; }
sink_state() { tail -n 1 "$work/events" | cut -d' ' -f1; }

start_clock "$work/app/deskclock"
wait_drawn

# A start that asks for an alarm the list doesn't have: one line, exit 2, and the countdown's
# column stays as it was over two ticks of the face.
column() { import -window "$window" -crop "$(region Frame1)" +repage rgb:- 2>/dev/null | md5sum; }
two_ticks() { face_ticks 2 || fail "the clock face stood still"; }
before=$(column)
status=0
"$work/app/deskclock" --countdown 1 --alarm "No Such Alarm" >"$work/refused.log" 2>&1 || status=$?
((status == 2)) || fail "a start with an unknown alarm ended with $status: $(cat "$work/refused.log")"
(($(wc -l <"$work/refused.log") == 1)) || fail "not one line: $(cat "$work/refused.log")"
echo "refused: $(cat "$work/refused.log")"
two_ticks
[[ $(column) == "$before" ]] || fail "the refused start changed the countdown"

# The countdown from a second start, which hands it over and ends.
pressed=$(now_ms)
"$work/app/deskclock" --countdown 1 --alarm "Wake Up" >"$work/second.log" 2>&1 ||
    fail "the second start failed: $(cat "$work/second.log")"
handed=$(($(now_ms) - pressed))
echo "the second start handed its countdown over and ended in $handed ms"
((handed <= 3000)) || fail "the second start took $handed ms"
windows=$(xdotool search --onlyvisible --name "^${title}\$" | wc -l)
((windows == 1)) || fail "$windows clock windows"

heard_and_notified() { [[ -n $(onset) ]] && (($(calls Notify) > 0)); }
wait_until 80 heard_and_notified || true
[[ -n $(onset) ]] || fail "the alarm was never heard"
onset=$(onset)
echo "first sound $((onset - pressed - 60000)) ms after the nominal end (press + 60 s)"
# The end second is the start rounded to a whole second plus 60, and the alarm comes on the first
# tick within the last second before it: from 1.5 s early to on time, plus the second start's way
# to the running clock and the sound's way.
((onset - pressed >= 58000)) || fail "the alarm came early"
((onset - pressed <= 61000)) || fail "the alarm came late"
grep -q 'string "1 min is up"' "$work/monitor.log" || fail "no notification"
grep -q 'string "The alarm “Wake Up” is playing."' "$work/monitor.log" ||
    fail "the notification does not name the alarm"

# Two ticks more (the face changes twice): the alarm goes on, and nothing is sent again.
two_ticks
sent_all
(($(calls Notify) == 1)) || fail "$(calls Notify) notifications"
[[ $(dunstctl count displayed) == 1 ]] || fail "dunst shows $(dunstctl count displayed) notifications"
if [[ -n $screenshot ]]; then
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop 1024x260+0+0 +repage "$screenshot"
fi

[[ $(sink_state) == sound ]] || fail "the alarm did not go on"
stopped=$(now_ms)
click Command4 # Stop Alarm
all_taken_back() {
    [[ $(sink_state) == silence ]] && (($(calls CloseNotification) > 0)) &&
        [[ $(dunstctl count displayed) == 0 ]]
}
wait_until 5 all_taken_back || true
read -r state since < <(tail -n 1 "$work/events")
[[ $state == silence ]] || fail "still playing after Stop Alarm"
((since <= stopped + 500)) || fail "still playing $((since - stopped)) ms after Stop Alarm"
echo "silent since $((since - stopped)) ms after Stop Alarm"
(($(calls CloseNotification) > 0)) || fail "Stop Alarm left the notification"
[[ $(dunstctl count displayed) == 0 ]] || fail "dunst still shows the notification"
echo "notified, and taken back by Stop Alarm"

# Closing the window ends the program.
close_window
echo "ok"
