#!/usr/bin/env bash
# The keyboard alone on a real desktop (openbox, 1024x768), from the focus the window opens with:
# Space presses Start Timer, which refuses for want of an interval; Tab into the alarm list
# chooses nothing, so Start Timer (pressed by Return) refuses again; Down chooses an alarm and
# the countdown starts. A wheel turned over the slider while it lacks the focus leaves the
# countdown running; with the focus, it moves the slider, which stops it.
# Usage: desktop_keyboard.sh DESKCLOCK
set -euo pipefail
program=$1
work=$(mktemp -d)
source "$(dirname "$0")/support/x11.sh"
source "$(dirname "$0")/support/desktop.sh"
trap cleanup_x11 EXIT

copy_program "$program"
for name in First Second Third; do desktop_alarm "$work/app/$name.mid" '\x3c'; done
desktop_start

# Waits up to 10 s until the window manager has given the keyboard to a window.
active_is() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
wait_active() { wait_until 10 active_is "$1" || fail "$2 did not get the keyboard"; }
# The X server hands the program its keys in order, after the input sent before them.
keys() { xdotool key --delay 80 "$@"; }
# A refusal's box opens above the clock with the keyboard; Return (its OK) closes it. Its width,
# which follows its text, goes to box_width.
refused() {
    local box
    box=$(wait_for_box)
    [[ -n $box ]] || fail "$1"
    (($(stacking_place "$box") > $(stacking_place "$window"))) || fail "the box is below the clock"
    read -r _ _ box_width _ < <(geometry "$box")
    wait_active "$box" "the message box"
    keys Return
    wait_no_box
    wait_active "$window" "the clock, after the box,"
}
# Pixels of the countdown's dark red bar (Picture1).
bar() { colour_pixels "$window" "$(region Picture1)" 'rgb(128,0,0)'; }

wait_active "$window" "the clock"
keys space
refused "Space on the first focus did not press Start Timer"
no_interval=$box_width
echo "Space on the first focus: refused, a box $box_width pixels wide"

keys Tab Tab Right Tab  # the slider one minute up, then into the list
keys shift+Tab shift+Tab shift+Tab Return
refused "Start Timer started with no alarm chosen (or Return did not press it)"
echo "Tab into the list, then Return on Start Timer: refused, a box $box_width pixels wide"
# "Select a MIDI alarm of yoiur choice" is longer than "Set timer to desired interval.".
((box_width > no_interval)) || fail "the second refusal is not the one for want of an alarm"

counting() { (($(bar) > 0)); }
stopped() { (($(bar) == 0)); }
keys Tab Tab Tab Down shift+Tab shift+Tab shift+Tab Return
wait_until 10 counting || true
[[ -z $(box_window) ]] || fail "Start Timer refused with an alarm chosen"
(($(bar) > 0)) || fail "the countdown did not start"
echo "Down chose an alarm; Return started the countdown"

# Three notches down over the slider, whose focus is on Start Timer; then Tab Tab to the slider.
# Start Timer shows that it lost the focus once the program has taken the keys, and so the wheel.
hover HScroll1
start_timer=$(region_sum "$window" "$(region Command1)")
xdotool click --repeat 3 --delay 100 5
keys Tab Tab
start_timer_changed() { [[ $(region_sum "$window" "$(region Command1)") != "$start_timer" ]]; }
wait_until 5 start_timer_changed || fail "Tab did not move the focus"
(($(bar) > 0)) || fail "a wheel over the slider without the focus stopped the countdown"
echo "a stray wheel left the countdown running"
xdotool click 5
wait_until 5 stopped || true
(($(bar) == 0)) || fail "the wheel did not move the focused slider"
echo "the wheel moved the focused slider, which stopped the countdown"
kill -0 "$clock_pid" 2>/dev/null || fail "the clock ended"
echo "ok"
