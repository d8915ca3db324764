#!/usr/bin/env bash
# relfreq installed into a scratch prefix and used from there as a desktop would: metainfo and
# entry agree, the entry's Icon and Exec resolve inside the prefix, and the installed program
# starts with the entry's WM_CLASS and name and shows variant 1.
#   tst_installed.sh APP_ID CMAKE BUILD_DIR X11_CLOSE SCREENSHOT
# SCREENSHOT is the committed picture of variant 1; its caption is the reference for "вариант 1".
set -euo pipefail
id=$1 cmake=$2 build=$3 closer=$4 reference=$5
source "$(dirname "$0")/desktop.sh"

work=$(mktemp -d)
PROGRAM_PID=
cleanup() {
  [[ -n "$PROGRAM_PID" ]] && kill "$PROGRAM_PID" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
  fail "cmake --install failed: $(cat "$work/install.log")"
appstreamcli validate-tree --no-net --strict "$prefix" || fail "appstreamcli validate-tree"

desktop=$prefix/share/applications/$id.desktop
[[ -f "$desktop" ]] || fail "no desktop entry at $desktop"
[[ -f "$prefix/share/metainfo/$id.metainfo.xml" ]] || fail "no metainfo under share/metainfo"

# The icon: scalable, plus PNGs whose pixel size matches their folder, 48x48 among them (the
# size the icon theme rules require of every application).
icon=$(entry_key "$desktop" Icon)
icons=$prefix/share/icons/hicolor
[[ -f "$icons/scalable/apps/$icon.svg" ]] || fail "no scalable icon '$icon'"
[[ -f "$icons/48x48/apps/$icon.png" ]] || fail "no 48x48 icon '$icon'"
for png in "$icons"/*x*/apps/"$icon.png"; do
  folder=$(basename "$(dirname "$(dirname "$png")")")
  size=$(identify -format '%wx%h' "$png")
  [[ "$size" == "$folder" ]] || fail "$png is $size"
done

# Exec as a desktop runs it: the first word, looked up on a PATH that has the prefix first.
exec_word=$(entry_key "$desktop" Exec)
exec_word=${exec_word%% *}
program=$(PATH="$prefix/bin:$PATH" command -v "$exec_word") || fail "Exec '$exec_word' not found"
[[ "$program" == "$prefix/bin/"* ]] || fail "Exec resolves to $program, outside the prefix"

start_xvfb
start_program "$program" "$(entry_key "$desktop" StartupWMClass)"
title=$(xdotool getwindowname "$WINDOW")
name_ru=$(entry_key "$desktop" 'Name\[ru\]')
[[ -n "$name_ru" && "$title" == "$name_ru"* ]] ||
  fail "window title '$title' does not start with the entry's Name[ru] '$name_ru'"

# The caption against the reference: alike now, and different after "выбор варианта". The
# second look shows the comparison tells "вариант 1" from "вариант 2", and that the first
# variant was drawn: a window still showing its stored caption would number the next one 1.
caption=140x29+8+216
convert "$reference" -crop "$caption" +repage "$work/reference.png"
caption_difference() {
  sleep 0.3 # let the repaint reach the server
  screenshot "$WINDOW" "$work/shot.png"
  convert "$work/shot.png" -crop "$caption" +repage "$work/caption.png"
  compare -metric AE -fuzz 15% "$work/caption.png" "$work/reference.png" null: 2>&1 || true
}
differing=$(caption_difference)
[[ "$differing" =~ ^[0-9]+$ ]] || fail "compare: $differing"
((differing <= 10)) || fail "caption differs from 'вариант 1' in $differing pixels"
click "$WINDOW" 672 231 # "выбор варианта"
differing=$(caption_difference)
[[ "$differing" =~ ^[0-9]+$ ]] || fail "compare: $differing"
((differing > 10)) || fail "caption still looks like 'вариант 1' after a new variant ($differing)"

close_program "$closer" "$WINDOW"
echo "PASS: installed program"
