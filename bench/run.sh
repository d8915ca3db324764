#!/usr/bin/env bash
# Builds the benchmarks, runs them all on a virtual X server and session bus of their own, and
# prints one table: start-up (ours against the leanest stock Qt Widgets program (b), the first
# way anyone would write it (b′) and a bare Xlib + Xft one (a)), instructions to the first frame
# with where they go, picture decoding, click to repaint.
#
#   bench/run.sh
#
# Knobs (environment): ROUNDS (interleaved start-up rounds, default 100), CLICKS (clicks per
# button, default 200), CALLGRIND_RUNS (per program and platform, default 3), DECODE_REPETITIONS
# (default 20), JOBS (parallel build jobs, default: all cores).
# Not part of the test run.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8 # the table pads Cyrillic labels by characters

count() { # NAME VALUE: VALUE must be a whole number from 1 to 10000
  if ! [[ "$2" =~ ^[0-9]+$ ]] || (($2 < 1 || $2 > 10000)); then
    echo "bench/run.sh: $1 must be a whole number from 1 to 10000, not '$2'" >&2
    exit 2
  fi
}
rounds=${ROUNDS:-100}
clicks=${CLICKS:-200}
callgrind_runs=${CALLGRIND_RUNS:-3}
decode_repetitions=${DECODE_REPETITIONS:-20}
count ROUNDS "$rounds"
count CLICKS "$clicks"
count CALLGRIND_RUNS "$callgrind_runs"
count DECODE_REPETITIONS "$decode_repetitions"

scripts/install-deps.sh bench
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRELFREQ_BUILD_BENCH=ON \
  -DRELFREQ_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target startup_ours startup_stock_lean \
  startup_stock_qt startup_xlib startup_rounds decode_bench >/dev/null
bin=$build/bench

work=$(mktemp -d)
bus_pid=
cleanup() {
  if [[ -n "$bus_pid" ]]; then
    kill "$bus_pid" 2>/dev/null || true
  fi
  stop_xvfb
  rm -rf "$work"
}
source scripts/xvfb.sh
trap cleanup EXIT
# Without -noreset the server resets whenever its last client leaves, and every start would pay
# for it.
start_xvfb -noreset
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus.address" 4>"$work/bus.pid"
bus_pid=$(head -n1 "$work/bus.pid")
bus_address=$(head -n1 "$work/bus.address")
mkdir -m 700 "$work/runtime"

