#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the whole test suite: once in the
# normal build and once with AddressSanitizer and UndefinedBehaviorSanitizer;
# then a bounded libFuzzer run over the picture decoder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

jobs=$(nproc)
for preset in default sanitize; do
  echo "== ${preset} build"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}" --parallel "${jobs}"
  ctest --preset "${preset}" --parallel "${jobs}"
done

# The picture decoder on arbitrary bytes, for a bounded time (a long run is done by hand).
echo "== fuzz (60 s)"
scripts/fuzz.sh 60
