#!/usr/bin/env bash
# The packages as a user gets them: builds the .deb and the .tar.gz with CPack, installs the .deb
# with apt, starts the installed program and the unpacked one under Xvfb, and checks that each
# window lists the alarms that lie beside its program. The package is removed again in any case.
# Usage: package_install.sh BUILD_DIR    (exit 77: skipped, no root and no password-less sudo)
set -euo pipefail
build=$1
export DEBIAN_FRONTEND=noninteractive

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo -n true 2>/dev/null || { echo "needs root or password-less sudo to install"; exit 77; }
    sudo=(sudo -n)
fi
# A copy the user installed is not ours to remove.
if [[ $(dpkg-query -W -f='${Status}' deskclock 2>/dev/null || true) == "install ok installed" ]]; then
    echo "deskclock is installed on this machine already"
    exit 77
fi

work=$(mktemp -d)
source "$(dirname "$0")/support/x11.sh"
installed=''
cleanup() {
    set +e
    stop_x11
    [[ -n $installed ]] && "${sudo[@]}" apt-get remove -y -q --purge deskclock >"$work/remove.log" 2>&1
    rm -rf "$work"
    return 0
}
trap cleanup EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
deb=$(echo "$work"/packages/deskclock_*.deb)
tgz=$(echo "$work"/packages/deskclock-*.tar.gz)
ls -l "$deb" "$tgz"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in 'timgm6mb-soundfont | fluid-soundfont-gm' 'fonts-liberation | fonts-urw-base35' \
    libfluidsynth libqt6widgets6; do
    grep -qF "$needed" <<<"$depends" || { echo "missing dependency: $needed"; exit 1; }
done

installed=yes
"${sudo[@]}" apt-get install -y -q --no-install-recommends "$deb" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; exit 1; }
[[ $(readlink -f /usr/bin/deskclock) == /usr/lib/deskclock/deskclock ]] ||
    { echo "/usr/bin/deskclock does not lead to /usr/lib/deskclock"; exit 1; }
desktop-file-validate /usr/share/applications/deskclock.desktop
appstreamcli validate --no-net /usr/share/metainfo/io.github.deskclock.DeskClock.metainfo.xml
test -f /usr/share/icons/hicolor/scalable/apps/deskclock.svg

mkdir "$work/unpacked"
tar -xzf "$tgz" -C "$work/unpacked"
portable=$(echo "$work"/unpacked/deskclock-*/deskclock)
test -x "$portable"

start_xvfb
export XDG_RUNTIME_DIR=$work
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# Starts a program, finds its window and sets `shown` to how many entries its alarm list shows.
listed_alarms() {
    start_clock "$1"
    xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
        { echo "not kept on top"; return 1; }
    wait_drawn
    import -window "$window" "$work/shot.png"
    local names height
    names=$(region List1.left)
    height=${names#*x} height=${height%%+*}
    kill "$clock_pid" && wait "$clock_pid" 2>/dev/null || true
    clock_pid=''
    # The list's first letters: one band of navy ink a line (the names start with capitals, so
    # no descender splits a band).
    shown=$(convert "$work/shot.png" -crop "$names" +repage -fx '(b-r)>0.15' -scale "1x$height!" \
        -depth 8 txt:- | awk -F'[,:() ]+' 'NR > 1 { ink = ($4 > 0); if (ink && !prev) bands++; prev = ink }
                                  END { print bands + 0 }')
}

for program in /usr/bin/deskclock "$portable"; do
    folder=$(dirname "$(readlink -f "$program")")
    files=$(find "$folder" -maxdepth 1 -name '*.mid' | wc -l)
    listed_alarms "$program"
    echo "$program: $files MIDI files beside it, $shown alarms listed"
    ((files >= 1 && shown == files)) || { echo "the alarms are not listed"; exit 1; }
done
echo "ok"
