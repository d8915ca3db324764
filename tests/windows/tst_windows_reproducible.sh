#!/usr/bin/env bash
# One commit gives one download: relfreq.exe linked twice from the same objects, and each link
# packed, give the same exe, zip, installer and source archive byte for byte, and every time
# stamp in the exe is SOURCE_DATE_EPOCH, not the clock's.
#   tst_windows_reproducible.sh BUILD_DIR QT_PREFIX ICON VERSION
set -euo pipefail
build=$1
prefix=$2
icon=$3
version=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
work=$(mktemp -d -p "$build")
trap '[[ -n "${KEEP:-}" ]] || rm -rf "$work"' EXIT
# An hour before the last commit: a stamp no clock of this run can give by chance; even, as a
# zip's times count in steps of two seconds.
# (From an unpacked source archive, without git, its files carry the commit's time.)
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  committed=$(git -C "$root" log -1 --format=%ct)
  archive=relfreq-$version-source.tar.gz
else
  committed=$(stat -c %Y "$root/CMakeLists.txt")
  archive=
fi
export SOURCE_DATE_EPOCH=$(((committed - 3600) / 2 * 2))

# The link step of relfreq.exe as the build runs it, into files of our own.
link=$(ninja -C "$build" -t commands relfreq.exe | tail -n1)
[[ "$link" == *" -o relfreq.exe "* ]] || fail "no link command for relfreq.exe: $link"
for run in 1 2; do
  # The same file name: the export directory carries it.
  mkdir "$work/link-$run"
  (cd "$build" && eval "${link/ -o relfreq.exe / -o $work/link-$run/relfreq.exe }") ||
    fail "link $run failed"
  "$root/packaging/windows/package.sh" "$work/link-$run/relfreq.exe" "$prefix" "$icon" "$version" \
    "$work/out-$run" >"$work/package-$run.log" 2>&1 || { cat "$work/package-$run.log"; fail "package $run"; }
done

name=relfreq-$version-windows-x86_64
for file in "$name/relfreq.exe" "$name.zip" "$name.msi" $archive; do
  [[ -s "$work/out-1/$file" ]] || fail "$file was not made"
  cmp "$work/out-1/$file" "$work/out-2/$file" || fail "$file differs between two builds"
done

# The PE header's and the export directory's stamps.
headers=$(x86_64-w64-mingw32-objdump -p "$work/out-1/$name/relfreq.exe")
header=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%a %b %e %H:%M:%S %Y')
grep -q "^Time/Date[[:space:]]*$header$" <<<"$headers" ||
  fail "the PE header's time stamp is not SOURCE_DATE_EPOCH ($header)"
stamps=$(sed -n 's/^Time\/Date stamp[[:space:]]*\([0-9a-f]*\)$/\1/p' <<<"$headers")
[[ -n "$stamps" ]] || fail "no export directory stamp read"
for stamp in $stamps; do
  [[ "$stamp" == "$(printf '%x' "$SOURCE_DATE_EPOCH")" ]] ||
    fail "a time stamp $stamp in the exe, expected SOURCE_DATE_EPOCH"
done
# The zip's entries carry SOURCE_DATE_EPOCH too (zip keeps local time; the packing runs in UTC).
entry_time=$(TZ=UTC unzip -Z -T "$work/out-1/$name.zip" "$name/relfreq.exe" | awk '{ print $7 }')
[[ "$entry_time" == "$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y%m%d.%H%M%S')" ]] ||
  fail "zip entry time $entry_time is not SOURCE_DATE_EPOCH"
echo "PASS: two builds of one commit are the same, byte for byte"
