#!/usr/bin/env bash
# The exercise done by ear: relfreq under Orca, the screen reader, on a desktop of the test's
# own. Starts a virtual X server, a session bus, the accessibility bus with the screen reader
# switched on, a window manager, a speech server whose only voice writes every message to a
# file, Orca (under a process name of its own: see orca_launcher.py) and the program; then
# drive.py presses the buttons over AT-SPI and checks what Orca said.
# Usage: tst_orca.sh RELFREQ LOCALE, e.g. tst_orca.sh build/relfreq ru_RU.UTF-8
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
locale=$2

# shellcheck source=../../scripts/xvfb.sh
source "$here/../../scripts/xvfb.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/relfreq-sr.XXXXXX")
groups=()
finish() {
  local status=$?
  # Every daemon runs in a process group of its own, with whatever it started in turn; the last
  # started goes first, so that Orca still has its buses and speech server while it shuts down.
  for ((i = ${#groups[@]} - 1; i >= 0; i--)); do
    local group=${groups[i]}
    kill -TERM -- "-$group" 2>/dev/null || continue
    for _ in $(seq 50); do
      kill -0 -- "-$group" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 -- "-$group" 2>/dev/null; then
      echo "process group $group ($(ps -o args= -p "$group" 2>/dev/null)) ignored SIGTERM" >&2
      kill -KILL -- "-$group" 2>/dev/null || true
    fi
  done
  stop_xvfb
  if ((status != 0)); then
    echo "--- what the speech server received:"
    cat "$work/spoken.tsv" 2>/dev/null || true
    echo "--- Orca's debug log, last lines:"
    tail -n 60 "$work/orca.log" 2>/dev/null || true
    echo "--- program:"
    cat "$work/program.log" 2>/dev/null || true
  fi
  # RELFREQ_SR_LOGS=DIR keeps Orca's debug log and what the speech server got.
  if [[ -n "${RELFREQ_SR_LOGS:-}" ]]; then
    mkdir -p "$RELFREQ_SR_LOGS"
    cp "$work/orca.log" "$RELFREQ_SR_LOGS/orca-$locale.log" 2>/dev/null || true
    cp "$work/spoken.tsv" "$RELFREQ_SR_LOGS/spoken-$locale.tsv" 2>/dev/null || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT

# Starts a command in a new process group and remembers it; its pid is the group's id.
start_group() {
  local log=$1
  shift
  setsid "$@" >>"$log" 2>&1 </dev/null &
  groups+=("$!")
}

# Polls until the command succeeds, for at most $1 seconds.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    if ((SECONDS >= deadline)); then
      echo "timed out after ${seconds} s waiting for: $*" >&2
      return 1
    fi
    sleep 0.1
  done
}

# A home, runtime and configuration of the test's own: nothing of the calling desktop leaks in.
mkdir -p "$work/home" "$work/run" "$work/config" "$work/data" "$work/cache" "$work/locale" \
  "$work/speechd/modules" "$work/orca"
chmod 700 "$work/run"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config \
  XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache GSETTINGS_BACKEND=memory
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY SESSION_MANAGER \
  QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON SPEECHD_ADDRESS LANGUAGE LC_ALL \
  LC_MESSAGES LC_NUMERIC

# The locale, compiled here so that the machine needs none generated.
localedef -i "${locale%%.*}" -f UTF-8 "$work/locale/$locale" 2>/dev/null ||
  [[ -d "$work/locale/$locale" ]]
export LOCPATH=$work/locale LANG=$locale

start_xvfb -noreset
export QT_QPA_PLATFORM=xcb

address_file=$work/bus.address
start_group "$work/bus.log" dbus-daemon --session --nofork --nopidfile --print-address=3 \
  3>"$address_file"
wait_for 20 test -s "$address_file"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$address_file")
export DBUS_SESSION_BUS_ADDRESS

# The accessibility bus starts on demand; switching the screen reader on is what Qt waits for.
for property in IsEnabled ScreenReaderEnabled; do
  wait_for 30 dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status "string:$property" \
    variant:boolean:true >/dev/null
done

start_group "$work/openbox.log" openbox --sm-disable
wait_for 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

# Speech Dispatcher as Debian configures it (its symbol pre-processing included, which decides
# how numbers and punctuation reach the synthesiser), with the output pointed elsewhere: one
# output module, the generic one, whose "synthesiser" is capture.sh; its audio goes to ALSA's
# null device (without an audio method it loads no module at all).
spoken=$work/spoken.tsv
: >"$spoken"
cp -R /etc/speech-dispatcher/. "$work/speechd/"
cat >>"$work/speechd/speechd.conf" <<CONF
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "capture" "sd_generic" "capture.conf"
DefaultModule capture
CONF
cat >"$work/speechd/modules/capture.conf" <<CONF
GenericExecuteSynth "printf %s \'\$DATA\' | $here/capture.sh $spoken \'\$LANGUAGE\'"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "ru" "ru" "utf-8"
AddVoice "en" "MALE1" "en"
AddVoice "ru" "MALE1" "ru"
CONF
socket=$work/speechd.sock
start_group "$work/speechd.log" speech-dispatcher --run-single --timeout 0 \
  --config-dir "$work/speechd" --communication-method unix_socket --socket-path "$socket" \
  --log-dir "$work/speechd"
wait_for 30 test -S "$socket"
export SPEECHD_ADDRESS=unix_socket:$socket

orca_log=$work/orca.log
: >"$orca_log"
start_group "$work/orca.out" /usr/bin/python3 "$here/orca_launcher.py" "$work/orca" "$orca_log"
wait_for 60 grep -q "ORCA: Starting ATSPI registry" "$orca_log"

start_group "$work/program.log" "$program"

/usr/bin/python3 "$here/drive.py" --spoken "$spoken" --orca-log "$orca_log" --locale "$locale"
