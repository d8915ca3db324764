#!/usr/bin/env bash
# The real program on small and scaled screens, with and without a window manager: the frame is
# centred on the work area and lies wholly inside it, and where the window at the desktop's
# scale would not fit, it comes at the largest scale (in steps of 5 %, not below 1) at which it
# does. Where it does not fit even at 1, the frame starts at the work area's top left. The same
# with a window manager that states its frame only as it takes the window (x11_framer), with a
# stale Wayland socket name beside the X server, with stderr closed and with scale factors no
# screen can show.
#   tst_small_screens.sh RELFREQ X11_PANEL X11_FRAMER
# With RELFREQ_SHOTS set to a folder, a screenshot of each case is kept there.
set -euo pipefail
program=$1
panel_program=$2
framer_program=$3
source "$(dirname "$0")/x11lib.sh"

title="Теория вероятности (Тарвелин)"
work=$(mktemp -d)
pid=
manager_pid=
panel_pid=
listener_pid=
stop_case() {
  for p in "$pid" "$panel_pid" "$manager_pid" "$listener_pid"; do
    [[ -n "$p" ]] && kill "$p" 2>/dev/null && wait "$p" 2>/dev/null || true
  done
  pid= panel_pid= manager_pid= listener_pid=
  stop_xvfb
}
cleanup() {
  stop_case
  rm -rf "$work"
}
trap cleanup EXIT

# without_wayland: makes $work/only-x11/relfreq, a copy of the program whose qt.conf points Qt at
# a plugin folder holding only the X11 platform, and starts a listener on the Wayland socket
# $work/wayland-live, which takes connections as a compositor would (and says nothing).
without_wayland() {
  local copy=$work/only-x11 plugins
  plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS)
  if [[ ! -x "$copy/relfreq" ]]; then
    mkdir -p "$copy/plugins/platforms"
    cp "$program" "$copy/relfreq"
    ln -s "$plugins/platforms/libqxcb.so" "$copy/plugins/platforms/"
    printf '[Paths]\nPlugins=%s\n' "$copy/plugins" >"$copy/qt.conf"
  fi
  rm -f "$work/wayland-live"
  python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(16)
time.sleep(600)' "$work/wayland-live" >/dev/null 2>&1 &
  listener_pid=$!
  for _ in $(seq 100); do
    [[ -S "$work/wayland-live" ]] && break
    sleep 0.05
  done
}

# root_cardinals PROPERTY: the numbers of a 32-bit property of the root window, space-separated.
root_cardinals() {
  xprop -root "$1" | sed -n 's/^[^=]*= //p' | tr -d ','
}

