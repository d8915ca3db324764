#!/usr/bin/env bash
# Fails, naming the files, when any of our tracked C++ differs from .clang-format. Qt's own
# headers kept under wayland/ stay as Qt wrote them.
set -euo pipefail
cd "$(dirname "$0")/.."
unformatted=()
while IFS= read -r -d '' file; do
  clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files -z '*.cpp' '*.h' ':!wayland/qtwaylandclient-*')
if ((${#unformatted[@]} > 0)); then
  printf 'clang-format would change: %s\n' "${unformatted[@]}" >&2
  exit 1
fi
