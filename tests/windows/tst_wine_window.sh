#!/usr/bin/env bash
# The real relfreq.exe under Wine, in a Windows locale, in a Wine desktop (Wine manages and draws
# the windows' frames as Windows does) on a virtual X server, used as a person would: the frame
# and its place, the first variant, the answers with the locale's decimal symbol, and closing it.
#   tst_wine_window.sh RELFREQ.exe SETTINGS_BROADCAST.exe WINDOW_INFO.exe TEMPLATE LOCALE CLOSING
# LOCALE: ru_RU (decimal comma) or en_US (decimal point). CLOSING: "close" (the close box) or
# "alt-f4". With ru_RU the decimal symbol is also changed while the program runs.
# RELFREQ_WINE_SHOT=FILE keeps the first screenshot.
set -euo pipefail
here=$(dirname "$0")
program=$1
broadcast=$2
info=$3
template=$4
locale=$5
closing=$6
source "$here/winelib.sh"
source "$here/../x11/x11lib.sh"

title="Теория вероятности (Тарвелин)"
work=$(mktemp -d -p "$(dirname "$template")")
pid=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  wine_stop
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
wine_prefix "$template" "$work"

# The locale Wine takes its Windows locale from, built here so that the machine needs none.
mkdir "$work/locales"
localedef -c -i "$locale" -f UTF-8 "$work/locales/$locale.UTF-8" 2>/dev/null || true
[[ -d "$work/locales/$locale.UTF-8" ]] || fail "could not build the $locale.UTF-8 locale"
# Only for Wine: this shell cannot switch to a locale outside the system's.
in_wine() {
  env LOCPATH="$work/locales" LANG="$locale.UTF-8" LC_ALL="$locale.UTF-8" "$WINE64" "$@"
}
case $locale in
  ru_RU) symbol=comma ;;
  *) symbol=point ;;
esac

start_xvfb
# Every program of this prefix in one Wine desktop as large as the screen.
in_wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
in_wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
wine_stop # the desktop is chosen when the wineserver starts

in_wine "$program" &
pid=$!
for _ in $(seq 120); do
  geometry=$(in_wine "$info" "$title" 2>/dev/null | tr -d "\r") && break
  sleep 0.5
done
[[ -n "${geometry:-}" ]] || fail "no window titled '$title' appeared"
eval "$geometry"
sleep 1 # the first paint

# What Windows says of the frame: client area, fixed dialog frame without minimise or maximise
# box, centred on the 1024 x 768 desktop.
((client_w == 784 && client_h == 562)) || fail "client area is ${client_w}x${client_h}"
((sizing == 0)) || fail "the frame has a sizing border"
((minimize == 0 && maximize == 0)) || fail "the frame has a minimise or maximise box"
((sysmenu == 1 && modalframe == 1)) || fail "not a dialog frame with a system menu"
centred() { (($1 - ($2 - $3) / 2 <= 1 && ($2 - $3) / 2 - $1 <= 1)); }
centred "$frame_x" 1024 "$frame_w" && centred "$frame_y" 768 "$frame_h" ||
  fail "frame ${frame_w}x${frame_h} at $frame_x,$frame_y: not centred"

# The title bar as Wine draws it, from a screenshot: a close box (a raised grey box at the right
# end), no box beside it, and no icon at the left end: there, as everywhere off the title's
# text, only the bar's colour (a shade of it where the text's edges blend in).
import -window root "$work/screen.png"
if [[ -n "${RELFREQ_WINE_SHOT:-}" ]]; then cp "$work/screen.png" "$RELFREQ_WINE_SHOT"; fi
bar_x=$((frame_x + border)) bar_y=$((frame_y + border))
bar_w=$((frame_w - 2 * border)) bar_h=$((caption_h - 1)) # the last row is the line under it
box_face="245 245 245"
(($(count_colour "$work/screen.png" "$((bar_x + bar_w - button_w - 2))" "$bar_y" "$button_w" \
  "$bar_h" $box_face 8) > 20)) || fail "no close box in the title bar"
(($(count_colour "$work/screen.png" "$((bar_x + bar_w - 3 * button_w - 4))" "$bar_y" \
  "$((2 * button_w))" "$bar_h" $box_face 8) == 0)) || fail "a box beside the close box"
read -r bar_r bar_g bar_b < <(convert "$work/screen.png" -crop "1x1+$((bar_x + bar_w - 4 * button_w))+$((bar_y + bar_h / 2))" \
  -depth 8 txt:- | awk -F'[(),: ]+' 'NR == 2 { print $3, $4, $5 }')
off_bar=$(convert "$work/screen.png" -crop "${bar_h}x${bar_h}+${bar_x}+${bar_y}" +repage -depth 8 txt:- |
  awk -F'[(),: ]+' -v R="$bar_r" -v G="$bar_g" -v B="$bar_b" 'NR > 1 {
      k = ($3 * R + $4 * G + $5 * B) / (R * R + G * G + B * B)
      dr = $3 - k * R; dg = $4 - k * G; db = $5 - k * B
      if (dr * dr + dg * dg + db * db > 3 * 20 * 20) n++ }
    END { print n + 0 }')
((off_bar == 0)) || fail "an icon in the title bar ($off_bar pixels of other colours)"

