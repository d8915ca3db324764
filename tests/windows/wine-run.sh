#!/usr/bin/env bash
# CMake's cross-compiling emulator for the Windows build: runs one Windows program under Wine in
# a prefix and with a wineserver of its own, and returns its exit code.
#   wine-run.sh TEMPLATE PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
source "$(dirname "$0")/winelib.sh"
template=$1
shift
work=$(mktemp -d)
trap 'wine_stop; rm -rf "$work"' EXIT
wine_prefix "$template" "$work"
status=0
"$WINE64" "$@" || status=$?
exit "$status"
