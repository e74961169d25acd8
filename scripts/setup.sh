#!/usr/bin/env bash
# Installs what deskclock needs to build, run and test, from Debian's packages.
# This is the one list of the project's dependencies. Quick and offline when nothing is missing.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config qt6-base-dev libfluidsynth-dev libasound2-dev
  # a General MIDI SoundFont (FluidSynth's default SoundFont link points at it)
  timgm6mb-soundfont
  # fonts for the window, also under Xvfb; Liberation Sans Narrow draws the clock face
  fonts-dejavu-core fonts-liberation
  # headless tests: a real X server and a real sound server
  xvfb xauth xdotool x11-utils openbox wmctrl imagemagick
  pulseaudio pulseaudio-utils sox
  clang-14 libclang-rt-14-dev  # libFuzzer and its sanitizers, for the fuzzing pass of make test
  dpkg-dev file desktop-file-utils appstream x11-xserver-utils  # packages, desktop files, Xft.dpi
)

missing=()
for p in "${packages[@]}"; do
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
