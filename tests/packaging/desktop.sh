# shellcheck shell=bash
# Sourced by the packaging tests: reading a desktop entry, and starting and closing a program
# found the way a dock finds it, by the WM_CLASS its entry names. Builds on tests/x11/x11lib.sh.

source "$(dirname "${BASH_SOURCE[0]}")/../x11/x11lib.sh"

# entry_key FILE KEY: the value of KEY in the [Desktop Entry] group (KEY may be "Name\[ru\]").
entry_key() {
  sed -n '/^\[Desktop Entry\]/,/^\[/ s/^'"$2"'=//p' "$1" | head -n1
}

# start_program PROGRAM CLASS: starts PROGRAM on the current display and sets PROGRAM_PID and
# WINDOW, the id of its window, which must carry WM_CLASS CLASS.
start_program() {
  "$1" &
  PROGRAM_PID=$!
  # Polled like wait_for_window: a --sync search aborts when a window it looks at vanishes.
  local deadline=$((SECONDS + 20))
  WINDOW=
  while [[ -z "$WINDOW" ]] && ((SECONDS < deadline)); do
    WINDOW=$(xdotool search --onlyvisible --class "^$2\$" 2>/dev/null | head -n1) || true
    [[ -n "$WINDOW" ]] || sleep 0.1
  done
  [[ -n "$WINDOW" ]] || fail "no window of class '$2' (the entry's StartupWMClass) from $1"
  # xdotool matches without regard to case; a dock may not, so check the exact name.
  local wm_class
  wm_class=$(xprop -id "$WINDOW" WM_CLASS)
  [[ "$wm_class" == *"\"$2\""* ]] || fail "StartupWMClass '$2' is not exactly in $wm_class"
}

# close_program CLOSER WINDOW: closes WINDOW as a window manager's close box does and expects
# PROGRAM_PID to end with exit code 0.
close_program() {
  "$1" "$2"
  timeout 10 tail --pid="$PROGRAM_PID" -f /dev/null || fail "program still running after close"
  local status=0
  wait "$PROGRAM_PID" || status=$?
  PROGRAM_PID=
  ((status == 0)) || fail "exit code $status after close"
}
