#!/usr/bin/env bash
# Builds the Debian package the way Debian builds its own: a release build of its own, compiled
# and linked with the flags dpkg-buildflags gives with every hardening feature on (fortified C
# library calls, stack protector, read-only relocations, immediate binding), then CPack.
#   packaging/build-deb.sh OUT_DIR
# Leaves OUT_DIR/relfreq_<version>_<arch>.deb; the build tree is OUT_DIR/build.
set -euo pipefail
if (($# != 1)); then
  echo "usage: packaging/build-deb.sh OUT_DIR" >&2
  exit 2
fi
out=$(realpath -m "$1")
cd "$(dirname "$0")/.."

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

build=$out/build
mkdir -p "$out"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRELFREQ_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-4}"
cpack --config "$build/CPackConfig.cmake" -B "$out"
