#!/usr/bin/env bash
# Static analysis of all our C++ (program, Designer plugin, tests, fuzz target, benchmarks) with
# cppcheck: warnings, style and performance. Any finding fails. A finding that is wrong is silenced where
# it stands, with "// cppcheck-suppress <id>" and the reason on the line above.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v cppcheck >/dev/null; then
  echo "cppcheck is not installed: run scripts/install-deps.sh test" >&2
  exit 1
fi

sources=()
for dir in exercise widgets window desktop wayland designer assets tests fuzz bench; do
  [[ -d "$dir" ]] && sources+=("$dir")
done
# A check that looked at nothing has not passed.
count=0
if ((${#sources[@]} > 0)); then
  count=$(find "${sources[@]}" -type f -name '*.cpp' | wc -l) # headers are read through them
fi
if ((count == 0)); then
  echo "no C++ files to check in $(pwd)" >&2
  exit 1
fi

cppcheck --enable=warning,style,performance --std=c++20 --language=c++ \
  --library=scripts/cppcheck-qtest.cfg --library=qt \
  -I exercise -I widgets -I window -I desktop -I assets \
  --inline-suppr --error-exitcode=1 --quiet -j "$(nproc)" "${sources[@]}"
echo "cppcheck: ${count} source files, no findings"
