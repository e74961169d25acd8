# Shared by the desktop tier: the real program beside alarms of the test's own, under openbox,
# read through the window manager's own view. Source it after support/x11.sh.

# An alarm of one short organ note (a quarter second at 480 ticks a beat): desktop_alarm PATH KEY
desktop_alarm() {
    printf 'MThd\0\0\0\6\0\0\0\1\1\xe0MTrk\0\0\0\x10%b%b' \
        '\0\xc0\x13\0\x90'"$2"'\x64' '\x81\x70\x80'"$2"'\x40\0\xff\x2f\0' >"$1"
}

# Xvfb at 1024x768 with openbox, then the copied program; its window id goes to `window`.
desktop_start() {
    start_xvfb 1024x768x24
    export XDG_RUNTIME_DIR=$work
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR
    start_openbox
    start_clock "$work/app/deskclock"
}

# The visible message box of the program (its title is the program's name); empty when none.
box_window() {
    xdotool search --onlyvisible --name '^deskclock$' 2>/dev/null | head -n 1 || true
}

# Waits up to 10 s for a message box and prints its id; prints nothing when none came.
box_shows() { [[ -n $(box_window) ]]; }
wait_for_box() {
    wait_until 10 box_shows || true
    box_window
}

# Waits up to 10 s until no message box shows; fails when one stays.
no_box() { [[ -z $(box_window) ]]; }
wait_no_box() { wait_until 10 no_box || fail "the message box did not close"; }

# "X Y WIDTH HEIGHT" of a window's inside, on the screen.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# "X Y WIDTH HEIGHT" of a window with the frame the window manager draws around it.
outer_geometry() {
    local x y w h left right top bottom
    read -r x y w h < <(geometry "$1")
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',')
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# The position of a window in the window manager's stacking order, bottom first; -1 if absent.
stacking_place() {
    local id place=0 wanted
    wanted=$(printf '0x%x' "$1")
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//' | tr -d ','); do
        [[ $((id)) -eq $((wanted)) ]] && { echo "$place"; return; }
        place=$((place + 1))
    done
    echo -1
}

# The pixels of one part of a window, as a checksum: region WINDOW WIDTHxHEIGHT+X+Y
region_sum() {
    import -window "$1" -crop "$2" +repage rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}

# Pixels of exactly one colour in a part of a window: colour_pixels WINDOW WxH+X+Y 'rgb(r,g,b)'
colour_pixels() {
    import -window "$1" -crop "$2" +repage png:- 2>/dev/null |
        convert png:- -fill black +opaque "$3" -fill white -opaque "$3" \
            -format '%[fx:round(mean*w*h)]' info:
}
