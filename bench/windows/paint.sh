#!/usr/bin/env bash
# What painting the window costs under Wine (paint_win.exe: the whole window with both answer
# columns rendered into an image), for each Windows Qt given, so that Qts built with and without
# -optimize-size can be set side by side:
#   bench/windows/paint.sh                         the current Windows Qt
#   RELFREQ_WINDOWS_QT_SPEED=1 scripts/windows-deps.sh      builds the same Qt for speed, then
#   bench/windows/paint.sh "$(scripts/windows-deps.sh --print-prefix)" \
#     "$(RELFREQ_WINDOWS_QT_SPEED=1 scripts/windows-deps.sh --print-prefix)"
# ROUNDS (default 7) runs of FRAMES (default 300) frames each; the median of the runs' medians.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/windows/winelib.sh
source scripts/xvfb.sh
rounds=${ROUNDS:-7}
frames=${FRAMES:-300}
prefixes=("$@")
((${#prefixes[@]})) || prefixes=("$(scripts/windows-deps.sh | tail -n1)")

work=$(mktemp -d -p "$PWD")
cleanup() {
  wine_stop
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
bash tests/windows/wine-prefix.sh "$work/template"
wine_prefix "$work/template" "$work"
start_xvfb

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf 'Painting the whole window under Wine, %d runs of %d frames (microseconds a frame)\n' \
  "$rounds" "$frames"
for prefix in "${prefixes[@]}"; do
  [[ -f "$prefix/.complete" ]] || { echo "no Windows Qt at $prefix" >&2; exit 1; }
  build=build-windows-paint/$(basename "$prefix")
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DRELFREQ_WINDOWS_PREFIX="$prefix" \
    -DRELFREQ_BUILD_TESTS=OFF -DRELFREQ_BUILD_BENCH=ON >/dev/null
  cmake --build "$build" --target paint_win >/dev/null
  : >"$work/runs"
  for ((i = 0; i < rounds; i++)); do
    "$WINE64" "$build/bench/windows/paint_win.exe" "$frames" 2>/dev/null | tr -d '\r' | tail -n1 >>"$work/runs"
  done
  optimised=size
  grep -q -- '-optimize-size' "$prefix/BUILD-INFO" || optimised=speed
  printf '  %-46s median %8.1f  fastest %8.1f\n' "$(basename "$prefix") (for $optimised)" \
    "$(cut -d' ' -f1 "$work/runs" | median)" "$(cut -d' ' -f2 "$work/runs" | sort -n | head -n1)"
done
