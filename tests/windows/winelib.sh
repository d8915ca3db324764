# Sourced: Wine for the Windows build's tests. Each test works in a Wine prefix of its own,
# copied from the template that wine-prefix.sh makes once per test run, with a wineserver of its
# own that it stops at the end (wine_stop). Debian's 64-bit loader is not on PATH.
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEDEBUG=-all
# No .NET or Gecko installers: nothing here needs them, and they would ask on a display.
export WINEDLLOVERRIDES="mscoree,mshtml="

# wine_prefix TEMPLATE DIR: a private copy of the template prefix in DIR/prefix, as WINEPREFIX.
wine_prefix() {
  [[ -f "$1/system.reg" ]] || { echo "no Wine prefix template at $1" >&2; return 1; }
  # A prefix is some 700 MB of DLLs that Wine only reads: hard links to them where DIR is on the
  # template's file system, symbolic links where it is not (a tmpfs TMPDIR). The registry files,
  # which the wineserver writes, are copied.
  if [[ "$(stat -c %d "$1")" == "$(stat -c %d "$2")" ]]; then
    cp -al "$1" "$2/prefix"
  else
    cp -as "$(realpath "$1")" "$2/prefix"
  fi
  local reg
  for reg in "$2"/prefix/*.reg; do
    cp --remove-destination "$1/${reg##*/}" "$reg"
  done
  export WINEPREFIX=$2/prefix
}

# wine_stop: ends this prefix's wineserver and every program still running in it.
wine_stop() {
  if [[ -n "${WINEPREFIX:-}" && -d "$WINEPREFIX" ]]; then
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
  fi
}
