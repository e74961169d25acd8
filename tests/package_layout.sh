#!/usr/bin/env bash
# `cmake --install` into a staging folder: the program and its alarms share one folder, the link in
# bin leads there, and the desktop entry and AppStream metainfo validate.
# Usage: package_layout.sh BUILD_DIR
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build" --prefix /usr >"$stage.log" 2>&1 ||
    { cat "$stage.log"; rm -f "$stage.log"; exit 1; }
rm -f "$stage.log"
root=$stage/usr
[[ -x $root/lib/deskclock/deskclock ]] || { echo "no program in lib/deskclock"; exit 1; }
[[ -f $root/lib/deskclock/deskclock-sound.so ]] || { echo "no sound module in lib/deskclock"; exit 1; }
[[ $(readlink "$root/bin/deskclock") == ../lib/deskclock/deskclock ]] ||
    { echo "bin/deskclock is not a relative link to the program"; exit 1; }
[[ $(readlink -f "$root/bin/deskclock") == "$root/lib/deskclock/deskclock" ]]
alarms=$(find "$root/lib/deskclock" -maxdepth 1 -name '*.mid' | wc -l)
echo "alarms beside the program: $alarms"
((alarms >= 1))
desktop-file-validate "$root/share/applications/deskclock.desktop"
grep -qx 'Exec=deskclock' "$root/share/applications/deskclock.desktop"
appstreamcli validate --no-net "$root"/share/metainfo/*.metainfo.xml
for icon in scalable/apps/deskclock.svg 48x48/apps/deskclock.png 128x128/apps/deskclock.png; do
    [[ -s $root/share/icons/hicolor/$icon ]] || { echo "no icon $icon"; exit 1; }
done
# Debian's: the manual page and the changelog gzipped, the copyright file machine-readable.
gzip -t "$root/share/man/man1/deskclock.1.gz" "$root/share/doc/deskclock/changelog.gz"
zgrep -q '^\.SH OPTIONS' "$root/share/man/man1/deskclock.1.gz" || { echo "no manual page"; exit 1; }
head -n 1 "$root/share/doc/deskclock/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    { echo "the copyright file is not machine-readable"; exit 1; }
echo "ok"
