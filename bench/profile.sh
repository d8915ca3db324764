#!/usr/bin/env bash
# Where start-up goes: builds the start-up programs, runs each once under callgrind to its first
# frame and prints the instructions grouped by phase (bench/phases.py), one column per program.
#
#   bench/profile.sh                 ours, (b) and (b′) on the offscreen platform
#   bench/profile.sh --xvfb          the same on a virtual X server of its own
#   bench/profile.sh ours lean       only these (ours, lean = (b), stock = (b′))
#
# The profiles stay in build-bench/profiles/ for callgrind_annotate or KCachegrind. Not part of
# the test run.
set -euo pipefail
cd "$(dirname "$0")/.."

platform=offscreen
names=()
for argument in "$@"; do
  case "$argument" in
  --xvfb) platform=xcb ;;
  ours | lean | stock) names+=("$argument") ;;
  *)
    echo "usage: bench/profile.sh [--xvfb] [ours|lean|stock]..." >&2
    exit 2
    ;;
  esac
done
((${#names[@]})) || names=(ours lean stock)

scripts/install-deps.sh bench
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRELFREQ_BUILD_BENCH=ON \
  -DRELFREQ_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target startup_ours startup_stock_lean \
  startup_stock_qt >/dev/null
profiles=$build/profiles
mkdir -p "$profiles"

work=$(mktemp -d)
cleanup() {
  stop_xvfb
  rm -rf "$work"
}
source scripts/xvfb.sh
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
# The same small, repeatable environment as bench/run.sh's instruction counts.
environment=(env -i PATH=/usr/bin:/bin HOME="$HOME" LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$work/runtime"
  QT_QPA_PLATFORM="$platform" QT_HASH_SEED=0)
if [[ "$platform" == xcb ]]; then
  start_xvfb -noreset
  environment+=(DISPLAY="$DISPLAY")
fi
norandom=()
if setarch -R true 2>/dev/null; then
  norandom=(setarch -R)
fi

columns=()
for name in "${names[@]}"; do
  case "$name" in
  ours) program=startup_ours label=ours ;;
  lean) program=startup_stock_lean label="(b)" ;;
  stock) program=startup_stock_qt label="(b′)" ;;
  esac
  out="$profiles/callgrind.$name.$platform"
  if ! "${norandom[@]}" "${environment[@]}" valgrind --tool=callgrind --callgrind-out-file="$out" \
    "$build/bench/$program" >"$work/stdout" 2>"$work/log" ||
    ! grep -q '^frame_mono_ns=' "$work/stdout"; then
    echo "bench/profile.sh: $program reached no first frame under callgrind:" >&2
    tail -n 20 "$work/log" >&2
    exit 1
  fi
  columns+=("$label=$out")
done
echo "Instructions to the first frame by phase ($platform; profiles in $profiles/):"
python3 bench/phases.py "${columns[@]}"
