#!/usr/bin/env bash
# Builds the libFuzzer target for TJPEGImage (fuzz/, with clang) in build-fuzz and runs it for a
# bounded time, starting from the embedded pictures.
#   scripts/fuzz.sh [SECONDS [LIBFUZZER-OPTION...]]   default 60 s; 0 means no time limit
# The corpus it grows stays in build-fuzz/corpus for the next run; an input that crashes, leaks
# or times out is written to build-fuzz/artifacts/ and the script fails. Options after SECONDS go
# to libFuzzer, e.g. "-jobs=10 -workers=10 -runs=2100000" for a long run on many cores (its logs:
# build-fuzz/fuzz-N.log).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if [[ ! "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS [LIBFUZZER-OPTION...]]" >&2
  exit 2
fi
shift $(($# > 0 ? 1 : 0))

build=build-fuzz
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build"

# Seeds are copied so that libFuzzer never writes into assets/.
rm -rf "$build/seeds"
mkdir -p "$build/seeds" "$build/corpus" "$build/artifacts"
cp assets/*.jpg "$build/seeds/"

# From inside the build tree, so that the logs of -jobs runs (fuzz-N.log) land there too.
cd "$build"
./fuzz_jpeg -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -dict=../fuzz/jpeg.dict \
  -artifact_prefix=artifacts/ -print_final_stats=1 "$@" corpus seeds
