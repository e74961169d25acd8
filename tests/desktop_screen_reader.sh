#!/usr/bin/env bash
# What a screen reader reads of the window, over AT-SPI as Orca gets it: the program under
# openbox with Qt's accessibility on, at-spi2-core's bus and registry on the private session bus,
# read with pyatspi. The slider is set to 125 minutes by keyboard as a user would; then the frame
# is named by the title, the countdown's numbers read 2, 5 and 0 beside their names, the slider
# reads 125 and "2 h 5 min", the faces read the time and the date they show, and each bar reads a
# per-cent value.
# Usage: with-dbus.sh desktop_screen_reader.sh DESKCLOCK
set -euo pipefail
program=$1
work=$(mktemp -d)
here=$(dirname "$0")
source "$here/support/x11.sh"
source "$here/support/desktop.sh"
trap cleanup_x11 EXIT

for tool in /usr/libexec/at-spi-bus-launcher dbus-send; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/setup.sh test)"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    { echo "SKIP: python3-pyatspi is missing (scripts/setup.sh test)"; exit 77; }
[[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] || fail "no session bus: run under with-dbus.sh"

copy_program "$program"
desktop_alarm "$work/app/First.mid" '\x3c'
start_xvfb 1024x768x24
export XDG_RUNTIME_DIR=$work
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR
start_openbox

# The accessibility bus, started now (the private session bus starts nothing on demand); its own
# bus daemon starts the registry when the first client asks for it.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
helper_pids+=($!)
a11y_bus_answers() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        2>/dev/null | grep -q unix:
}
wait_until 5 a11y_bus_answers || fail "the accessibility bus did not start"

# The C locale: the face's time as "3:04:05 PM", its date as "Sun. Dec. 13, 2026".
start_clock env LC_ALL=C QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$work/app/deskclock"
wait_drawn

tree() { /usr/bin/python3 "$here/support/atspi_tree.py" "$title" 2>>"$work/reader.log"; }
# The tree once it holds every pattern given (extended regular expressions, one a line), read
# up to 10 s; the last tree read when it never did.
tree_holds() {
    local pattern
    read=$(tree) || true
    missing=''
    for pattern in "$@"; do
        grep -Eq -- "$pattern" <<<"$read" || { missing=$pattern; return 1; }
    done
}
tree_with() {
    local read='' missing=''
    wait_until 10 tree_holds "$@" || true
    echo "$read"
    [[ -z $missing ]] || { echo "FAIL: nothing in the tree reads: $missing" >&2; return 1; }
}

# Tab Tab from Start Timer to the slider, twelve pages of ten minutes and five single minutes.
xdotool key --delay 40 Tab Tab $(printf 'Next %.0s' $(seq 12)) Right Right Right Right Right

read=$(tree_with '^frame "'"$title"'"' \
    'label "Hours" text="2"' 'label "Minutes" text="5"' 'label "Seconds" text="0"' \
    'slider "Countdown in minutes" text="2 h 5 min" value=125 \(0-720\)' \
    'progress bar "Countdown bar" value=0 \(0-100\)' \
    'progress bar "Alarm progress" value=0 \(0-100\)' \
    '"Time of day" text="[0-9]{1,2}:[0-9]{2}:[0-9]{2} [AP]M"' \
    '"Date" text="[A-Z][a-z]{2}\. [A-Z][a-z]{2}\. [0-9]{1,2}, [0-9]{4}"') ||
    fail "$(echo "the screen reader's tree:"; echo "$read")"
echo "$read"

# The faces read what they show: the time within two seconds of now, the date of today (or of the
# moment just before, at midnight).
face_time=$(sed -n 's/.*"Time of day" text="\([^"]*\)".*/\1/p' <<<"$read")
face_date=$(sed -n 's/.*"Date" text="\([^"]*\)".*/\1/p' <<<"$read")
now=$(date +%s)
shown=$(LC_ALL=C date -d "$face_time" +%s)
off=$((((now - shown) % 86400 + 86400 + 43200) % 86400 - 43200))
((off >= -2 && off <= 2)) || fail "the time of day reads $face_time, $off s off the clock"
day() { LC_ALL=C date -d "@$1" '+%a. %b. %-d, %Y'; }
[[ $face_date == "$(day "$now")" || $face_date == "$(day $((now - 3)))" ]] ||
    fail "the date reads $face_date, not today"
echo "the faces read $face_time and $face_date"

# Tab into the list, Down chooses the alarm, back to Start Timer and Return: the countdown runs.
# Then the events of five seconds: each change told once, with what is drawn after it; nothing
# told that did not change.
xdotool key --delay 40 Tab Down shift+Tab shift+Tab shift+Tab Return
/usr/bin/python3 "$here/support/atspi_tree.py" "$title" --events 5 >"$work/events.txt" \
    2>>"$work/reader.log" || fail "$(cat "$work/events.txt" "$work/reader.log")"
echo "the events of five seconds:"
cat "$work/events.txt"
told() { sed -n "s/^text-changed:insert \"$1\" \"\(.*\)\"$/\1/p" "$work/events.txt"; }
faces=$(told 'Time of day')
grep -Evq '^[0-9]{1,2}:[0-9]{2}:[0-9]{2} [AP]M$' <<<"$faces" && fail "a time of day told is not one drawn"
[[ -z $(uniq -d <<<"$faces") ]] || fail "the time of day was told twice without a change"
(($(told Date | wc -l) <= 1)) || fail "the date was told more than once in five seconds"
seconds=$(told Seconds)
[[ -n $seconds ]] || fail "the countdown's seconds were not told"
grep -Evq '^[0-9]+$' <<<"$seconds" && fail "a number told for the seconds is not a number"
[[ -z $(uniq -d <<<"$seconds") ]] || fail "the seconds were told twice without a change"
(($(wc -l <<<"$seconds") <= 6)) || fail "the seconds were told more than once a second"
kill -0 "$clock_pid" 2>/dev/null || fail "the clock ended"
echo "ok"
