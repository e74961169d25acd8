#!/usr/bin/env bash
# Every text of the real window stands out from its background by 4.5:1 or more, and the bar wells'
# edges from the window by 3:1 before any bar grows, under openbox at 1024x768 in three themes: Qt's
# default, the dark "darker" palette of qt6ct (a user's choice on a dark desktop) and the
# Adwaita-Dark style. Measured by text_contrast on screenshots taken with import.
# Usage: desktop_themes.sh DESKCLOCK TEXT_CONTRAST   (with SHOTS=DIR, the screenshots are kept there)
set -euo pipefail
program=$1
text_contrast=$2
work=$(mktemp -d)
source "$(dirname "$0")/support/x11.sh"
source "$(dirname "$0")/support/desktop.sh"
trap cleanup_x11 EXIT

[[ -f /usr/share/qt6ct/colors/darker.conf ]] || { echo "qt6ct is not installed"; exit 77; }
copy_program "$program"
for name in 'Morning Chime' 'Music Box' 'Rise and Shine'; do
    desktop_alarm "$work/app/$name.mid" '\x3c'
done
mkdir -p "$work/config/qt6ct"
cat >"$work/config/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
CONF

# Where each text lies, in the window's twips, inside its control and clear of its border.
controls+=(
    [Frame1.caption]='7260 0 1470 200' # the frames' captions, set into their top lines
    [Frame2.caption]='8940 0 1470 200'
    [Label1.text]='7365 765 315 285' # the countdown's numbers, inside their borders
    [Label2.text]='7845 765 315 285'
    [Label3.text]='8340 765 315 285'
    [Label4.text]='7320 1200 435 225' # Hour, Min., Sec.
    [Label5.text]='7845 1200 330 225'
    [Label6.text]='8325 1200 435 225'
    [Command1.text]='7470 1650 1080 170' # the buttons' captions
    [Command2.text]='7470 2190 1080 170'
    [Command3.text]='9150 1650 1080 170'
    [Command4.text]='9150 2190 1080 170'
    [List1.rest]='9060 510 1230 840'     # the entries below the first
    [List1.chosen]='9045 285 1200 150'   # inside the first entry, chosen
    [Picture3.text]='300 400 6600 1350'  # the time of day
    [Picture4.text]='300 2100 6600 700'  # the date
)

failed=0
# The window's screenshot in THEME.png, once it differs from before.png (a click has shown).
shot_differs() {
    import -window "$window" "$work/$1.png"
    ! cmp -s <(convert "$work/before.png" rgb:-) <(convert "$work/$1.png" rgb:-)
}
shoot() {
    local theme=$1
    shift
    start_xvfb 1024x768x24
    export XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME
    start_openbox
    start_clock env "$@" "$work/app/deskclock"
    wait_drawn
    import -window "$window" "$work/before.png"
    click List1.first
    wait_until 5 shot_differs "$theme" || true
    local regions=()
    for name in Frame1.caption Frame2.caption Label1.text Label2.text Label3.text Label4.text \
        Label5.text Label6.text Command1.text Command2.text Command3.text Command4.text \
        List1.rest List1.chosen Picture3.text Picture4.text; do
        regions+=("text:$name=$(region "$name")")
    done
    regions+=("edge:Picture1=$(region Picture1)" "edge:Picture2=$(region Picture2)")
    echo "== $theme"
    "$text_contrast" "$work/$theme.png" "${regions[@]}" || failed=1
    [[ -z ${SHOTS:-} ]] || cp "$work/$theme.png" "$SHOTS/"
    stop_x11
}

shoot default
shoot dark-palette QT_QPA_PLATFORMTHEME=qt6ct
shoot Adwaita-Dark QT_STYLE_OVERRIDE=Adwaita-Dark
((failed == 0)) || fail "a text or a well's edge does not stand out"
echo "ok"
