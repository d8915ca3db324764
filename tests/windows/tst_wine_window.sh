#!/usr/bin/env bash
# The real relfreq.exe under Wine, in a Windows locale, on a virtual X server with a window
# manager, used as a person would: the window's frame and place, variant 1, the answers with the
# locale's decimal symbol, and closing it.
#   tst_wine_window.sh RELFREQ.exe SETTINGS_BROADCAST.exe TEMPLATE LOCALE CLOSING
# LOCALE: ru_RU (decimal comma) or en_US (decimal point). CLOSING: "close" (the window manager's
# close box) or "alt-f4". With ru_RU the decimal symbol is also changed while the program runs.
set -euo pipefail
here=$(dirname "$0")
program=$1
broadcast=$2
template=$3
locale=$4
closing=$5
source "$here/winelib.sh"
source "$here/../x11/x11lib.sh"

title="Теория вероятности (Тарвелин)"
work=$(mktemp -d -p "$(dirname "$template")")
pid=
wm=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  wine_stop
  [[ -n "$wm" ]] && kill "$wm" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
wine_prefix "$template" "$work"

# The locale Wine takes its Windows locale from, built here so that the machine needs none.
mkdir "$work/locales"
localedef -c -i "$locale" -f UTF-8 "$work/locales/$locale.UTF-8" 2>/dev/null || true
[[ -d "$work/locales/$locale.UTF-8" ]] || fail "could not build the $locale.UTF-8 locale"
export LOCPATH=$work/locales LANG=$locale.UTF-8 LC_ALL=$locale.UTF-8
case $locale in
  ru_RU) symbol=comma ;;
  *) symbol=point ;;
esac

start_xvfb
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
wmctrl -m >/dev/null 2>&1 || fail "the window manager did not start"

"$WINE64" "$program" &
pid=$!
window=$(wait_for_window "$title" 60) || fail "no window titled '$title' appeared"
sleep 1 # the first paint

# The frame: client area, fixed size, no minimise or maximise; centred on the 1024 x 768 screen.
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ "$WIDTH" == 784 && "$HEIGHT" == 562 ]] || fail "client area is ${WIDTH}x${HEIGHT}"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q "minimum size: 784 by 562" <<<"$hints" || fail "resizable: $hints"
grep -q "maximum size: 784 by 562" <<<"$hints" || fail "resizable: $hints"
read -r _ functions decorations _ < <(xprop -id "$window" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
(( (functions & 0x18) == 0 )) || fail "window offers minimise or maximise ($functions)"
(( (decorations & 0x60) == 0 )) || fail "frame asks for minimise or maximise boxes ($decorations)"
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
frame_x=$((X - left)) frame_y=$((Y - top))
frame_w=$((WIDTH + left + right)) frame_h=$((HEIGHT + top + bottom))
(( ${frame_x#-} - (1024 - frame_w) / 2 <= 1 && (1024 - frame_w) / 2 - frame_x <= 1 )) ||
  fail "frame at x $frame_x, width $frame_w: not centred"
(( frame_y - (768 - frame_h) / 2 <= 1 && (768 - frame_h) / 2 - frame_y <= 1 )) ||
  fail "frame at y $frame_y, height $frame_h: not centred"

# The title bar as drawn, from a screenshot: the window manager draws one button for each
# function the window asks for, and the icon when it asks for the window menu's icon.
import -window root "$work/screen.png"
convert "$work/screen.png" -crop "${frame_w}x${top}+${frame_x}+${frame_y}" +repage "$work/title.png"
cp "$work/screen.png" "${RELFREQ_WINE_SHOT:-/dev/null}" 2>/dev/null || true

# Texts by colour, in client coordinates (left, top, width, height).
blue="0 0 255"
red="255 0 0"
shot() {
  sleep 0.5 # let the repaint reach the server
  screenshot "$window" "$work/$1.png"
}
shot start
(( $(count_colour "$work/start.png" 8 216 140 29 $red) > 20 )) || fail "no red variant caption"

# separators FILE LEFT: for each of the four answer rows in the column at LEFT, "comma" when a
# mark of the text reaches below the digits' baseline, "point" when none does, "none" when the
# row is empty. The baseline is the lowest row most of the text's pixel columns end on.
separators() {
  local file=$1 x=$2 row
  for row in 330 372 412 452; do
    convert "$file" -crop "100x36+${x}+${row}" +repage -depth 8 txt:- |
      awk -F'[(),: ]+' 'NR > 1 && $5 > 150 && $3 < 100 && $4 < 100 {
          if (!($1 in bottom) || $2 > bottom[$1]) bottom[$1] = $2 }
        END {
          for (c in bottom) votes[bottom[c]]++
          best = -1; for (y in votes) if (votes[y] > best) { best = votes[y]; base = y + 0 }
          if (best < 0) { print "none"; exit }
          low = 0; for (c in bottom) if (bottom[c] >= base + 2) low = 1
          print low ? "comma" : "point" }'
  done | tr '\n' ' '
}
# expect_symbol FILE LEFT SYMBOL WHAT: every answer in the column uses SYMBOL (a frequency of
# exactly 0 or 1 has no decimal part, so rows without a comma are allowed when SYMBOL is comma,
# as long as one has it).
expect_symbol() {
  local found
  found=$(separators "$1" "$2")
  case $3 in
    comma) [[ "$found" == *comma* && "$found" != *none* ]] || fail "$4: expected decimal commas, saw: $found" ;;
    point) [[ "$found" != *comma* && "$found" != *none* ]] || fail "$4: expected decimal points, saw: $found" ;;
  esac
}

(( $(count_colour "$work/start.png" 472 330 80 151 $blue) == 0 )) || fail "answers shown at start"
click "$window" 492 511 # "ответ" under the hit frequencies
shot hits
expect_symbol "$work/hits.png" 472 "$symbol" "hit answers in $locale"

if [[ "$locale" == ru_RU ]]; then
  # The user picks a decimal point in the regional settings while the program runs: the answers
  # on screen stay, the next ones use the point.
  "$WINE64" "$broadcast" . || fail "could not change the decimal symbol"
  shot changed
  convert "$work/hits.png" -crop 100x160+472+330 +repage "$work/a.png"
  convert "$work/changed.png" -crop 100x160+472+330 +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>/dev/null ||
    fail "the answers on screen changed with the setting"
  click "$window" 684 511 # "ответ" under the miss frequencies
  shot misses
  expect_symbol "$work/misses.png" 672 point "miss answers after the change"
else
  click "$window" 684 511
  shot misses
  expect_symbol "$work/misses.png" 672 "$symbol" "miss answers in $locale"
fi

# "выбор варианта": the next variant's caption, and no answers.
click "$window" 672 231
shot next
convert "$work/start.png" -crop 140x29+8+216 +repage "$work/caption1.png"
convert "$work/next.png" -crop 140x29+8+216 +repage "$work/caption2.png"
! compare -metric AE "$work/caption1.png" "$work/caption2.png" null: 2>/dev/null ||
  fail "the variant caption did not change"
(( $(count_colour "$work/next.png" 472 330 300 151 $blue) == 0 )) ||
  fail "a new variant left answers on screen"

case $closing in
  close) wmctrl -i -c "$window" ;; # what the close box does: WM_DELETE_WINDOW
  alt-f4) xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 ;;
esac
timeout 15 tail --pid="$pid" -f /dev/null || fail "program still running after $closing"
status=0
wait "$pid" || status=$?
pid=
(( status == 0 )) || fail "exit code $status after $closing"
echo "PASS: Windows program under Wine, $locale, closed by $closing"
