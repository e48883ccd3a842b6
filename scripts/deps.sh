#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when missing.
# Uses apt-get as root, otherwise through sudo. Safe to run again: it only installs
# what dpkg does not report as installed.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  libglfw3-dev libgl-dev libopenal-dev libpng-dev libvorbis-dev
  # the settings file's parser
  libinih-dev
  # glfw3native.h (the back buffer's age, framework/platform) includes Xlib and Xrandr
  libx11-dev libxrandr-dev
  # the asset generator
  libcairo2-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
  xvfb xauth libgl1-mesa-dri mesa-utils xdotool x11-apps x11-utils imagemagick sox libx11-dev
  # files from outside the project for the decoders' tests, and the second decoders
  # they are compared with
  sound-theme-freedesktop alsa-utils adwaita-icon-theme hicolor-icon-theme vorbis-tools netpbm
  # the package check
  lintian
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ "$(id -u)" -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
