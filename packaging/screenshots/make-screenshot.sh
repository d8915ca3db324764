#!/usr/bin/env bash
# Takes the AppStream screenshot from the real program on a virtual X server: variant 1 with
# both answers shown. Run it by hand after a change to the window's look and commit the result;
# the installed-program test compares its variant caption with this picture.
#   packaging/screenshots/make-screenshot.sh [RELFREQ]   (default: build/relfreq)
# Needs: xvfb, xdotool, imagemagick.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$here/../../build/relfreq}")
source "$here/../../tests/x11/x11lib.sh"

pid=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  stop_xvfb
}
trap cleanup EXIT

start_xvfb
# The design density, as the tests use, so that the picture is reproducible; a Russian
# desktop's numbers (decimal comma), as a class sees them.
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 QT_FONT_DPI=96 LC_ALL=ru_RU.UTF-8 "$program" &
pid=$!
# Found by class: without a generated ru_RU locale Qt cannot encode the legacy WM_NAME title.
window=$(timeout 20 xdotool search --sync --onlyvisible --class '^relfreq$' | head -n1) ||
  fail "the window did not appear"
click "$window" 492 511 # "ответ" under the hit frequencies
click "$window" 684 511 # "ответ" under the miss frequencies
sleep 0.5               # let the repaint reach the server
screenshot "$window" "$here/main-window.png"
# No time stamps or other metadata, so that an unchanged window gives an unchanged file.
convert "$here/main-window.png" -strip "$here/main-window.png"
identify "$here/main-window.png"
