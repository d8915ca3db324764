#!/usr/bin/env bash
# Builds the Windows program (scripts/windows-build.sh) and packs the download,
# build-windows/relfreq-<version>-windows-x86_64.zip: relfreq.exe, which needs nothing beside
# it, the licences of what it contains, and how to rebuild it from this source.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/windows-build.sh
prefix=$(scripts/windows-deps.sh --print-prefix)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
name=relfreq-$version-windows-x86_64
stage=build-windows/$name
rm -rf "$stage" "$stage.zip"
mkdir -p "$stage/licenses"

x86_64-w64-mingw32-strip -o "$stage/relfreq.exe" build-windows/relfreq.exe
# Texts for Notepad: CRLF line ends.
crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
crlf LICENSE "$stage/LICENSE.txt"
for f in "$prefix"/licenses/*; do
  crlf "$f" "$stage/licenses/$(basename "${f%.*}").txt"
done
crlf /usr/share/doc/fonts-liberation/copyright "$stage/licenses/Liberation-fonts.txt"
crlf /usr/share/common-licenses/GPL-2 "$stage/licenses/Liberation-fonts-GPL-2.0.txt"

{
  cat <<TEXT
relfreq $version for Windows (64-bit)

Start relfreq.exe: it is the whole program and needs no installation; copy it anywhere.
Windows 10 or 11 (x64).

relfreq.exe contains, statically linked:
- Qt 6 (Core, Gui, Widgets), under the GNU LGPL version 3 (licenses/Qt-LGPL-3.0.txt, which is
  written on top of licenses/Qt-GPL-3.0.txt; the copyright of Qt and of the libraries it bundles
  is in licenses/Qt-debian-copyright.txt);
- libjpeg-turbo (licenses/libjpeg-turbo-LICENSE.txt and libjpeg-turbo-README.txt);
- the Liberation Sans and Liberation Sans Narrow fonts, used where Windows has no Arial or Arial
  Narrow (licenses/Liberation-fonts.txt: GPL 2 with the font exception);
- the GCC runtime libraries (GPL 3 with the GCC Runtime Library Exception).
relfreq itself is under the MIT licence (LICENSE.txt).

Rebuilding (what the LGPL asks of a statically linked program: you may relink it with a Qt of
your own). On Debian 12, from the relfreq source of this version:

    scripts/windows-package.sh

It fetches Debian's source packages of Qt and libjpeg-turbo with apt-get source, builds them for
Windows with mingw-w64 and links relfreq.exe against them. To use a modified Qt, build it with
the same options (BUILD-INFO.txt) and pass its prefix to CMake as RELFREQ_WINDOWS_PREFIX with the
toolchain file cmake/mingw-w64-x86_64.cmake.
TEXT
} | sed 's/$/\r/' >"$stage/README.txt"
crlf "$prefix/BUILD-INFO" "$stage/BUILD-INFO.txt"

(cd build-windows && TZ=UTC zip -q -X -9 -r "$name.zip" "$name")
echo "build-windows/$name.zip"
