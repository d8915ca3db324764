#!/usr/bin/env bash
# The real program on a real X server with no window manager, used as a person
# would: find the window, check its frame, click the buttons, look at the result.
#   tst_real_window.sh RELFREQ X11_CLOSE
set -euo pipefail
program=$1
closer=$2
source "$(dirname "$0")/x11lib.sh"

title="Теория вероятности (Тарвелин)"
work=$(mktemp -d)
pid=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb
"$program" &
pid=$!
window=$(wait_for_window "$title") || fail "no window titled '$title' appeared"

# The frame: client size, fixed size hints, no minimise or maximise.
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ "$WIDTH" == 784 && "$HEIGHT" == 562 ]] || fail "client area is ${WIDTH}x${HEIGHT}"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q "minimum size: 784 by 562" <<<"$hints" || fail "no fixed minimum size: $hints"
grep -q "maximum size: 784 by 562" <<<"$hints" || fail "no fixed maximum size: $hints"
# Motif hints: flags, functions, decorations; the minimise and maximise bits must be clear.
read -r _ functions decorations _ < <(xprop -id "$window" _MOTIF_WM_HINTS |
  sed 's/.*= //; s/,//g')
(( (functions & 0x18) == 0 )) || fail "window offers minimise or maximise ($functions)"
(( (functions & 0x20) != 0 )) || fail "window offers no close ($functions)"
(( (decorations & 0x60) == 0 )) || fail "frame shows minimise or maximise boxes ($decorations)"
# Centred on the 1024 x 768 screen.
(( X == (1024 - 784) / 2 && Y == (768 - 562) / 2 )) || fail "window at $X,$Y, not centred"

# Where the texts stand, in client coordinates (left, top, width, height).
caption="8 216 140 29"
hits_column="280 330 60 151"
hit_answers="472 330 80 151"
miss_answers="672 330 80 151"
blue="0 0 255"
red="255 0 0"

shot() {
  sleep 0.3 # let the repaint reach the server
  screenshot "$window" "$work/$1.png"
}
blue_in() { count_colour "$work/$1.png" $2 $3 $4 $5 $blue; }

shot start
(( $(count_colour "$work/start.png" $caption $red) > 20 )) || fail "no red variant caption"
(( $(blue_in start $hits_column) > 40 )) || fail "no hit counts shown at start"
(( $(blue_in start $hit_answers) == 0 )) || fail "hit answers not empty at start"
(( $(blue_in start $miss_answers) == 0 )) || fail "miss answers not empty at start"

click "$window" 492 511 # the "ответ" under the hit frequencies
shot hits
(( $(blue_in hits $hit_answers) > 40 )) || fail "hit answers did not appear"
(( $(blue_in hits $miss_answers) == 0 )) || fail "miss answers appeared with the hit answers"

click "$window" 684 511 # the "ответ" under the miss frequencies
shot both
(( $(blue_in both $miss_answers) > 40 )) || fail "miss answers did not appear"

# Pressed on "выбор варианта" but released elsewhere: nothing happens.
xdotool mousemove --window "$window" 672 231 mousedown 1 mousemove --window "$window" 300 150 mouseup 1
shot outside
(( $(blue_in outside $hit_answers) > 40 )) || fail "releasing outside the button cleared the answers"

click "$window" 672 231 # "выбор варианта"
shot next
(( $(blue_in next $hit_answers) == 0 && $(blue_in next $miss_answers) == 0 )) ||
  fail "a new variant left answers on screen"
convert "$work/both.png" -crop 140x29+8+216 "$work/caption1.png"
convert "$work/next.png" -crop 140x29+8+216 "$work/caption2.png"
! compare -metric AE "$work/caption1.png" "$work/caption2.png" null: 2>/dev/null ||
  fail "the variant caption did not change"

# Closing the window ends the program with exit code 0, without a question.
"$closer" "$window"
status=0
timeout 10 tail --pid="$pid" -f /dev/null || fail "program still running after close"
wait "$pid" || status=$?
pid=
(( status == 0 )) || fail "exit code $status after close"
echo "PASS: real window"
