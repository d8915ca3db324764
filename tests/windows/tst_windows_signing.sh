#!/usr/bin/env bash
# The optional signing step: with a certificate given through the environment, relfreq.exe (in
# the zip too) and the installer carry an Authenticode signature that verifies against it;
# without one, nothing is signed. A throwaway self-signed certificate stands in for a real one.
#   tst_windows_signing.sh RELFREQ.exe QT_PREFIX ICON VERSION
set -euo pipefail
exe=$1
prefix=$2
icon=$3
version=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
work=$(mktemp -d -p "$(dirname "$exe")")
trap 'rm -rf "$work"' EXIT
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" \
  -days 2 -subj "/CN=relfreq test signer" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/signer.pfx" \
  -passout pass:secret
RELFREQ_SIGN_PKCS12=$work/signer.pfx RELFREQ_SIGN_PASSWORD=secret \
  "$root/packaging/windows/package.sh" "$exe" "$prefix" "$icon" "$version" "$work/signed" \
  >"$work/log" 2>&1 || { cat "$work/log"; fail "signed packaging"; }
env -u RELFREQ_SIGN_PKCS12 "$root/packaging/windows/package.sh" "$exe" "$prefix" "$icon" \
  "$version" "$work/plain" >"$work/log" 2>&1 || { cat "$work/log"; fail "unsigned packaging"; }

name=relfreq-$version-windows-x86_64
verified() { osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1; }
(cd "$work" && unzip -q "signed/$name.zip" -d unzipped)
for file in "signed/$name/relfreq.exe" "unzipped/$name/relfreq.exe" "signed/$name.msi"; do
  verified "$work/$file" || { cat "$work/verify.log"; fail "$file: no valid signature"; }
done
for file in "plain/$name/relfreq.exe" "plain/$name.msi"; do
  ! verified "$work/$file" || fail "$file signed without a certificate given"
done
echo "PASS: signed with a certificate given, unsigned without"
