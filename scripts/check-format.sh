#!/usr/bin/env bash
# Fails, naming the files, when any of our tracked C++ differs from .clang-format. Qt's own
# headers kept under wayland/ stay as Qt wrote them. Outside a git work tree, without
# clang-format, or with no file to check, it fails too: a check that looked at nothing has not
# passed.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed: run scripts/install-deps.sh test" >&2
  exit 1
fi
listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
if ! git ls-files -z '*.cpp' '*.h' ':!wayland/qtwaylandclient-*' >"$listing"; then
  echo "cannot list the tracked C++ files: $(pwd) is not a git work tree" >&2
  exit 1
fi
mapfile -d '' files <"$listing"
if ((${#files[@]} == 0)); then
  echo "no C++ files to check in $(pwd)" >&2
  exit 1
fi

unformatted=()
for file in "${files[@]}"; do
  clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if ((${#unformatted[@]} > 0)); then
  printf 'clang-format would change: %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "format: ${#files[@]} files as .clang-format wants them"
