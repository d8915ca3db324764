#!/usr/bin/env bash
# Packs the Windows program into OUT:
#   relfreq-VERSION-windows-x86_64.zip   relfreq.exe with its licences and README.txt (the pupil's)
#   relfreq-VERSION-windows-x86_64.msi   the same files as an installer (the admin's)
#   relfreq-VERSION-source.tar.gz        the source of this commit, which README.txt names
# Byte for byte the same on every run for one commit: every time stamp is SOURCE_DATE_EPOCH
# (default: the last commit's time), the zip's entries are sorted, and the installer's codes are
# derived from the version and its contents. With RELFREQ_SIGN_PKCS12 (a .pfx/.p12 file) and
# RELFREQ_SIGN_PASSWORD, relfreq.exe and the installer are signed (Authenticode, osslsigncode;
# RELFREQ_SIGN_TIMESTAMP_URL adds a time-stamping authority's countersignature); a signature
# carries its own signing time, so signed packages are not reproducible. Nothing is signed
# without them (as in CI).
#   package.sh EXE QT_PREFIX ICON VERSION OUT
set -euo pipefail
exe=$1
prefix=$2
icon=$3
version=$4
out=$5
root=$(cd "$(dirname "$0")/../.." && pwd)

# From a git checkout: the commit's time and its source. From an unpacked source archive (no
# git): its files carry the commit's time, and there is no archive to make.
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  commit=$(git -C "$root" rev-parse HEAD)
  : "${SOURCE_DATE_EPOCH:=$(git -C "$root" log -1 --format=%ct)}"
  if [[ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]]; then
    echo "warning: the checkout has uncommitted changes; the source archive is commit $commit" >&2
  fi
else
  commit=
  : "${SOURCE_DATE_EPOCH:=$(stat -c %Y "$root/CMakeLists.txt")}"
fi
export SOURCE_DATE_EPOCH TZ=UTC
stamp=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')

name=relfreq-$version-windows-x86_64
source_name=relfreq-$version-source.tar.gz
mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$out/$name
rm -rf "$stage" "$out/$name.zip" "$out/$name.msi" "$out/$source_name"
mkdir -p "$stage/licenses"

x86_64-w64-mingw32-strip -o "$stage/relfreq.exe" "$exe"
sign() {
  [[ -n "${RELFREQ_SIGN_PKCS12:-}" ]] || return 0
  local timestamp=()
  [[ -z "${RELFREQ_SIGN_TIMESTAMP_URL:-}" ]] || timestamp=(-ts "$RELFREQ_SIGN_TIMESTAMP_URL")
  osslsigncode sign -pkcs12 "$RELFREQ_SIGN_PKCS12" -pass "${RELFREQ_SIGN_PASSWORD:-}" \
    -n "Теория вероятности" -h sha256 "${timestamp[@]}" -in "$1" -out "$1.signed" >/dev/null
  mv "$1.signed" "$1"
}
sign "$stage/relfreq.exe"

