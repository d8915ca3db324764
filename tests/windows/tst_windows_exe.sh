#!/usr/bin/env bash
# relfreq.exe as Explorer and the loader see it: a GUI program (no console) that needs no DLL
# beyond Windows' own, with its icon, manifest and version information.
#   tst_windows_exe.sh RELFREQ.exe VERSION
set -euo pipefail
exe=$1
version=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q "^Subsystem[[:space:]]*00000002" <<<"$headers" || fail "not a Windows GUI program"
grep -q "^[[:space:]]*TERMINAL_SERVICE_AWARE$" <<<"$headers" ||
  fail "not marked terminal-server aware"
# Only system DLLs: no Qt, no libstdc++, libgcc_s or winpthread beside the program.
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
[[ -n "$dlls" ]] || fail "no imports read"
while read -r dll; do
  case $dll in
    kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | shell32.dll | ole32.dll | \
      oleaut32.dll | comdlg32.dll | imm32.dll | winmm.dll | ws2_32.dll | uxtheme.dll | \
      d3d9.dll | dwmapi.dll | shlwapi.dll | version.dll | netapi32.dll | userenv.dll | uuid.dll | \
      wtsapi32.dll | setupapi.dll | d3d11.dll | dxgi.dll | dwrite.dll | d2d1.dll | \
      mpr.dll | msvcrt.dll | authz.dll | shcore.dll | api-ms-win-*.dll) ;;
    *) fail "imports $dll, which Windows does not have" ;;
  esac
done <<<"$dlls"

resources=$(wrestool --list "$exe")
grep -q -- "--type=14 --name='IDI_ICON1'" <<<"$resources" || fail "no icon IDI_ICON1: $resources"
grep -q -- "--type=24 --name=1 " <<<"$resources" || fail "no application manifest: $resources"
grep -q -- "--type=16 " <<<"$resources" || fail "no version information: $resources"
# Every resource in Russian (0x0419), the language the version block declares.
others=$(grep -v -- "--language=1049" <<<"$resources" || true)
[[ -z "$others" ]] || fail "resources in another language: $others"

manifest=$(wrestool --extract --raw --type=24 "$exe")
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest" ||
  fail "manifest does not ask for common controls 6"
grep -q '<dpiAwareness[^>]*>PerMonitorV2<' <<<"$manifest" || fail "manifest: no PerMonitorV2"
grep -q 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' <<<"$manifest" ||
  fail "manifest does not declare Windows 10"

# The version block is UTF-16; the file and product versions both say the project's.
info=$(wrestool --extract --raw --type=16 "$exe" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr -c '[:print:]' '\n')
for key in FileVersion ProductVersion; do
  grep -A2 -x "$key" <<<"$info" | grep -qx "$version" || fail "$key is not $version"
done

# The icon carries the sizes Explorer and the taskbar use.
wrestool --extract --type=14 "$exe" >"${TMPDIR:-/tmp}/relfreq-$$.ico"
sizes=$(icotool --list "${TMPDIR:-/tmp}/relfreq-$$.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')
rm -f "${TMPDIR:-/tmp}/relfreq-$$.ico"
[[ "$sizes" == "16 24 32 48 64 128 256 " ]] || fail "icon sizes: $sizes"
echo "PASS: relfreq.exe"
