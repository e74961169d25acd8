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

# Starts openbox on DISPLAY and waits until it manages the screen; its process id goes to wm_pid.
start_openbox() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "openbox did not start"
    cat "$work/openbox.log" "$work/xvfb.log"
    return 1
}

# Prints the id of the program's visible window, looked for every 20 ms (xdotool's own --sync
# looks only twice a second) for up to 20 s; prints nothing when there is none.
find_window() {
    local window=''
    for _ in $(seq 1000); do
        window=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1) || true
        [[ -n $window ]] && break
        sleep 0.02
    done
    echo "$window"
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
close_window() {
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
    for _ in $(seq 50); do
        kill -0 "$clock_pid" 2>/dev/null || return 0
        sleep 0.1
    done
    fail "the program did not end when its window was closed"
}

# A left click at X Y pixels from the top left of the program's window (`window`), and a moment
# for the program to take it.
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 0.3
}
