#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the program. On a machine with no
# display it starts a virtual X server (Xvfb) for the window and says which one.
set -euo pipefail
cd "$(dirname "$0")/.."
# Started with an empty environment (env -i, a bare service), bash has a PATH of its own but does
# not export it; CMake then cannot find its own modules. Give what we start the system's PATH.
[[ "$(declare -p PATH 2>/dev/null)" == "declare -x"* ]] ||
  export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

scripts/install-deps.sh
cmake --preset default >/dev/null
# Only the program and what it loads (the "program" target), not the test suite.
cmake --build --preset default --parallel "$(nproc)" --target program

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec build/relfreq
fi

source scripts/xvfb.sh
start_xvfb
trap stop_xvfb EXIT
echo "No display here: the window opens on the virtual X server ${DISPLAY}" \
     "(screenshot: DISPLAY=${DISPLAY} import -window root shot.png;" \
     "import comes with imagemagick, which scripts/install-deps.sh test installs)."
build/relfreq
