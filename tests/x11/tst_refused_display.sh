#!/usr/bin/env bash
# An X server that refuses the program (its authorisation cookie is not the server's): the start
# ends with code 1 and one line on stderr that says the server refused, in the server's words.
#   tst_refused_display.sh RELFREQ
set -euo pipefail
program=$1
source "$(dirname "$0")/x11lib.sh"

work=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$work"' EXIT

# The server takes only the cookie in its own file; the program is given another one.
printf 'add :0 MIT-MAGIC-COOKIE-1 %s\n' "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" |
  xauth -q -f "$work/server" source -
start_xvfb -auth "$work/server"
printf 'add %s MIT-MAGIC-COOKIE-1 %s\n' "$DISPLAY" "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" |
  xauth -q -f "$work/wrong" source -

status=0
XAUTHORITY="$work/wrong" "$program" >"$work/stdout" 2>"$work/stderr" || status=$?
((status == 1)) || fail "exit code $status, expected 1"
[[ ! -s "$work/stdout" ]] || fail "stdout is not empty: $(cat "$work/stdout")"
expected="relfreq: cannot open the window: the X server on display $DISPLAY refused the connection (Invalid MIT-MAGIC-COOKIE-1 key)"
[[ "$(cat "$work/stderr")" == "$expected" ]] ||
  fail "stderr was: $(cat "$work/stderr") -- expected: $expected"
echo "PASS: refused display"
