#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing for building and running relfreq,
# and with "test" also those the test suite needs. Installs nothing that is already there.
#   scripts/install-deps.sh        build and run
#   scripts/install-deps.sh test   build, run and test
set -euo pipefail

# package            what it is for
build_run=(
  cmake               # build system generator (3.25)
  ninja-build         # build tool
  g++                 # C++20 compiler
  qt6-base-dev        # Qt 6 Core, Gui, Widgets and Test, with moc, uic and rcc
  libgl-dev           # OpenGL headers that Qt's CMake package asks for
  libjpeg62-turbo-dev # JPEG decoding of the two pictures
  fonts-liberation    # metric-compatible stand-ins for "Arial" and "Arial Narrow"
  xvfb                # a display server where there is none (headless machines)
)
tests=(
  xdotool             # the real-window test moves the pointer and clicks like a user
  libx11-dev          # the real-window test closes the window as a window manager would
  x11-utils           # xwininfo and xprop read the window's geometry and size hints
  imagemagick         # import takes screenshots of the real window
)

wanted=("${build_run[@]}")
if [[ "${1:-}" == "test" ]]; then
  wanted+=("${tests[@]}")
fi

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=()
if ((EUID != 0)); then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
