#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing for building and running relfreq,
# and with "test" also those the test suite needs. Installs nothing that is already there.
#   scripts/install-deps.sh        build and run
#   scripts/install-deps.sh test   build, run and test
#   scripts/install-deps.sh bench  build, run and the benchmarks (bench/run.sh)
#   scripts/install-deps.sh windows  the Windows cross build and its tests under Wine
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
  libfontconfig-dev   # start-up loads fontconfig itself and asks it for those stand-ins
  pkgconf             # CMake finds fontconfig through pkg-config
  qt6-base-private-dev # the Wayland frame plugin's base classes (Qt's private headers)
  xvfb                # a display server where there is none (headless machines)
  libxcb1-dev         # XCB, with which the program reads the X11 work area, resolution and frame
  qt6-wayland-dev     # Qt's Wayland client library, for the window frame plugin on Wayland
  qt6-wayland         # Qt's Wayland platform: the program runs natively on Wayland; also the plugin
                      # files that qt6-wayland-dev's CMake package insists on (it does not depend on it)
)
tests=(
  xdotool             # the real-window test moves the pointer and clicks like a user
  libx11-dev          # the real-window test closes the window as a window manager would
  x11-utils           # xwininfo and xprop read the window's geometry and size hints
  imagemagick         # import takes screenshots of the real window
  xauth               # the refused-display test gives the X server and the program different cookies
  desktop-file-utils  # desktop-file-validate checks the menu entry
  appstream           # appstreamcli checks the software-centre metainfo
  dpkg-dev            # dpkg-shlibdeps, which CPack needs to work out the .deb's dependencies
  file                # CPack reads the program's type with it before running dpkg-shlibdeps
  lintian             # Debian's package checker, run over the .deb by the package test
  valgrind            # memcheck over the offscreen window suites (memcheck_* tests)
  cppcheck            # static analysis of our C++ (scripts/cppcheck.sh, the cppcheck test)
  clang-format        # the formatting check against .clang-format (the format test)
  clang               # compiler for the libFuzzer target (fuzz/, scripts/fuzz.sh)
  libclang-rt-14-dev  # libFuzzer and clang's sanitizer runtimes for that target
  openbox             # a window manager: small-screen test (frames, panel), screen-reader test
  weston              # a Wayland compositor (on the virtual X server) for the Wayland frame test
  qt6-tools-dev       # Qt Designer's plugin interface and QUiLoader: the Designer plugin and its test
  libqt6opengl6-dev   # Qt's CMake package for Designer asks for Qt OpenGL's
  # the screen-reader test (tests/screenreader/): Orca on a desktop of the test's own
  orca                # the screen reader
  python3-pyatspi     # the test presses the buttons and reads the tree over AT-SPI
  at-spi2-core        # the accessibility bus and its registry
  speech-dispatcher   # the speech server; its generic module writes what Orca says to a file
  python3-speechd     # Orca's connection to the speech server
  dbus-daemon         # the test's own session bus
  dbus-x11            # dbus-launch, which parts of the accessibility stack call on X11
  gsettings-desktop-schemas  # the settings schemas Orca and the accessibility bus read
  dconf-gsettings-backend    # their settings backend
  locales             # the locale definitions, compiled by the test for ru_RU and en_US
  debootstrap         # the fresh-machine test (tests/fresh/): a brand-new Debian 12 root
)
bench=(
  libx11-dev          # the bare Xlib start-up program; the probe's XTest clicks
  libxcb1-dev         # the probe's round trip on Qt's own X connection
  libxft-dev          # the bare start-up program draws its strings with Xft
  libxtst-dev         # the click-to-repaint benchmark presses the buttons through XTest
  libbenchmark-dev    # Google Benchmark, for the picture decoding benchmarks
  valgrind            # callgrind counts the instructions to the first frame
  dbus-daemon         # the benchmarks' own session bus (Qt looks for one at start-up)
  python3             # bench/phases.py groups a callgrind profile of start-up by phase
)
windows=(
  g++-mingw-w64-x86-64-posix # the cross compiler for 64-bit Windows, posix threads (for Qt)
  nasm                # libjpeg-turbo's SIMD code for Windows
  dpkg-dev            # apt-get source unpacks Debian's qt6-base and libjpeg-turbo with it
  qt6-base-dev-tools  # moc, uic and rcc of the Linux Qt, the host tools of the Windows Qt
  icoutils            # icotool makes the program's Windows icon from the PNG icons
  zip                 # the Windows download, relfreq-<version>-windows-x86_64.zip
  wixl                # the Windows installer, relfreq-<version>-windows-x86_64.msi (WiX source)
  msitools            # msibuild, msiinfo, msidump: the installer's Russian names, its checks
  faketime            # holds the clock at the commit's time while wixl and msibuild stamp the installer
  python3             # the installer's product and package codes (name-based UUIDs)
  osslsigncode        # signs relfreq.exe and the installer where a certificate is given (and its test)
  openssl             # the signing test's throwaway certificate
  unzip               # the package tests look into the zip
  wine64              # runs the Windows program and its test suites
  locales             # localedef: the Russian and English locales the Wine tests run in
  openbox             # a window manager for the Windows program under Wine (close box, Alt+F4)
  wmctrl              # closes the window the way the window manager's close box does
  xdotool             # clicks and keys like a user
  x11-utils           # xwininfo and xprop read the window's geometry and size hints
  imagemagick         # screenshots of the window and their pixels
)

wanted=("${build_run[@]}")
if [[ "${1:-}" == "test" ]]; then
  wanted+=("${tests[@]}")
elif [[ "${1:-}" == "bench" ]]; then
  wanted+=("${bench[@]}")
elif [[ "${1:-}" == "windows" ]]; then
  wanted+=("${windows[@]}")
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
