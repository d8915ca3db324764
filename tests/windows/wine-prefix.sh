#!/usr/bin/env bash
# Makes the Wine prefix that the Windows tests copy (winelib.sh), afresh in DIR.
#   wine-prefix.sh DIR
set -euo pipefail
source "$(dirname "$0")/winelib.sh"
dir=$(realpath -m "$1") # Wine wants an absolute path
rm -rf "$dir"
mkdir -p "$(dirname "$dir")"
export WINEPREFIX=$dir
# No display: the prefix is made without windows; each test brings its own X server.
env -u DISPLAY -u WAYLAND_DISPLAY "$WINE64" wineboot --init >/dev/null 2>&1
"$WINESERVER" -w
[[ -f "$dir/system.reg" ]] || { echo "wineboot made no prefix in $dir" >&2; exit 1; }