# Texts for Notepad: CRLF line ends.
crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
crlf "$root/LICENSE" "$stage/LICENSE.txt"
for f in "$prefix"/licenses/*; do
  crlf "$f" "$stage/licenses/$(basename "${f%.*}").txt"
done
crlf /usr/share/doc/fonts-liberation/copyright "$stage/licenses/Liberation-fonts.txt"
crlf /usr/share/common-licenses/GPL-2 "$stage/licenses/Liberation-fonts-GPL-2.0.txt"
# The mingw-w64 runtime and winpthreads (libpthread.a), with the package that brings them.
crlf "/usr/share/doc/$(dpkg-query -S /usr/x86_64-w64-mingw32/lib/libpthread.a | cut -d: -f1)/copyright" \
  "$stage/licenses/mingw-w64-runtime-winpthreads.txt"
crlf "$prefix/BUILD-INFO" "$stage/BUILD-INFO.txt"
# UTF-8 with its byte-order mark, which every Notepad reads as UTF-8.
{
  printf '\xef\xbb\xbf'
  sed "s/@VERSION@/$version/g; s/@SOURCE@/$source_name/g; s/@COMMIT@/${commit:-$version}/g" \
    "$root/packaging/windows/README.txt.in" | sed 's/$/\r/'
} >"$stage/README.txt"

find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# The zip: sorted names, no extra attributes, every time the same.
(cd "$out" && find "$name" -type f | LC_ALL=C sort | zip -q -X -9 "$name.zip" -@)

# The source of this commit (git's own archive is deterministic: its times are the commit's).
if [[ -n "$commit" ]]; then
  git -C "$root" archive --format=tar.gz --prefix="relfreq-$version/" -o "$out/$source_name" "$commit"
fi

# The installer. Product code per version, package code per content; wixl and msibuild stamp
# the summary information with the clock, which faketime holds at SOURCE_DATE_EPOCH.
guid() { python3 -c 'import sys, uuid; print(uuid.uuid5(uuid.NAMESPACE_URL, sys.argv[1]))' "$1"; }
content=$(cd "$stage" && find . -type f | LC_ALL=C sort | xargs sha256sum | sha256sum | cut -c1-64)
product_code=$(guid "https://relfreq.example.org/msi/product/$version")
package_code=$(guid "https://relfreq.example.org/msi/package/$version/$content")
license_files=$(cd "$stage/licenses" && ls | LC_ALL=C sort | awk -v stage="../$name" '{
  printf "              <File Id=\"license%d\" Name=\"%s\" Source=\"%s/licenses/%s\"%s/>\n",
    NR, $0, stage, $0, NR == 1 ? " KeyPath=\"yes\"" : "" }')
work=$(mktemp -d -p "$out")
trap 'rm -rf "$work"' EXIT
cp "$icon" "$work/relfreq.ico"
touch -d "@$SOURCE_DATE_EPOCH" "$work/relfreq.ico"
awk -v files="$license_files" '{ if ($0 == "@LICENSE_FILES@") print files; else print }' \
  "$root/packaging/windows/relfreq.wxs.in" |
  sed "s|@VERSION@|$version|g; s|@PRODUCT_CODE@|$product_code|; s|@PACKAGE_CODE@|$package_code|;
       s|@UPGRADE_CODE@|5d0f2c1a-8e3b-4c6d-a7f9-1b2c3d4e5f60|; s|@ICON@|relfreq.ico|;
       s|@STAGE@|../$name|g" >"$work/relfreq.wxs"
held() { faketime -f "$stamp" "$@"; }
msi=$out/$name.msi
# wixl takes its sources relative to where it runs.
(cd "$work" && held wixl -a x64 -o "$msi" relfreq.wxs 2>wixl.log) || { cat "$work/wixl.log" >&2; exit 1; }
# Russian texts: the string pool in Windows-1251 (Windows Installer reads no UTF-8 databases).
printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$work/_ForceCodepage.idt"
title="Теория вероятности"
(cd "$work" && held msibuild "$msi" -i _ForceCodepage.idt)
held msibuild "$msi" -s "$title" "The relfreq developers" "x64;1049" "{${package_code^^}}"
held msibuild "$msi" \
  -q "UPDATE Property SET Value = '$title' WHERE Property = 'ProductName'" \
  -q "UPDATE Shortcut SET Name = 'RELFREQ|$title', Description = 'Относительная частота события' WHERE Shortcut = 'StartMenuShortcut'" \
  -q "UPDATE LaunchCondition SET Description = 'Уже установлена более новая версия программы «$title».' WHERE Condition = 'NOT WIX_DOWNGRADE_DETECTED'"
sign "$msi"
touch -d "@$SOURCE_DATE_EPOCH" "$out/$name.zip" "$msi"
echo "$out/$name.zip"
echo "$msi"
if [[ -n "$commit" ]]; then
  touch -d "@$SOURCE_DATE_EPOCH" "$out/$source_name"
  echo "$out/$source_name"
fi
