#!/usr/bin/env bash
# The program's notification in a real notification daemon (dunst) under a window manager, on a
# private session bus: a one-minute countdown ends in a "Time is up" notification naming the
# alarm; Stop Alarm in the window takes it back. Runs inside with-dbus.sh.
# Usage: e2e_notification.sh DESKCLOCK [SCREENSHOT.png]
set -euo pipefail
program=$1
screenshot=${2:-}
work=$(mktemp -d)
source "$(dirname "$0")/support/x11.sh"
trap cleanup_x11 EXIT
if ! command -v dunst >/dev/null; then
    echo "dunst is not installed (scripts/setup.sh installs it)"
    exit 77
fi

# The program and its sound module with one alarm, "Wake Up".
copy_program "$program"
printf 'MThd\0\0\0\6\0\0\0\1\1\xe0MTrk\0\0\0\x0c%b' '\0\x90\x3c\x64\x9e\0\x80\x3c\x40\0\xff\x2f\0' \
    >"$work/app/Wake Up.mid"

start_xvfb 1024x768x24 || fail "Xvfb did not start"
start_openbox || fail "openbox did not start"
export XDG_RUNTIME_DIR=$work
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
cat >"$work/dunstrc" <<'CONF'
[global]
    font = DejaVu Sans 10
    origin = top-right
    offset = 10x10
    icon_path = /usr/share/icons/hicolor/48x48/apps
CONF
dunst -config "$work/dunstrc" >"$work/dunst.log" 2>&1 &
helper_pids+=($!)
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null |
        grep -q 'boolean true' && break
    sleep 0.1
done
dbus-monitor --session "interface='org.freedesktop.Notifications'" >"$work/monitor.log" 2>&1 &
helper_pids+=($!)

start_clock "$work/app/deskclock"
sleep 1
click 570 29  # the slider, to one minute
click 640 24  # the alarm
click 534 115 # Start Timer

notified=''
for _ in $(seq 80); do
    sleep 1
    grep -q 'string "Time is up"' "$work/monitor.log" && { notified=1; break; }
done
[[ -n $notified ]] || fail "no notification in 80 s"
grep -q 'string "The alarm “Wake Up” is playing."' "$work/monitor.log" ||
    fail "the notification does not name the alarm"
sleep 2  # two ticks more: the alarm goes on, and nothing is sent again
(($(grep -c 'member=Notify' "$work/monitor.log") == 1)) || fail "more than one notification"
[[ $(dunstctl count displayed) == 1 ]] || fail "dunst shows $(dunstctl count displayed) notifications"
if [[ -n $screenshot ]]; then
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop 1024x260+0+0 +repage "$screenshot"
fi

click 646 151 # Stop Alarm
for _ in $(seq 50); do
    grep -q 'member=CloseNotification' "$work/monitor.log" && break
    sleep 0.1
done
grep -q 'member=CloseNotification' "$work/monitor.log" || fail "Stop Alarm left the notification"
sleep 0.5
[[ $(dunstctl count displayed) == 0 ]] || fail "dunst still shows the notification"
echo "notified, and taken back by Stop Alarm"