# Every program runs in the same small environment, whatever the caller's holds.
common=(PATH=/usr/bin:/bin HOME="$HOME" LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime")
on_x=(env -i "${common[@]}" DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="$bus_address"
  QT_QPA_PLATFORM=xcb)
# Counting is made repeatable: no address randomisation, a fixed seed for Qt's hashes.
norandom=()
if setarch -R true 2>/dev/null; then
  norandom=(setarch -R)
fi
offscreen=("${norandom[@]}" env -i "${common[@]}" QT_QPA_PLATFORM=offscreen QT_HASH_SEED=0)
on_x_counted=("${norandom[@]}" "${on_x[@]}" QT_HASH_SEED=0)

programs=(ours="$bin/startup_ours" lean="$bin/startup_stock_lean" stock="$bin/startup_stock_qt"
  xlib="$bin/startup_xlib")
echo "Warming up (page cache, font caches)..." >&2
"${on_x[@]}" "$bin/startup_rounds" 2 "${programs[@]}" >/dev/null

echo "Start-up: $rounds interleaved rounds..." >&2
"${on_x[@]}" "$bin/startup_rounds" "$rounds" "${programs[@]}" >"$work/startup"

echo "Click to repaint: $clicks clicks per button..." >&2
"${on_x[@]}" "$bin/startup_ours" --clicks "$clicks" >"$work/clicks.ours"
"${on_x[@]}" "$bin/startup_stock_lean" --clicks "$clicks" >"$work/clicks.lean"

echo "Callgrind: $callgrind_runs runs per program..." >&2
count_instructions() { # NAME RUNNER... : one callgrind run of the last argument
  local name=$1 out
  shift
  out="$work/callgrind.$name.$(date +%s%N)"
  local keep="$work/profile.$name"
  local runner=("${@:1:$#-1}") program=${*: -1}
  if ! "${runner[@]}" valgrind --tool=callgrind --callgrind-out-file="$out" "$program" \
    >"$out.stdout" 2>"$out.log"; then
    echo "bench/run.sh: $name failed under callgrind:" >&2
    tail -n 20 "$out.log" >&2
    exit 1
  fi
  grep -q '^frame_mono_ns=' "$out.stdout" || {
    echo "bench/run.sh: $name reported no frame under callgrind" >&2
    exit 1
  }
  awk '/^totals:/ { print $2 }' "$out" >>"$work/instructions.$name"
  if [[ -e "$keep" ]]; then # the first run of each is kept for the breakdown by phase
    rm -f "$out"
  else
    mv "$out" "$keep"
  fi
}
declare -A binary=([ours]=startup_ours [lean]=startup_stock_lean [stock]=startup_stock_qt)
for ((i = 0; i < callgrind_runs; i++)); do
  for name in ours lean stock; do
    count_instructions "$name.offscreen" "${offscreen[@]}" "$bin/${binary[$name]}"
    count_instructions "$name.xvfb" "${on_x_counted[@]}" "$bin/${binary[$name]}"
  done
  count_instructions xlib.xvfb "${on_x_counted[@]}" "$bin/startup_xlib"
done

echo "Decoding: $decode_repetitions interleaved repetitions..." >&2
"$bin/decode_bench" --benchmark_repetitions="$decode_repetitions" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=csv >"$work/decode" 2>/dev/null

# ---- the table ----
startup() { # NAME KEY
  awk -v name="$1" -v key="$2" '$1 == "startup" && $2 == name {
    for (i = 3; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) print kv[2] } }' "$work/startup"
}
ratio() { # PAIR KEY
  awk -v pair="$1" -v key="$2" '$1 == "ratio" && $2 == pair {
    for (i = 3; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) print kv[2] } }' "$work/startup"
}
instr() { # NAME median|min|max, in millions
  sort -n "$work/instructions.$1" | awk -v what="$2" '{ v[NR] = $1 } END {
    if (what == "min") x = v[1]; else if (what == "max") x = v[NR];
    else x = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.1f", x / 1e6 }'
}
instr_spread() { # NAME: (max - min) / median, in per cent
  sort -n "$work/instructions.$1" | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.2f", 100 * (v[NR] - v[1]) / m }'
}
decode() { # BENCHMARK PICTURE: median real time in microseconds
  awk -F, -v name="\"$1/$2_median\"" '$1 == name { printf "%.0f", $3 }' "$work/decode"
}
click() { # FILE BUTTON KEY
  awk -v button="$2" -v key="$3" '$1 == "click" && $2 == button {
    for (i = 3; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) printf "%.2f", kv[2] / 1000 } }' "$1"
}
divide() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
line() { # LABEL FORMAT VALUES...: one table line, the label padded to 40 characters
  local label=$1 format=$2
  shift 2
  printf '%s%*s' "$label" $((40 - ${#label})) ''
  printf "$format\n" "$@"
}

ours_mib=$(startup ours rss_median_mib)
lean_mib=$(startup lean rss_median_mib)
stock_mib=$(startup stock rss_median_mib)

echo
echo "relfreq benchmarks: Xvfb $DISPLAY (-noreset, 1024x768x24), own session bus, LC_ALL=C.UTF-8,"
echo "$(nproc) cores, $rounds interleaved start-up rounds, $callgrind_runs callgrind runs per program"
echo
echo "(b)  stock Qt Widgets, fonts named by their installed families, pictures by bare libjpeg"
echo "(b′) stock Qt Widgets, the design's family names, pictures through Qt's JPEG plugin"
echo
line "Start-up, exec to first frame" '%9s %13s %8s  %s' "median ms" "min-max ms" "peak MiB" \
  "instructions, M: offscreen, Xvfb (spread)"
for row in "ours:ours (our window, main's sequence)" "lean:(b) leanest stock Qt Widgets" \
  "stock:(b′) stock Qt Widgets, plugin" "xlib:(a) bare Xlib + Xft"; do
  name=${row%%:*}
  counted="-"
  [[ "$name" == xlib ]] ||
    counted="$(instr "$name.offscreen" median) ($(instr_spread "$name.offscreen") %)"
  counted+=", $(instr "$name.xvfb" median) ($(instr_spread "$name.xvfb") %)"
  line "${row#*:}" '%9s %13s %8s  %s' "$(startup "$name" median_ms)" \
    "$(startup "$name" min_ms)-$(startup "$name" max_ms)" "$(startup "$name" rss_median_mib)" \
    "$counted"
done
echo
line "Paired ratio per round" '%9s %15s' "median" "min-max"
for pair in lean:"(b)" stock:"(b′)" xlib:"(a)"; do
  line "ours / ${pair#*:}" '%9s %15s' "$(ratio "ours/${pair%%:*}" median)" \
    "$(ratio "ours/${pair%%:*}" min)-$(ratio "ours/${pair%%:*}" max)"
done
echo
line "Ours against (b)" '%9s %9s %9s' "measured" "goal" "(b′)"
for where in offscreen xvfb; do
  line "instructions to first frame, $where" '%9s %9s %9s' \
    "$(divide "$(instr "ours.$where" median)" "$(instr "lean.$where" median)")" "<= 0.80" \
    "$(divide "$(instr "ours.$where" median)" "$(instr "stock.$where" median)")"
done
line "wall time, paired median" '%9s %9s %9s' "$(ratio ours/lean median)" "<= 0.92" \
  "$(ratio ours/stock median)"
line "peak RSS" '%9s %9s %9s' "$(divide "$ours_mib" "$lean_mib")" "<= 1.00" \
  "$(divide "$ours_mib" "$stock_mib")"
echo
echo "Where the instructions go (first callgrind run of each, offscreen; bench/phases.py):"
python3 bench/phases.py "ours=$work/profile.ours.offscreen" "(b)=$work/profile.lean.offscreen" \
  "(b′)=$work/profile.stock.offscreen"
echo
line "Decode, median of $decode_repetitions" '%9s %15s %10s' "ours us" "bare libjpeg us" "ratio"
for picture in marksman answer_table; do
  ours_us=$(decode ourDecoder "$picture")
  bare_us=$(decode bareLibjpeg "$picture")
  line "$picture.jpg" '%9s %15s %10s' "$ours_us" "$bare_us" "$(divide "$ours_us" "$bare_us")"
done
echo "(goal: ours <= 1.10 x bare)"
echo
line "Click to repaint, $clicks per button" '%9s %15s %10s' "median ms" "min-max ms" "(b) median"
for row in "SBtn_v:выбор варианта" "SBtn_p:ответ (hits)" "SpeedButton1:ответ (misses)"; do
  button=${row%%:*}
  line "${row#*:}" '%9s %15s %10s' "$(click "$work/clicks.ours" "$button" median_us)" \
    "$(click "$work/clicks.ours" "$button" min_us)-$(click "$work/clicks.ours" "$button" max_us)" \
    "$(click "$work/clicks.lean" "$button" median_us)"
done
echo "(release through XTest to the repaint flushed and one round trip; one frame is 16.7 ms)"
