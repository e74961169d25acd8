# Shared by the tests that run the real program on an X server of their own. Source it after
# setting `work` (a temporary folder); it sets `title`, the window's title.
title='Date - Time - Timer 4-18-2002 RZK'
xvfb_pid='' wm_pid='' clock_pid=''
helper_pids=()  # other processes the test runs in the background (recorders, players)

# Stops the test's helpers, the program (clock_pid), the window manager and the X server, those
# that run.
stop_x11() {
    local pid
    for pid in "${helper_pids[@]}" $clock_pid $wm_pid $xvfb_pid; do
        { kill "$pid" && wait "$pid"; } 2>/dev/null || true
    done
    helper_pids=() clock_pid='' wm_pid='' xvfb_pid=''
}

# For `trap cleanup_x11 EXIT`: everything stopped, the work folder removed.
cleanup_x11() {
    set +e
    stop_x11
    rm -rf "$work"
    return 0
}

# Starts Xvfb on a free display and exports DISPLAY; its process id goes to xvfb_pid.
# -noreset: otherwise the server resets when its last client leaves, and a client that is still
# connecting then (openbox, while a short xprop comes and goes) is dropped.
# Usage: start_xvfb [SCREEN (1024x768x24)] [XVFB ARGS...]
start_xvfb() {
    local screen=${1:-1024x768x24}
    (($#)) && shift
    local fd display
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "$screen" -nolisten tcp -noreset "$@" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    if ! read -r -t 10 -u "$fd" display; then
        echo "Xvfb did not start"
        cat "$work/xvfb.log"
        return 1
    fi
    exec {fd}>&-
    export DISPLAY=":$display"
}

# Runs COMMAND every 50 ms until it succeeds; false when SECONDS pass first. The tests' one way
# of waiting: the caller names the condition it waits for.
# Usage: wait_until SECONDS COMMAND [ARGUMENTS...]
wait_until() {
    local deadline=$(($(now_ms) + $1 * 1000))
    shift
    until "$@"; do
        (($(now_ms) < deadline)) || return 1
        sleep 0.05
    done
}

# Starts openbox on DISPLAY and waits until it manages the screen; its process id goes to wm_pid.
wm_answers() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wm_answers_or_gone() { wm_answers || ! kill -0 "$wm_pid" 2>/dev/null; }
start_openbox() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wait_until 10 wm_answers_or_gone && wm_answers && return 0
    echo "openbox did not start"
    cat "$work/openbox.log" "$work/xvfb.log"
    return 1
}

# Prints the id of the program's visible window, looked for every 50 ms (xdotool's own --sync
# looks only twice a second) for up to 20 s; prints nothing when there is none.
window_found() {
    found=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1) || true
    [[ -n $found ]]
}
find_window() {
    local found=''
    wait_until 20 window_found || true
    echo "$found"
}

# Starts the program (the command given, run in the background with its output in clock.log);
# its process id goes to clock_pid and its window's id to `window`. Fails when no window shows.
# Usage: start_clock [env SETTINGS...] PROGRAM
start_clock() {
    "$@" >"$work/clock.log" 2>&1 &
    clock_pid=$!
    window=$(find_window)
    [[ -n $window ]] || fail "no window"
}

# Pixels of the time of day's dark blue ink (0, 0, 125) on the clock face (Picture3).
face_ink() {
    import -window "$window" -crop "$(region Picture3)" +repage png:- 2>/dev/null |
        convert png:- -fill black +opaque 'rgb(0,0,125)' -fill white -opaque 'rgb(0,0,125)' \
            -format '%[fx:round(mean*w*h)]' info:
}

# Waits up to 10 s until the window shows the time of day: it is up and takes input.
time_drawn() { (($(face_ink) > 500)); }
wait_drawn() { wait_until 10 time_drawn || fail "the window shows no time"; }

# Waits up to 10 s until the clock face (Picture3) has changed COUNT times: the clock goes on.
face_sum() { import -window "$window" -crop "$(region Picture3)" +repage rgb:- 2>/dev/null | md5sum; }
face_changed() {
    local sum
    sum=$(face_sum)
    [[ $sum == "$face_last" ]] || { face_last=$sum face_changes=$((face_changes + 1)); }
    ((face_changes >= $1))
}
face_ticks() {
    face_last=$(face_sum) face_changes=0
    wait_until 10 face_changed "$1"
}

