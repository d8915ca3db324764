#!/usr/bin/env bash
# Cross-builds the Windows program, build-windows/relfreq.exe, and with "test" also runs its
# tests (the suites and the real program under Wine, the executable's own checks) and builds the
# Windows start-up benchmark (bench/windows/run.sh runs it). The first run
# builds Qt and libjpeg-turbo for Windows into a cache outside the checkout
# (scripts/windows-deps.sh says where); later runs reuse it.
#   scripts/windows-build.sh [test]
set -euo pipefail
cd "$(dirname "$0")/.."
# Link stamps from the last commit's time, so that a build of one commit gives one exe.
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]] && git rev-parse --git-dir >/dev/null 2>&1; then
  export SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi

scripts/install-deps.sh windows
# The first run builds Qt for Windows (some 20 minutes on 2 cores) and shows how far it is; the
# prefix is asked for once it is there.
scripts/windows-deps.sh
prefix=$(scripts/windows-deps.sh --print-prefix)
jobs=${RELFREQ_JOBS:-$(nproc)}

cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DRELFREQ_WINDOWS_PREFIX="$prefix" \
  -DRELFREQ_BUILD_TESTS="$([[ "${1:-}" == test ]] && echo ON || echo OFF)" \
  -DRELFREQ_BUILD_BENCH="$([[ "${1:-}" == test ]] && echo ON || echo OFF)" >/dev/null
cmake --build build-windows --parallel "$jobs"
if [[ "${1:-}" == test ]]; then
  # With TMPDIR on a tmpfs, as /tmp is on CI runners and on Debian 13, so that nothing the tests
  # copy from the build tree into their temporary folders relies on one file system for both.
  tmpfs=()
  if [[ "$(stat -f -c %T /dev/shm 2>/dev/null)" == tmpfs ]] &&
    (($(df --output=avail -k /dev/shm | tail -n1) > 1024 * 1024)); then
    tmpfs=(env TMPDIR=/dev/shm)
    echo "== Windows tests, with TMPDIR=/dev/shm (a tmpfs)"
  fi
  "${tmpfs[@]}" ctest --test-dir build-windows --output-on-failure --parallel "$jobs"
fi
