#!/usr/bin/env bash
# Builds, once, what the Windows program links statically: Qt 6 (Core, Gui, Widgets,
# Test, the windows platform plugin and the windowsvista style) and libjpeg-turbo
# (the version-62 interface), from Debian's own source packages, for
# x86_64-w64-mingw32. The result lives outside the checkout in
#   ${RELFREQ_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/relfreq}/windows-<key>
# where <key> names the source versions and a hash of the options below, so a
# change of either builds afresh and an unchanged one is reused. Clear it with
#   rm -rf "${XDG_CACHE_HOME:-$HOME/.cache}/relfreq"
# Prints the prefix (the directory to hand to CMake) as its last line.
#   scripts/windows-deps.sh [--print-prefix]   (--print-prefix: build nothing, only say where)
# RELFREQ_WINDOWS_JOBS sets the build parallelism (default: all cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${RELFREQ_WINDOWS_JOBS:-$(nproc)}
cache=${RELFREQ_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/relfreq}

# Only what the program and its tests use: every module and feature left out here
# is build time and executable size saved.
qt_options=(
  -release -static -static-runtime -opensource -confirm-license
  -nomake examples -nomake tests
  -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-harfbuzz -no-libjpeg -no-icu
  -no-opengl -no-dbus -no-feature-vulkan
  -no-feature-sql -no-feature-network -no-feature-xml -no-feature-printsupport
  -no-feature-concurrent
  # Debian's source drops src/3rdparty/wintab, which the tablet support needs.
  -no-feature-tabletevent
  # Size over speed, and nothing the window never reaches: no dialogs, style sheets, graphics
  # view, rich-text formats, MIME database, calendars or image formats beyond what it draws.
  # (-no-feature-direct2d breaks the link in 6.4.2.)
  -optimize-size
  -no-feature-filedialog -no-feature-colordialog -no-feature-fontdialog
  -no-feature-style-stylesheet -no-feature-graphicsview
  -no-feature-textodfwriter -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
  -no-feature-mimetype-database -no-feature-sha3-fast
  -no-feature-jalalicalendar -no-feature-islamiccivilcalendar -no-feature-hijricalendar
  -no-feature-gif -no-feature-ico
  # Nor the Fusion style, completers, the file-system model, column views, MDI areas
  # or date editors; left in, the styles' and the line edit's checks for them link them. (The
  # windowsvista style's and the accessibility code's headers need tree, list and table views, combo
  # boxes, input and message boxes and docks in 6.4.2.)
  -no-feature-style-fusion -no-feature-completer -no-feature-filesystemmodel
  -no-feature-columnview -no-feature-mdiarea
  -no-feature-calendarwidget -no-feature-datetimeedit -no-feature-fontcombobox
)
# RELFREQ_WINDOWS_QT_SPEED=1: the same Qt optimised for speed, beside the other, to measure what
# -optimize-size costs (bench/windows/paint.sh).
if [[ "${RELFREQ_WINDOWS_QT_SPEED:-}" == 1 ]]; then
  for i in "${!qt_options[@]}"; do
    [[ "${qt_options[$i]}" != -optimize-size ]] || unset 'qt_options[i]'
  done
fi
jpeg_options=(
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_JPEG8=OFF -DWITH_TURBOJPEG=OFF
  -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_BUILD_TYPE=Release
)

# The Windows Qt must match the Linux Qt whose moc, uic and rcc it builds with.
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
jpeg_version=$(dpkg-query -W -f='${source:Version}' libjpeg62-turbo-dev)
compiler_version=$(x86_64-w64-mingw32-g++-posix -dumpversion)
hash=$(printf '%s\n' "$compiler_version" "${qt_options[@]}" "${jpeg_options[@]}" |
  cat - "$toolchain" | sha256sum | cut -c1-10)
