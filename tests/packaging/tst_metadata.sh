#!/usr/bin/env bash
# The menu entry and the software-centre metadata as the desktop's own tools read them: not a
# single remark from either validator, the metainfo's newest release is this version, and the
# program hands the same id to Qt as its desktop file name.
#   tst_metadata.sh APP_ID DESKTOP_ENTRY METAINFO VERSION RELFREQ
set -euo pipefail
id=$1 desktop=$2 metainfo=$3 version=$4 program=$5
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# desktop-file-validate exits 0 on warnings, so its silence is the test.
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[[ -z "$report" ]] || fail "desktop-file-validate: $report"
# --strict fails on warnings and infos alike.
appstreamcli validate --no-net --strict --explain "$metainfo" || fail "appstreamcli: $metainfo"

newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | cut -d'"' -f2)
[[ "$newest" == "$version" ]] ||
  fail "newest release in the metainfo is '$newest', the project is $version"

# The id is compiled in as a plain string (desktop/Program.h; the window probe's test checks that
# it reaches Qt).
strings "$program" | grep -xF "$id" >/dev/null || fail "$program does not name '$id' as its desktop file"

echo "PASS: desktop entry and metainfo"