# Waits up to 5 s until a window's place (xwininfo's) is no longer the one given: moved WINDOW X Y
not_at() {
    [[ $(xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4}
        /Absolute upper-left Y:/ {y = $4} END {print x, y}') != "$2 $3" ]]
}
moved() { wait_until 5 not_at "$@" || fail "the window did not move"; }

# Milliseconds of the wall clock.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Ends the test: the reason, then the last lines of each log in the work folder.
fail() {
    echo "FAIL: $*"
    tail -n 20 "$work"/*.log 2>/dev/null
    exit 1
}

# A copy of the program and its sound module in $work/app, where the test puts its alarms.
copy_program() {
    mkdir -p "$work/app"
    cp "$1" "$work/app/deskclock"
    cp "$(dirname "$1")/deskclock-sound.so" "$work/app/"
}

# An alarm that sounds from its first moment: an organ chord (C, E, G) held for SECONDS, at most
# 17. Usage: organ_chord PATH SECONDS
organ_chord() {
    local ticks=$(($2 * 960)) # 480 a beat, two beats a second
    printf 'MThd\0\0\0\6\0\0\0\1\1\xe0MTrk\0\0\0\x20%b%b%b' \
        '\0\xc0\x13\0\x90\x3c\x64\0\x90\x40\x64\0\x90\x43\x64' \
        "$(printf '\\x%02x\\x%02x' $((0x80 | ticks >> 7)) $((ticks & 0x7f)))" \
        '\x80\x3c\x40\0\x80\x40\x40\0\x80\x43\x40\0\xff\x2f\0' >"$1"
}

# Closes the program's window as a user does (Alt+F4); fails unless the program (clock_pid) ends
# within 5 s.
clock_ended() { ! kill -0 "$clock_pid" 2>/dev/null; }
close_window() {
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
    wait_until 5 clock_ended || fail "the program did not end when its window was closed"
}

# The controls' places inside the window in twips (1/1440 inch), as the window lays them out:
# "left top width height" from the inside's top left corner, the frame's place added to the
# control's own. The window's outside measures 10610 x 3495 twips: the three frames' widths and
# 200, the frames' height and 450.
declare -A controls=(
    [Frame1]='7200 0 1590 3045'         # the countdown's column: slider, numbers, buttons, bar
    [Picture3]='120 240 6975 1695'      # the time of day
    [Picture4]='120 2040 6975 855'      # the date
    [HScroll1]='7320 320 1380 250'      # the slider
    [HScroll1.right]='8450 320 250 250' # its right arrow (a square at its right end): a minute up
    [Label1]='7320 720 405 375'         # the countdown's hours
    [Label2]='7800 720 405 375'         # minutes
    [Label3]='8295 720 405 375'         # seconds
    [Command1]='7320 1560 1380 350'     # Start Timer
    [Command2]='7320 2100 1380 350'     # Stop Timer
    [Picture1]='7320 2600 1380 300'     # the countdown bar
    [List1]='8985 210 1380 1230'        # the alarms
    [List1.first]='8985 240 1380 240'   # its first entry
    [List1.left]='8985 210 210 1230'    # its left edge, where the names begin
    [Command3]='9000 1560 1380 350'     # Play Alarm
    [Command4]='9000 2100 1380 350'     # Stop Alarm
    [Picture2]='9000 2600 1380 300'     # the alarm's progress bar
)

# "LEFT TOP RIGHT BOTTOM" of a control in the pixels of the program's window (`window`), from the
# window's inside top left. The pixels a twip come from the window's outside size, frame included,
# so they hold at any scale; the window must be at its own size (not maximised or full screen).
control_box() {
    local place=${controls[$1]:-}
    [[ -n $place ]] || fail "no control $1 in the table of support/x11.sh"
    local size extents
    size=$(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ,)
    awk -v place="$place" -v size="$size" -v extents="${extents:-0 0 0 0}" 'BEGIN {
        split(place, p, " "); split(size, s, " "); split(extents, e, " ")
        across = (s[1] + e[1] + e[2]) / 10610; down = (s[2] + e[3] + e[4]) / 3495
        printf "%d %d %d %d\n", p[1] * across + 0.5, p[2] * down + 0.5,
            (p[1] + p[3]) * across + 0.5, (p[2] + p[4]) * down + 0.5 }'
}

# The part of the window a control covers, as import's -crop takes it: region NAME
region() {
    local left top right bottom
    read -r left top right bottom < <(control_box "$1")
    echo "$((right - left))x$((bottom - top))+$left+$top"
}

# The mouse to the centre of a control of the program's window: hover NAME
hover() {
    local left top right bottom
    read -r left top right bottom < <(control_box "$1")
    xdotool mousemove --window "$window" $(((left + right) / 2)) $(((top + bottom) / 2))
}

# A left click at the centre of a control of the program's window: click NAME (Command3, ...).
# The X server hands a client its input in order: a click that follows is taken after this one.
click() {
    hover "$1"
    xdotool click 1
}
