#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the whole test suite: once in the
# normal build and once with AddressSanitizer and UndefinedBehaviorSanitizer;
# then a bounded libFuzzer run over the picture decoder, and the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
# Started with an empty environment (env -i, a bare service), bash has a PATH of its own but does
# not export it; CMake then cannot find its own modules. Give what we start the system's PATH.
[[ "$(declare -p PATH 2>/dev/null)" == "declare -x"* ]] ||
  export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

scripts/install-deps.sh test

jobs=$(nproc)
log=$(mktemp)
trap 'rm -f "$log" "$log.fuzz"' EXIT
# Every test in each build: "all" in the normal one, "sanitize" (all but the soak) in the other.
for build in default:all sanitize:sanitize; do
  preset=${build%%:*}
  echo "== ${preset} build"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}" --parallel "${jobs}"
  ctest --preset "${build#*:}" --parallel "${jobs}" | tee -a "$log"
done

# The picture decoder on arbitrary bytes, for a bounded time (a long run is done by hand).
# Its progress lines go to a log; the verdict and the final statistics are shown.
echo "== fuzz (60 s)"
if ! scripts/fuzz.sh 60 >"$log.fuzz" 2>&1; then
  tail -n 40 "$log.fuzz"
  echo "fuzzing found a failing input (see build-fuzz/artifacts/)"
  exit 1
fi
grep -E '^(Done|stat::)' "$log.fuzz"

# The benchmarks are only built, so that they keep compiling; bench/run.sh runs them.
echo "== benchmarks (built, not run)"
scripts/install-deps.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRELFREQ_BUILD_BENCH=ON \
  -DRELFREQ_BUILD_TESTS=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-bench --parallel "${jobs}"

# The Windows program: cross-built (the first run also builds Qt and libjpeg-turbo for Windows
# into a cache outside the checkout), its suites and the real program under Wine.
echo "== Windows build (tests under Wine)"
scripts/windows-build.sh test | tee -a "$log"

# One closing line over all builds (ctest has already failed the script on any failure).
total=$(sed -nE 's/.* tests failed out of ([0-9]+)$/\1/p' "$log" | awk '{ n += $1 } END { print n }')
skipped=$(grep -c '\*\*\*Skipped' "$log" || true)
echo "$((total - skipped)) passed, 0 failed, ${skipped} skipped"
