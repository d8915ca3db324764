#!/usr/bin/env bash
# Builds the Windows program (scripts/windows-build.sh) and packs, in build-windows/:
#   relfreq-<version>-windows-x86_64.zip   the download: relfreq.exe, which needs nothing beside
#                                          it, the licences of what it contains, README.txt
#   relfreq-<version>-windows-x86_64.msi   the same as an installer for an admin to deploy
#   relfreq-<version>-source.tar.gz        the source of this commit, which README.txt names
# The same bytes on every run for one commit (packaging/windows/package.sh says how); optional
# signing with RELFREQ_SIGN_PKCS12 and RELFREQ_SIGN_PASSWORD.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z "${SOURCE_DATE_EPOCH:-}" ]] && git rev-parse --git-dir >/dev/null 2>&1; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(stat -c %Y CMakeLists.txt)}
# Linked afresh, so that the link stamps this commit's time (a link of an earlier run may not).
rm -f build-windows/relfreq.exe
scripts/windows-build.sh
prefix=$(scripts/windows-deps.sh --print-prefix)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
packaging/windows/package.sh build-windows/relfreq.exe "$prefix" \
  build-windows/packaging/windows/relfreq.ico "$version" build-windows