# Upstream versions only (no epoch: Qt's configure splits paths at colons).
upstream() { local v=${1#*:}; v=${v%%-*}; echo "${v%%+*}"; }
key="qt$(upstream "$qt_version")-jpeg$(upstream "$jpeg_version")-${hash}"
prefix=$cache/windows-$key

if [[ "${1:-}" == "--print-prefix" ]]; then
  echo "$prefix"
  exit 0
fi
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
# Two test runs at once must not build the same thing twice, or into each other.
exec 9>"$cache/.lock"
flock 9
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

sudo=()
if ((EUID != 0)); then
  sudo=(sudo)
fi

# apt-get source needs deb-src entries; add them for the Debian sources already
# configured (same mirrors, suites and keys), once.
if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package:'; then
  list=/etc/apt/sources.list.d/relfreq-deb-src.sources
  echo "Adding deb-src entries for the configured Debian sources ($list)"
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" && "$f" != "$list" ]] || continue
    # Stanzas with Types "deb" (and no deb-src) become deb-src stanzas.
    awk -v RS= -v ORS='\n\n' '/Types:/ && !/deb-src/ {
      sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  if [[ -f /etc/apt/sources.list ]]; then
    sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' /etc/apt/sources.list >"$tmp.list"
    if [[ -s "$tmp.list" ]]; then
      "${sudo[@]}" install -m 644 "$tmp.list" /etc/apt/sources.list.d/relfreq-deb-src.list
    fi
    rm -f "$tmp.list"
  fi
  if [[ -s "$tmp" ]]; then
    "${sudo[@]}" install -m 644 "$tmp" "$list"
  fi
  rm -f "$tmp"
  "${sudo[@]}" apt-get update -q
fi

work=$cache/work-$key
rm -rf "$work" "$prefix.partial"
mkdir -p "$work" "$prefix.partial/licenses"
trap 'rm -rf "$work"' EXIT
cd "$work"
start=$SECONDS

# step N TEXT: one line per step, so that a long build is never a silent one.
step() { echo "== Windows deps: step $1 of 5 ($((SECONDS - start)) s): $2"; }

# build_progress NAME LOG: the build's output goes to LOG; ninja's "[n/m]" count is shown about
# every 30 s and at the end.
build_progress() {
  local line last=$SECONDS
  while IFS= read -r line; do
    printf '%s\n' "$line"
    if [[ "$line" =~ ^\[([0-9]+)/([0-9]+)\] ]] &&
      ((SECONDS - last >= 30 || BASH_REMATCH[1] == BASH_REMATCH[2])); then
      last=$SECONDS
      printf '   %s: %d of %d done (%d %%), %d s\n' "$1" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" \
        $((100 * BASH_REMATCH[1] / BASH_REMATCH[2])) $((SECONDS - start)) >&3
    fi
  done 3>&1 >>"$2"
}

echo "== Windows deps: building Qt and libjpeg-turbo for Windows once, into $prefix" \
  "(some 20 minutes on 2 cores; later runs reuse it)"
step 1 "fetching qt6-base $qt_version and libjpeg-turbo $jpeg_version"
apt-get source -q --only-source "qt6-base=$qt_version" "libjpeg-turbo=$jpeg_version" >fetch.log 2>&1 ||
  { cat fetch.log; exit 1; }
qt_src=$(find . -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
jpeg_src=$(find . -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n1)

step 2 "libjpeg-turbo (with $jobs jobs)"
cmake -S "$jpeg_src" -B jpeg-build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$prefix.partial" "${jpeg_options[@]}" >jpeg.log 2>&1 ||
  { tail -n 50 jpeg.log; exit 1; }
cmake --build jpeg-build --parallel "$jobs" 2>&1 | build_progress libjpeg-turbo jpeg.log ||
  { tail -n 50 jpeg.log; exit 1; }
cmake --install jpeg-build >>jpeg.log 2>&1 || { tail -n 50 jpeg.log; exit 1; }

step 3 "configuring Qt (log in $work/qt.log)"
mkdir qt-build
(cd qt-build && "../$qt_src/configure" -prefix "$prefix.partial" -qt-host-path /usr \
  -xplatform win32-g++ "${qt_options[@]}" -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >qt.log 2>&1 ||
  { tail -n 80 qt.log; exit 1; }
step 4 "building Qt (with $jobs jobs)"
cmake --build qt-build --parallel "$jobs" 2>&1 | build_progress Qt qt.log || { tail -n 80 qt.log; exit 1; }
step 5 "installing Qt"
cmake --install qt-build >>qt.log 2>&1 || { tail -n 50 qt.log; exit 1; }

# The licence texts that must travel with a program that links these statically.
lic=$prefix.partial/licenses
cp "$qt_src/LICENSES/LGPL-3.0-only.txt" "$lic/Qt-LGPL-3.0.txt"
cp "$qt_src/LICENSES/GPL-3.0-only.txt" "$lic/Qt-GPL-3.0.txt" # the LGPL-3 is written on top of it
cp "$qt_src/debian/copyright" "$lic/Qt-debian-copyright.txt"
cp "$jpeg_src/LICENSE.md" "$lic/libjpeg-turbo-LICENSE.md"
cp "$jpeg_src/README.ijg" "$lic/libjpeg-turbo-README.ijg"
cp "$jpeg_src/debian/copyright" "$lic/libjpeg-turbo-debian-copyright.txt"
{
  echo "qt6-base $qt_version (Debian source package)"
  echo "libjpeg-turbo $jpeg_version (Debian source package)"
  echo "x86_64-w64-mingw32-g++-posix $compiler_version"
  echo "Qt configure: ${qt_options[*]}"
  echo "libjpeg-turbo: ${jpeg_options[*]}"
  echo "built in $((SECONDS - start)) s with $jobs jobs"
} >"$prefix.partial/BUILD-INFO"

rm -rf "$prefix"
mv "$prefix.partial" "$prefix"
touch "$prefix/.complete"
echo "== Windows deps: done in $((SECONDS - start)) s"
echo "$prefix"
