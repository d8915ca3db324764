#!/usr/bin/env bash
# The X server goes away under the running window: the program ends with Qt's exit code 1 and
# leaves nothing allocated behind it (under the sanitizers, LeakSanitizer reports any leak and
# aborts).
#   tst_server_gone.sh RELFREQ
set -euo pipefail
program=$1
source "$(dirname "$0")/x11lib.sh"

work=$(mktemp -d)
pid=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb
"$program" 2>"$work/stderr" &
pid=$!
wait_for_window "Теория вероятности (Тарвелин)" >/dev/null || fail "the window did not show"
stop_xvfb

deadline=$((SECONDS + 30))
while kill -0 "$pid" 2>/dev/null; do
  ((SECONDS < deadline)) || fail "the program still runs 30 s after its X server went away"
  sleep 0.1
done
status=0
wait "$pid" || status=$?
pid=
if grep -q 'Sanitizer' "$work/stderr"; then
  cat "$work/stderr" >&2
  fail "a sanitizer spoke at exit"
fi
((status == 1)) || fail "exit code $status, expected 1"
grep -q 'X11 connection broke' "$work/stderr" || fail "Qt did not say why: $(cat "$work/stderr")"
echo "PASS: the program ended with code 1 when its X server went away"