# check NAME SCREEN DPI MANAGER PANEL CLIENT_SIZE PLACE [SETTING...]
# MANAGER: none, openbox, framer or framer-silent; PLACE: centred, corner, or inside (anywhere in
# the work area). Each SETTING is NAME=VALUE for the program's environment (@WORK@ is the test's
# folder), stderr=closed, or only-x11: a copy of the program that sees no Qt platform but X11's,
# as on a machine without qt6-wayland, beside a Wayland socket that takes connections.
check() {
  local name=$1 screen=$2 dpi=$3 manager=$4 panel=$5 expected=$6 place=$7
  shift 7
  local settings=() setting close_stderr=false run=$program
  for setting in "$@"; do
    case "$setting" in
      stderr=closed) close_stderr=true ;;
      only-x11)
        without_wayland
        run=$work/only-x11/relfreq
        ;;
      *) settings+=("${setting//@WORK@/$work}") ;;
    esac
  done
  # -noreset: the resources set below must outlive the client that sets them.
  start_xvfb -screen 0 "${screen}x24" -noreset
  if ((dpi != 96)); then
    # As xrdb leaves it: one resource a line, each ended by a newline (Qt reads none without).
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"$'\n'
  fi
  if [[ "$manager" == openbox ]]; then
    openbox --sm-disable --config-file /dev/null >/dev/null 2>&1 &
    manager_pid=$!
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.05
    done
  elif [[ "$manager" == framer* ]]; then
    if [[ "$manager" == framer-silent ]]; then
      "$framer_program" --silent &
    else
      "$framer_program" &
    fi
    manager_pid=$!
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.05
    done
  fi
  local area
  read -r sw sh <<<"${screen/x/ }"
  area="0 0 $sw $sh"
  if ((panel > 0)); then
    "$panel_program" "$panel" &
    panel_pid=$!
    for _ in $(seq 100); do
      read -r -a cards < <(root_cardinals _NET_WORKAREA) || true
      ((${#cards[@]} >= 4 && cards[3] == sh - panel)) && break
      sleep 0.05
    done
    area="${cards[*]:0:4}"
    ((${#cards[@]} >= 4 && cards[3] == sh - panel)) || fail "$name: the panel did not change the work area"
  fi
  read -r ax ay aw ah <<<"$area"

  if $close_stderr; then
    env "${settings[@]}" "$run" 2>&- &
  else
    env "${settings[@]}" "$run" 2>"$work/stderr" &
  fi
  pid=$!
  local window
  window=$(wait_for_window "$title") || fail "$name: no window appeared"
  sleep 0.5 # mapped and framed
  eval "$(xwininfo -id "$window" | awk -F: '
    /Absolute upper-left X/ { print "cx=" $2+0 } /Absolute upper-left Y/ { print "cy=" $2+0 }
    /Width/ { print "cw=" $2+0 } /Height/ { print "ch=" $2+0 }')"
  local fl=0 fr=0 ft=0 fb=0
  if [[ "$manager" != none ]]; then
    read -r fl fr ft fb < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g') ||
      fail "$name: the window manager gave no frame extents"
  fi
  [[ -n "${RELFREQ_SHOTS:-}" ]] && import -window root "$RELFREQ_SHOTS/$name.png"
  # Placed once, where it was asked to be when first shown: not moved after the frame came.
  local asked
  asked=$(xprop -id "$window" WM_NORMAL_HINTS | sed -n 's/.*specified location: \([0-9-]*\), \([0-9-]*\).*/\1,\2/p')
  [[ "$asked" == "$cx,$cy" ]] || fail "$name: asked for $asked when first shown, now at $cx,$cy"

  [[ "${cw}x${ch}" == "$expected" ]] || fail "$name: client area ${cw}x${ch}, expected $expected"
  local left=$((cx - fl)) top=$((cy - ft)) right=$((cx + cw + fr)) bottom=$((cy + ch + fb))
  local where="frame $left,$top to $right,$bottom in the work area $ax,$ay ${aw}x${ah}"
  if [[ "$place" == corner ]]; then
    ((left == ax && top == ay)) || fail "$name: not at the top left: $where"
    echo "ok: $name: client ${cw}x${ch}, $where"
    stop_case
    return
  fi
  ((left >= ax && top >= ay && right <= ax + aw && bottom <= ay + ah)) ||
    fail "$name: not inside: $where"
  if [[ "$place" == inside ]]; then
    echo "ok: $name: client ${cw}x${ch}, $where"
    stop_case
    return
  fi
  local dx=$(((left - ax) - (ax + aw - right))) dy=$(((top - ay) - (ay + ah - bottom)))
  # Even gaps, to a pixel of the window's own either way: at a fractional scale a position in
  # those falls between the screen's, and one of them is up to the scale's worth of the screen's.
  local even=$(((2 * cw + 783) / 784))
  ((even < 2)) && even=2
  ((dx >= -even && dx <= even && dy >= -even && dy <= even)) || fail "$name: not centred: $where"
  echo "ok: $name: client ${cw}x${ch}, $where"
  stop_case
}

#     name                 screen    dpi manager panel client area  place
check 800x600              800x600    96 none     0    784x562  centred
check 800x600-openbox      800x600    96 openbox  0    784x562  centred
check 640x480              640x480    96 none     0    784x562  corner
check 640x480-openbox      640x480    96 openbox  0    784x562  corner
check 1366x768-125-panel   1366x768  120 openbox  32   980x703  centred # 125 % fits
check 1366x768-150-panel   1366x768  144 openbox  32   980x703  centred # 150 % does not: 125 %
check 1024x768-200         1024x768  192 none     0    1019x731 centred # 200 % does not: 130 %
# The frame is known only once the manager takes a window: 125 % fits, 150 % does not but 130 %
# does. One that lists the question but never answers costs a tenth of a second: the frame is
# then taken to be as large as any, so 120 %, and the client area is centred.
check 1366x768-125-framer  1366x768  120 framer   0    980x703  centred
check 1366x768-150-framer  1366x768  144 framer   0    1019x731 centred
check 1366x768-125-silent  1366x768  120 framer-silent 0 941x674 inside
# A Wayland socket name nothing listens on: Qt takes X11, and so does the set-up.
check stale-wayland        800x600    96 openbox  0    784x562  centred \
  WAYLAND_DISPLAY=relfreq-stale XDG_RUNTIME_DIR=@WORK@
check stale-wayland-200    1280x1024  96 openbox  0    1254x899 centred \
  WAYLAND_DISPLAY=relfreq-stale XDG_RUNTIME_DIR=@WORK@ QT_SCALE_FACTOR=2
# A Wayland compositor answers, but Qt has no Wayland platform and takes X11: the frame is still
# asked for and centred.
check wayland-unusable     800x600    96 openbox  0    784x562  centred only-x11 \
  WAYLAND_DISPLAY=wayland-live XDG_RUNTIME_DIR=@WORK@
# stderr closed, with messages to hold at start-up: the window still opens.
check stderr-closed        800x600    96 openbox  0    784x562  centred stderr=closed \
  FONTCONFIG_FILE=/nonexistent XDG_RUNTIME_DIR=
# Factors no screen can show are bounded by what fits (160 % here); unusable ones are dropped.
check scale-1e10           1280x1024  96 openbox  0    1254x899 centred QT_SCALE_FACTOR=1e10
check scale-inf            1280x1024  96 openbox  0    1254x899 centred QT_SCALE_FACTOR=inf
check scale-nan            1280x1024  96 openbox  0    784x562  centred QT_SCALE_FACTOR=nan
check scale-0              1280x1024  96 openbox  0    784x562  centred QT_SCALE_FACTOR=0
check scale-negative       1280x1024  96 openbox  0    784x562  centred QT_SCALE_FACTOR=-1
echo "PASS: small screens"
