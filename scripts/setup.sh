#!/usr/bin/env bash
# Installs what deskclock needs for one job, from Debian's packages. This is the one list of the
# project's dependencies. Quick and offline when nothing is missing.
# Usage: scripts/setup.sh [run|package|format|test|bench]   (run by default)
set -euo pipefail
job=${1:-run}

# Building and running the clock.
run=(
  cmake g++ make pkg-config qt6-base-dev libfluidsynth-dev libasound2-dev
  libx11-dev  # the tests' reader of the clock face's pixels, configured with the rest
  # a General MIDI SoundFont (FluidSynth's default SoundFont link points at it)
  timgm6mb-soundfont
  # fonts for the window; Liberation Sans Narrow draws the clock face
  fonts-dejavu-core fonts-liberation
)
# Making the .deb and .tar.gz: dpkg-shlibdeps finds the libraries' packages.
package=(dpkg-dev)
# Keeping the sources in the project's format (make format).
format=(clang-format-14)
# Every test, headless: a real X server with a window manager, a real sound server, the
# sanitizers' and libFuzzer's compiler, the format check and the package tools.
test=(
  "${package[@]}"
  xvfb xauth xdotool x11-utils openbox wmctrl imagemagick x11-xserver-utils
  pulseaudio pulseaudio-utils
  dbus-daemon dbus-bin dunst  # a private session bus, and a real notification daemon on it
  at-spi2-core python3-pyatspi  # the accessibility bus, and a screen reader's view of the window
  timidity  # the reference player that broken MIDI files are compared against
  clang-14 libclang-rt-14-dev "${format[@]}"
  desktop-file-utils appstream
  lintian man-db  # Debian's checks of the .deb; the manual page read as man shows it
  # the font tests try each face the package allows (Nimbus Sans Narrow) and one it doesn't
  fonts-urw-base35 fonts-dejavu-extra
  # the themes the look is measured under: the Adwaita-Dark style, and qt6ct's dark palette
  adwaita-qt6 qt6ct
)
# The programs the benchmarks compare with, and the tools that measure them.
bench=(
  "${test[@]}"
  x11-apps fluidsynth time valgrind linux-perf
)

case $job in
  run) wanted=("${run[@]}") ;;
  package) wanted=("${run[@]}" "${package[@]}") ;;
  format) wanted=("${format[@]}") ;;
  test) wanted=("${run[@]}" "${test[@]}") ;;
  bench) wanted=("${run[@]}" "${bench[@]}") ;;
  *)
    echo "usage: $0 [run|package|format|test|bench]" >&2
    exit 64
    ;;
esac

missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
