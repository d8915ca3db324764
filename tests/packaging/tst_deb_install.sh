#!/usr/bin/env bash
# Installs the built package with apt as a user would, lets apt bring what it depends on
# (recommendations left out, so the Depends line alone must suffice), starts relfreq from it on
# a virtual X server, closes it, and removes the package again. Before that, checks what apt
# would bring to an empty machine.
# It changes the machine, so it runs only where CI=true and as root; elsewhere it skips (77).
#   tst_deb_install.sh APP_ID DEB_DIR X11_CLOSE
set -euo pipefail
id=$1 dir=$2 closer=$3
source "$(dirname "$0")/desktop.sh"

if [[ "${CI:-}" != true || $EUID -ne 0 ]]; then
  echo "SKIP: installs a package system-wide; runs only with CI=true as root"
  exit 77
fi
shopt -s nullglob
debs=("$dir"/relfreq_*.deb)
((${#debs[@]} == 1)) || fail "expected one relfreq_*.deb in $dir, found ${#debs[@]}"

work=$(mktemp -d)
PROGRAM_PID=
installed=
cleanup() {
  rm -rf "$work"
  [[ -n "$PROGRAM_PID" ]] && kill "$PROGRAM_PID" 2>/dev/null || true
  stop_xvfb
  if [[ -n "$installed" ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q relfreq >/dev/null ||
      echo "warning: could not remove the relfreq package" >&2
  fi
}
trap cleanup EXIT

# Here the libraries are already present (the -dev packages brought them), so first ask apt
# what it would bring to a machine with nothing installed at all: an empty package status.
: >"$work/status"
plan=$(apt-get install --simulate -q -o Dir::State::status="$work/status" \
  --no-install-recommends "${debs[0]}") || fail "apt cannot resolve the package: $plan"
for package in libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo fonts-liberation; do
  grep -q "^Inst $package " <<<"$plan" || fail "apt would not bring $package"
done

installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${debs[0]}" ||
  fail "apt-get install ${debs[0]}"
[[ $(dpkg-query --show --showformat='${db:Status-Abbrev}' relfreq) == "ii " ]] ||
  fail "relfreq is not installed and configured"

desktop=/usr/share/applications/$id.desktop
program=$(command -v "$(entry_key "$desktop" Exec)") || fail "the entry's Exec is not on PATH"
[[ "$program" == /usr/bin/relfreq ]] || fail "Exec resolves to $program, not the package's"
start_xvfb
start_program "$program" "$(entry_key "$desktop" StartupWMClass)"
close_program "$closer" "$WINDOW"
echo "PASS: relfreq from the package"
