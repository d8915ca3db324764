# Sourced by the real-window tests: helpers to drive a program on a virtual X
# server as a user would. Needs xdotool, xwininfo, xprop and ImageMagick.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# wait_for_window NAME [SECONDS]: prints the id of the first visible window titled NAME.
# Polls rather than using --sync: a search aborts on an X error when a window it
# looks at vanishes, which toolkits' short-lived start-up windows do.
wait_for_window() {
  local id pattern deadline
  pattern=$(sed 's/[][\\.*^$()+?{}|]/\\&/g' <<<"$1")
  deadline=$((SECONDS + ${2:-20}))
  while ((SECONDS < deadline)); do
    id=$(xdotool search --onlyvisible --name "^${pattern}\$" 2>/dev/null | head -n1) || true
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# screenshot WINDOW FILE: the window's client area as a PNG.
screenshot() {
  import -window "$1" "$2"
}

# count_colour FILE X Y W H R G B [TOLERANCE]: how many pixels of the rectangle
# lie within TOLERANCE (per channel, 0..255) of the colour.
count_colour() {
  local file=$1 x=$2 y=$3 w=$4 h=$5 r=$6 g=$7 b=$8 tol=${9:-40}
  convert "$file" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 txt:- |
    awk -v r="$r" -v g="$g" -v b="$b" -v t="$tol" -F'[(),: ]+' '
      NR > 1 { dr = $3 - r; dg = $4 - g; db = $5 - b
               if (dr < 0) dr = -dr; if (dg < 0) dg = -dg; if (db < 0) db = -db
               if (dr <= t && dg <= t && db <= t) n++ }
      END { print n + 0 }'
}

# click WINDOW X Y: a left click at client coordinates, press and release in place.
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}
