#!/usr/bin/env bash
# The clock with no fonts but those its package brings. For each package of the clock face's
# fonts, alone: the face's widest time and date fit their surfaces, every caption and alarm name
# shows whole, and nothing warns. With Debian's DejaVu fonts alone (core, and with the condensed
# faces of fonts-dejavu-extra): the time does not fit and the program warns once at start-up,
# saying what to install.
# Usage: fonts.sh TST_FONTS DESKCLOCK PACKAGE...
set -euo pipefail
tst_fonts=$1
program=$2
shift 2
work=$(mktemp -d)
clock_pid=''
cleanup() {
    [[ -z $clock_pid ]] || { kill "$clock_pid" && wait "$clock_pid"; } 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work

# Writes a fontconfig set-up that knows only the font files of the packages; prints its path.
fonts_of() {
    local name=$1 dir=$work/$1 file
    shift
    mkdir -p "$dir/fonts" "$dir/cache"
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            { echo "$package is not installed (scripts/setup.sh installs it)" >&2; return 1; }
        while read -r file; do
            ln -sf "$file" "$dir/fonts/"
        done < <(dpkg -L "$package" | grep -E '\.(ttf|otf|pfb)$')
    done
    cat >"$dir/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$dir/fonts</dir>
  <cachedir>$dir/cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
CONF
    echo "$dir/fonts.conf"
}

for package in "$@"; do
    conf=$(fonts_of "$package" "$package")
    echo "== $package alone: $(FONTCONFIG_FILE=$conf fc-list : family | sort -u | paste -sd';')"
    FONTCONFIG_FILE=$conf "$tst_fonts" | grep -E '^(QINFO|FAIL|   Loc|Totals)' || true
    FONTCONFIG_FILE=$conf "$tst_fonts" >/dev/null || { echo "FAILED with $package alone"; exit 1; }
done

for without in fonts-dejavu-core "fonts-dejavu-core fonts-dejavu-extra"; do
    # shellcheck disable=SC2086  # one package name a word
    conf=$(fonts_of "${without// /+}" $without)
    echo "== $without"
    FONTCONFIG_FILE=$conf DESKCLOCK_EXPECT_FONT_WARNING=1 "$tst_fonts" \
        startUpWarnsOnlyWithoutTheFacesFonts | grep -E '^(FAIL|   Loc|Totals)'
    FONTCONFIG_FILE=$conf DESKCLOCK_EXPECT_FONT_WARNING=1 "$tst_fonts" \
        startUpWarnsOnlyWithoutTheFacesFonts >/dev/null || { echo "FAILED with $without"; exit 1; }
    # Without the narrow faces the time is wider than its surface: what the warning is about.
    if FONTCONFIG_FILE=$conf "$tst_fonts" clockFaceFits:time >"$work/without.txt"; then
        echo "the time fits with $without: the fit test shows nothing"
        cat "$work/without.txt"
        exit 1
    fi
    grep -E '^QINFO' "$work/without.txt"
done

# The real program says it on its standard error as it starts.
FONTCONFIG_FILE=$conf "$program" >"$work/clock.log" 2>&1 &
clock_pid=$!
for _ in $(seq 200); do
    grep -q "clock face's fonts" "$work/clock.log" && break
    sleep 0.1
done
grep "clock face's fonts" "$work/clock.log" || { echo "no warning"; cat "$work/clock.log"; exit 1; }
echo "ok"
