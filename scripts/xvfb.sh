# Sourced: start_xvfb starts a virtual X server on a free display number, exports
# DISPLAY and sets XVFB_PID; stop_xvfb ends it. Extra arguments go to Xvfb.
start_xvfb() {
  local numberfile
  numberfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$numberfile" 2>/dev/null &
  XVFB_PID=$!
  local tries=0
  until [[ -s "$numberfile" ]]; do
    if ((++tries > 100)) || ! kill -0 "$XVFB_PID" 2>/dev/null; then
      echo "Xvfb did not start" >&2
      rm -f "$numberfile"
      return 1
    fi
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$numberfile")"
  rm -f "$numberfile"
}

stop_xvfb() {
  if [[ -n "${XVFB_PID:-}" ]]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}
