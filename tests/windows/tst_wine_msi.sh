#!/usr/bin/env bash
# The installer as an admin uses it, under Wine: msiexec /qn installs relfreq under
# Program Files\relfreq with a Start-menu shortcut «Теория вероятности» (the program's icon) and
# one Apps entry by that name; the program starts from the shortcut; 1.0.1 replaces 1.0.0 and
# leaves one entry; 1.0.0 then refuses to go over 1.0.1; msiexec /x leaves nothing behind.
#   tst_wine_msi.sh RELFREQ.exe QT_PREFIX ICON WINDOW_INFO.exe TEMPLATE
set -euo pipefail
here=$(dirname "$0")
program=$1
prefix=$2
icon=$3
info=$4
template=$5
source "$here/winelib.sh"
source "$here/../x11/x11lib.sh"

title="Теория вероятности"
work=$(mktemp -d -p "$(dirname "$template")")
cleanup() {
  wine_stop
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
for version in 1.0.0 1.0.1; do
  "$here/../../packaging/windows/package.sh" "$program" "$prefix" "$icon" "$version" \
    "$work/$version" >/dev/null 2>"$work/package.log" || { cat "$work/package.log"; fail "package.sh $version"; }
done
msi() { echo "$work/$1/relfreq-$1-windows-x86_64.msi"; }
wine_prefix "$template" "$work"
drive=$WINEPREFIX/drive_c
installed=$drive/Program\ Files/relfreq

# The version of each Apps entry of the machine that carries our name, one a line.
# reg export writes UTF-16; the console would turn Cyrillic into question marks.
entries() {
  "$WINE64" reg export 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
    'C:\uninstall.reg' /y >/dev/null 2>&1 || true
  [[ -f "$drive/uninstall.reg" ]] || return 0
  iconv -f UTF-16LE -t UTF-8 "$drive/uninstall.reg" | tr -d '\r' | awk -v name="$title" '
    /^\[/ { if (found) print version; found = 0; version = "" }
    $0 == "\"DisplayName\"=\"" name "\"" { found = 1 }
    /^"DisplayVersion"=/ { version = substr($0, 18); gsub(/"/, "", version) }
    END { if (found) print version }'
  rm -f "$drive/uninstall.reg"
}
shortcuts() { find "$drive" -name "$title.lnk" 2>/dev/null; }
install() { env -u DISPLAY "$WINE64" msiexec /i "$(msi "$1")" /qn; }

install 1.0.0 || fail "msiexec /i 1.0.0 failed"
[[ -f "$installed/relfreq.exe" && -f "$installed/README.txt" && -f "$installed/licenses/Qt-LGPL-3.0.txt" ]] ||
  fail "not installed under Program Files\\relfreq: $(ls "$installed" 2>&1)"
cmp -s "$installed/relfreq.exe" "$work/1.0.0/relfreq-1.0.0-windows-x86_64/relfreq.exe" ||
  fail "the installed relfreq.exe is not the packed one"
link=$(shortcuts)
[[ -n "$link" && $(wc -l <<<"$link") == 1 ]] || fail "no single Start-menu shortcut «$title»: $link"
# The shortcut names its icon (the installer's copy of relfreq.ico) and the program.
strings -e l "$link" | grep -qi 'relfreq.ico' || fail "the shortcut carries no icon"
# Its target is a list of names (folder, folder, file); it starts in the program's folder.
target=$(strings -e l "$link")
grep -qx 'relfreq.exe' <<<"$target" && grep -qxF 'C:\Program Files\relfreq\' <<<"$target" ||
  fail "the shortcut does not start Program Files\\relfreq\\relfreq.exe: $target"
entry=$(entries)
[[ "$entry" == 1.0.0 ]] || fail "Apps entries after installing 1.0.0: '$entry'"
# Apps shows the icon Windows Installer registers for the product (ARPPRODUCTICON).
product_icon=$("$WINE64" reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null |
  tr -d '\r' | sed -n 's/^ *ProductIcon *REG_SZ *//p')
icon_file=$drive/$(sed 's|^C:\\||; s|\\|/|g' <<<"$product_icon")
[[ "$product_icon" == *'\relfreq.ico' ]] && cmp -s "$icon_file" "$icon" ||
  fail "no product icon for the Apps entry: '$product_icon'"

# From the shortcut, as a pupil starts it, on a display (the wineserver starts afresh with it).
wine_stop
start_xvfb
"$WINE64" start /unix "$link" >/dev/null 2>&1
for _ in $(seq 60); do
  geometry=$("$WINE64" "$info" "Теория вероятности (Тарвелин)" 2>/dev/null | tr -d '\r') && break
  sleep 0.5
done
[[ -n "${geometry:-}" ]] || fail "the program did not start from the shortcut"
eval "$geometry"
((client_w == 784 && client_h == 562)) || fail "started from the shortcut: client ${client_w}x${client_h}"
wine_stop # ends the program too
stop_xvfb

install 1.0.1 || fail "msiexec /i 1.0.1 over 1.0.0 failed"
entry=$(entries)
[[ "$entry" == 1.0.1 ]] || fail "Apps entries after the upgrade to 1.0.1: '$entry'"
[[ $(shortcuts | wc -l) == 1 ]] || fail "shortcuts after the upgrade: $(shortcuts)"

! install 1.0.0 || fail "1.0.0 installed over 1.0.1"
entry=$(entries)
[[ "$entry" == 1.0.1 ]] || fail "Apps entries after the refused downgrade: '$entry'"
[[ -f "$installed/relfreq.exe" ]] || fail "the refused downgrade removed the program"

env -u DISPLAY "$WINE64" msiexec /x "$(msi 1.0.1)" /qn || fail "msiexec /x failed"
[[ ! -e "$installed" ]] || fail "left behind: $(find "$installed")"
[[ -z "$(shortcuts)" ]] || fail "shortcut left behind: $(shortcuts)"
[[ -z "$(entries)" ]] || fail "Apps entry left behind"
! "$WINE64" reg query 'HKLM\Software\relfreq' >/dev/null 2>&1 || fail "HKLM\\Software\\relfreq left behind"
echo "PASS: installer under Wine: install, start, upgrade, refused downgrade, removal"
