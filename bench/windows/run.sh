#!/usr/bin/env bash
# Start-up of the Windows program under Wine, to its first frame, beside a minimal Qt program
# built the same way (static Qt 6 for Windows, mingw-w64): medians and their ratio. Both run in
# one Wine desktop on a virtual X server, with a wineserver kept running (as on a desktop where
# Wine already runs), in interleaved rounds.
#   bench/windows/run.sh            ROUNDS (default 20) sets the rounds
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/windows/winelib.sh
source scripts/xvfb.sh
rounds=${ROUNDS:-20}

scripts/install-deps.sh windows
prefix=$(scripts/windows-deps.sh | tail -n1)
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DRELFREQ_WINDOWS_PREFIX="$prefix" \
  -DRELFREQ_BUILD_BENCH=ON >/dev/null
cmake --build build-windows --target startup_ours_win startup_minimal_win >/dev/null

work=$(mktemp -d -p "$PWD/build-windows")
cleanup() {
  wine_stop
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
bash tests/windows/wine-prefix.sh "$work/template"
wine_prefix "$work/template" "$work"
start_xvfb
"$WINE64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
"$WINE64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
wine_stop
"$WINESERVER" -p
"$WINE64" cmd /c exit >/dev/null 2>&1 # the desktop up before the first measured start

ours=build-windows/bench/windows/startup_ours_win.exe
minimal=build-windows/bench/windows/startup_minimal_win.exe
measure() { "$WINE64" "$1" 2>/dev/null | tr -d '\r' | tail -n1; }
measure "$ours" >/dev/null # warm the file cache
measure "$minimal" >/dev/null
: >"$work/ours" && : >"$work/minimal"
for ((i = 0; i < rounds; i++)); do
  if ((i % 2)); then
    measure "$ours" >>"$work/ours"
    measure "$minimal" >>"$work/minimal"
  else
    measure "$minimal" >>"$work/minimal"
    measure "$ours" >>"$work/ours"
  fi
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { sort -n "$1" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'; }
m_ours=$(median "$work/ours")
m_minimal=$(median "$work/minimal")
printf 'Windows start-up under Wine to the first frame, %d rounds (ms since process creation)\n' "$rounds"
printf '  %-34s median %7.1f  range %s\n' "ours (relfreq's start-up, real window)" "$m_ours" "$(range "$work/ours")"
printf '  %-34s median %7.1f  range %s\n' "minimal Qt program, same build" "$m_minimal" "$(range "$work/minimal")"
awk -v a="$m_ours" -v b="$m_minimal" 'BEGIN { printf "  ratio ours / minimal: %.2f\n", a / b }'
