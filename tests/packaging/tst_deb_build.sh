#!/usr/bin/env bash
# Builds the Debian package with CPack and reads it as dpkg will: name, version and
# architecture, dependencies on the Qt widget libraries, libjpeg and the fonts, the desktop
# files in their places, root ownership, and a stripped program with no library search path.
#   tst_deb_build.sh APP_ID CPACK CPACK_CONFIG OUT_DIR VERSION
set -euo pipefail
id=$1 cpack=$2 config=$3 out=$4 version=$5
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$out"
mkdir -p "$out"
"$cpack" --config "$config" -B "$out" >"$out/cpack.log" 2>&1 || fail "cpack: $(cat "$out/cpack.log")"
shopt -s nullglob
debs=("$out"/relfreq_*.deb)
((${#debs[@]} == 1)) || fail "expected one relfreq_*.deb in $out, found ${#debs[@]}"
deb=${debs[0]}

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == relfreq ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), project is $version"
[[ $(field Architecture) == $(dpkg --print-architecture) ]] ||
  fail "Architecture: $(field Architecture)"
depends=$(field Depends)
echo "Depends: $depends"
for package in libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo fonts-liberation; do
  grep -qE "(^|, )$package( |,|\$)" <<<"$depends" || fail "Depends lacks $package"
done

listing=$(dpkg-deb --contents "$deb")
for path in usr/bin/relfreq "usr/share/applications/$id.desktop" \
  "usr/share/metainfo/$id.metainfo.xml" "usr/share/icons/hicolor/scalable/apps/$id.svg" \
  "usr/share/icons/hicolor/48x48/apps/$id.png" usr/share/doc/relfreq/copyright; do
  grep -q " \./$path\$" <<<"$listing" || fail "package lacks /$path"
done
! grep -v ' root/root ' <<<"$listing" || fail "entries above are not owned by root"

unpacked=$out/unpacked
dpkg-deb --extract "$deb" "$unpacked"
sections=$(readelf --section-headers --wide "$unpacked/usr/bin/relfreq")
! grep -q '\.debug_info' <<<"$sections" || fail "the packaged program is not stripped"
dynamic=$(readelf --dynamic "$unpacked/usr/bin/relfreq")
! grep -qE 'R(UN)?PATH' <<<"$dynamic" || fail "the packaged program has a library search path"

echo "PASS: $(basename "$deb")"