# The client area, by colour, in client coordinates (left, top, width, height).
blue="0 0 255"
red="255 0 0"
shot() {
  sleep 0.5 # let the repaint reach the server
  import -window root "$work/root.png"
  convert "$work/root.png" -crop "${client_w}x${client_h}+${client_x}+${client_y}" +repage \
    "$work/$1.png"
}
press() { xdotool mousemove "$((client_x + $1))" "$((client_y + $2))" click 1; }

# separators FILE LEFT: for each of the four answer rows in the column at LEFT, "comma" when a
# mark of the text reaches below the digits' baseline, "point" when none does, "none" when the
# row is empty. The baseline is the lowest pixel row the digits fill (five pixels or more); a
# comma's tail below it is two or three pixels wide, a round digit's overshoot one row deep.
separators() {
  local file=$1 x=$2 row
  for row in 330 372 412 452; do
    convert "$file" -crop "100x36+${x}+${row}" +repage -depth 8 txt:- |
      awk -F'[(),: ]+' 'NR > 1 && $5 > 150 && $3 < 100 && $4 < 100 { n[$2 + 0]++; any = 1 }
        END {
          if (!any) { print "none"; exit }
          base = -1; low = -1
          for (y in n) { if (n[y] >= 5 && y + 0 > base) base = y + 0; if (y + 0 > low) low = y + 0 }
          print (low > base + 1) ? "comma" : "point" }'
  done | tr '\n' ' '
}
# expect_symbol FILE LEFT SYMBOL WHAT: the answers of the column use SYMBOL. A frequency of
# exactly 0 or 1 has no decimal part, so with commas one row with a comma is enough.
expect_symbol() {
  local found
  found=$(separators "$1" "$2")
  case $3 in
    comma) [[ "$found" == *comma* && "$found" != *none* ]] ||
      fail "$4: expected decimal commas, saw: $found" ;;
    point) [[ "$found" != *comma* && "$found" != *none* ]] ||
      fail "$4: expected decimal points, saw: $found" ;;
  esac
}

shot start
(($(count_colour "$work/start.png" 8 216 140 29 $red) > 20)) || fail "no red variant caption"
(($(count_colour "$work/start.png" 280 330 60 151 $blue) > 40)) || fail "no hit counts at start"
# «выбор варианта» whole: its dark ink runs 22 rows at 96 dpi, from the top of "б" to the foot of
# "р", as on Linux; clipped to the style's content area, the descenders lose two or three.
caption_rows=$(convert "$work/start.png" -crop 189x30+578+216 +repage -depth 8 txt:- |
  awk -F'[(),: ]+' 'NR > 1 && $3 < 100 && $4 < 100 && $5 < 100 {
      if (top == "" || $2 < top) top = $2; if ($2 > low) low = $2 }
    END { print (top == "") ? 0 : low - top + 1 }')
((caption_rows >= 22)) || fail "the caption of «выбор варианта» is cut: $caption_rows rows of ink"
(($(count_colour "$work/start.png" 472 330 300 151 $blue) == 0)) || fail "answers shown at start"

press 492 511 # "ответ" under the hit frequencies
shot hits
expect_symbol "$work/hits.png" 472 "$symbol" "hit answers in $locale"

if [[ "$locale" == ru_RU ]]; then
  # The user picks a decimal point in the regional settings while the program runs: the answers
  # on screen stay, the next ones use the point.
  in_wine "$broadcast" . || fail "could not change the decimal symbol"
  shot changed
  convert "$work/hits.png" -crop 100x160+472+330 +repage "$work/a.png"
  convert "$work/changed.png" -crop 100x160+472+330 +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>/dev/null ||
    fail "the answers on screen changed with the setting"
  press 684 511 # "ответ" under the miss frequencies
  shot misses
  expect_symbol "$work/misses.png" 672 point "miss answers after the change"
else
  press 684 511
  shot misses
  expect_symbol "$work/misses.png" 672 "$symbol" "miss answers in $locale"
fi

# "выбор варианта": held down it looks pressed (the themed style's own state), released the
# next variant's caption, and no answers.
xdotool mousemove "$((client_x + 672))" "$((client_y + 231))" mousedown 1
shot held
xdotool mouseup 1
convert "$work/start.png" -crop 209x30+568+216 +repage "$work/raised.png"
convert "$work/held.png" -crop 209x30+568+216 +repage "$work/pressed.png"
! compare -metric AE "$work/raised.png" "$work/pressed.png" null: 2>/dev/null ||
  fail "«выбор варианта» does not look pressed while held down"
shot next
convert "$work/start.png" -crop 140x29+8+216 +repage "$work/caption1.png"
convert "$work/next.png" -crop 140x29+8+216 +repage "$work/caption2.png"
! compare -metric AE "$work/caption1.png" "$work/caption2.png" null: 2>/dev/null ||
  fail "the variant caption did not change"
(($(count_colour "$work/next.png" 472 330 300 151 $blue) == 0)) ||
  fail "a new variant left answers on screen"

case $closing in
  close) xdotool mousemove "$((bar_x + bar_w - button_w / 2 - 2))" "$((bar_y + bar_h / 2))" click 1 ;;
  alt-f4) xdotool mousemove "$((client_x + 300))" "$((client_y + 100))" key alt+F4 ;;
esac
timeout 15 tail --pid="$pid" -f /dev/null || fail "program still running after $closing"
status=0
wait "$pid" || status=$?
pid=
((status == 0)) || fail "exit code $status after $closing"
echo "PASS: Windows program under Wine, $locale, closed by $closing"
