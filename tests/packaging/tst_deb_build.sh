#!/usr/bin/env bash
# Builds the Debian package as packaging/build-deb.sh does (Debian's hardening flags, CPack) and
# reads it as dpkg will: name, version and architecture, maintainer, dependencies on the Qt
# widget libraries, libjpeg and the fonts, the desktop files, manual page and changelog in their
# places, root ownership, and a stripped program with no library search path. Then Debian's own
# checker, lintian, with every tag it has (-I --pedantic), must have nothing to say.
#   tst_deb_build.sh APP_ID SOURCE_DIR OUT_DIR VERSION
set -euo pipefail
id=$1 source=$2 out=$3 version=$4
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$out"
mkdir -p "$out"
"$source/packaging/build-deb.sh" "$out" >"$out/build.log" 2>&1 ||
  fail "packaging/build-deb.sh: $(tail -n 30 "$out/build.log")"
shopt -s nullglob
debs=("$out"/relfreq_*.deb)
((${#debs[@]} == 1)) || fail "expected one relfreq_*.deb in $out, found ${#debs[@]}"
deb=${debs[0]}

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == relfreq ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), project is $version"
[[ $(field Architecture) == $(dpkg --print-architecture) ]] ||
  fail "Architecture: $(field Architecture)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
depends=$(field Depends)
echo "Depends: $depends"
for package in libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo fonts-liberation; do
  grep -qE "(^|, )$package( |,|\$)" <<<"$depends" || fail "Depends lacks $package"
done

listing=$(dpkg-deb --contents "$deb")
for path in usr/bin/relfreq "usr/share/applications/$id.desktop" \
  "usr/share/metainfo/$id.metainfo.xml" "usr/share/icons/hicolor/scalable/apps/$id.svg" \
  "usr/share/icons/hicolor/48x48/apps/$id.png" usr/share/doc/relfreq/copyright \
  usr/share/doc/relfreq/changelog.gz usr/share/man/man1/relfreq.1.gz; do
  grep -q " \./$path\$" <<<"$listing" || fail "package lacks /$path"
done
! grep -v ' root/root ' <<<"$listing" || fail "entries above are not owned by root"

unpacked=$out/unpacked
dpkg-deb --extract "$deb" "$unpacked"
sections=$(readelf --section-headers --wide "$unpacked/usr/bin/relfreq")
! grep -q '\.debug_info' <<<"$sections" || fail "the packaged program is not stripped"
dynamic=$(readelf --dynamic "$unpacked/usr/bin/relfreq")
! grep -qE 'R(UN)?PATH' <<<"$dynamic" || fail "the packaged program has a library search path"

zcat "$unpacked/usr/share/doc/relfreq/changelog.gz" | head -n1 | grep -qF "relfreq ($version) " ||
  fail "the changelog's newest entry is not $version"
zcat "$unpacked/usr/share/man/man1/relfreq.1.gz" | head -n1 | grep -qF "relfreq $version" ||
  fail "the manual page is not for $version"

# lintian says on stderr that it runs as root (CI does); that notice is not a finding.
lintian -I --pedantic --fail-on error,warning,info,pedantic "$deb" >"$out/lintian.log" 2>&1 ||
  fail "lintian: $(cat "$out/lintian.log")"
if grep -v '^running with root privileges is not recommended!$' "$out/lintian.log"; then
  fail "lintian has the findings above"
fi

echo "PASS: $(basename "$deb")"
