#!/usr/bin/env bash
# The real program on a Wayland compositor that leaves the frame to the client (weston, on its
# X11 backend on a virtual X server): the frame offers the close box only, pressing where
# minimise and maximise would be does nothing, the client area is 784 x 562 and the close box
# ends the program with exit code 0.
#   tst_wayland_frame.sh RELFREQ FRAME_PROBE MARKSMAN.jpg
set -euo pipefail
program=$1
probe=$2
picture=$3
source "$(dirname "$0")/../x11/x11lib.sh"

work=$(mktemp -d)
weston_pid=
pid=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  [[ -n "$weston_pid" ]] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

command -v weston >/dev/null || fail "weston is not installed (scripts/install-deps.sh test)"
[[ -x "$probe" ]] || fail "no frame probe at $probe"
start_xvfb
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
socket=relfreq-test
# weston's window leaves a strip of the screen free, where the pointer waits (bring_pointer_in).
xdotool mousemove 1020 764
weston --backend=x11-backend.so --socket="$socket" --width=1000 --height=740 --use-pixman \
  --idle-time=0 --no-config --log="$work/weston.log" &
weston_pid=$!
for _ in $(seq 100); do
  [[ -S "$XDG_RUNTIME_DIR/$socket" ]] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended: $(tail -n 5 "$work/weston.log")"
  sleep 0.1
done
[[ -S "$XDG_RUNTIME_DIR/$socket" ]] || fail "weston did not open its socket"

# Only Wayland for the program; its protocol log shows what it asks of the compositor.
env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
  "$program" 2>"$work/protocol.log" &
pid=$!

# measure NAME: a screenshot of the screen, and where the window stands on it.
measure() {
  sleep 0.5 # let the compositor draw what the client committed
  import -window root "$work/$1.png"
  "$probe" "$work/$1.png" "$picture" >"$work/$1.txt" || return 1
  # shellcheck disable=SC1090
  source <(sed 's/^\([a-z]*\)=\(.*\)$/\1="\2"/' "$work/$1.txt")
}
shown=
for _ in $(seq 40); do
  if measure start 2>/dev/null; then shown=1; break; fi
  kill -0 "$pid" 2>/dev/null || fail "the program ended: $(tail -n 3 "$work/protocol.log")"
done
[[ -n "$shown" ]] || fail "the window did not appear on the compositor"
IFS=, read -r cx cy <<<"$client"
IFS=, read -r left top right bottom <<<"$frame"

# The client area: what lies inside equal borders left, right and below, under the title bar.
border=$((cx - left))
width=$((right - left + 1 - 2 * border))
height=$((bottom - cy + 1 - border))
((width == 784 && height == 562)) || fail "client area is ${width}x${height} (frame $frame, client at $client)"
((right - cx - 784 + 1 == border && border >= 1 && border <= 4)) || fail "uneven borders (frame $frame, client at $client)"
title=$((cy - top))
((title >= 20 && title <= 40)) || fail "title bar is $title px high"
# Nothing where other frames put minimise and maximise; a close box at the right end.
((boxes == 0)) || fail "$boxes marks where minimise and maximise would be"
((close > 20)) || fail "no close box ($close marks)"
# The whole frame on the screen, below weston's panel.
((left >= 0 && top >= 32 && right < 1000 && bottom < 740)) || fail "frame $frame not on the screen"
grep -q 'xdg_toplevel@[0-9]*\.set_min_size(784, 562)' "$work/protocol.log" &&
  grep -q 'xdg_toplevel@[0-9]*\.set_max_size(784, 562)' "$work/protocol.log" ||
  fail "the window does not declare a fixed size of 784 x 562"

# Presses where other frames put minimise and maximise: the window stays as it is.
# weston follows the X pointer only after it has seen the pointer enter its own window, which a
# window mapped under the pointer does not always see. So the pointer goes out to the free strip
# and back in until the program's surface hears of it, before the first press.
bring_pointer_in() {
  local _
  for _ in $(seq 20); do
    xdotool mousemove "$1" "$2"
    sleep 0.2
    grep -q 'wl_pointer@[0-9]*\.enter(' "$work/protocol.log" && return 0
    xdotool mousemove 1020 764
    sleep 0.2
  done
  fail "the pointer never reached the window on the compositor"
}
press_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
}
bring_pointer_in $((cx + 392)) $((cy + 281))
# Apart by more than a double-click's interval, and the window looked for again until the
# compositor has drawn it (a loaded machine may take longer than one try).
for offset in 38 61; do
  press_at $((right - offset)) $((top + title / 2))
  sleep 0.6
done
shown=
for _ in $(seq 20); do
  if measure pressed 2>/dev/null; then shown=1; break; fi
  kill -0 "$pid" 2>/dev/null || fail "the program ended after presses in the title bar"
done
[[ -n "$shown" ]] || fail "the window went away after presses in the title bar"
[[ "$client" == "$cx,$cy" ]] || fail "the window moved from $cx,$cy to $client"
! grep -qE 'set_(minimized|maximized|fullscreen)' "$work/protocol.log" ||
  fail "the window asked to be minimised or maximised"

# The close box ends the program with exit code 0.
press_at $((right - border - 15)) $((top + title / 2))
status=0
timeout 10 tail --pid="$pid" -f /dev/null || fail "program still running after the close box"
wait "$pid" || status=$?
pid=
((status == 0)) || fail "exit code $status after the close box"
echo "PASS: Wayland frame"
