#!/usr/bin/env bash
# The lint scripts judge what they are given: they fail where they can check nothing (outside a
# git work tree, no C++ file at all), pass a file that is fine, and fail one that is not.
#   tst_lint_scripts.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
expect() { # expect pass|fail WHAT SCRIPT
  local outcome=$1 what=$2 status=0
  bash "$3" >"$work/out" 2>&1 || status=$?
  local passed=no
  ((status == 0)) && passed=yes
  if [[ "$outcome" == pass && "$passed" == no || "$outcome" == fail && "$passed" == yes ]]; then
    cat "$work/out" >&2
    fail "$what"
  fi
}
# A copy of the scripts at the top of a tree of its own.
tree() {
  mkdir -p "$1/scripts" "$1/widgets"
  cp "$source_dir"/scripts/{check-format.sh,cppcheck.sh,cppcheck-qtest.cfg} "$1/scripts/"
  cp "$source_dir/.clang-format" "$1/"
}

tree "$work/loose"
printf 'int answer();\n' >"$work/loose/widgets/good.h"
expect fail "check-format.sh passed outside a git work tree" "$work/loose/scripts/check-format.sh"

tree "$work/empty"
git -C "$work/empty" init -q
expect fail "check-format.sh passed with no C++ file" "$work/empty/scripts/check-format.sh"
expect fail "cppcheck.sh passed with no C++ file" "$work/empty/scripts/cppcheck.sh"

tree "$work/one"
git -C "$work/one" init -q
printf 'int answer() {\n    return 42;\n}\n' >"$work/one/widgets/good.cpp"
git -C "$work/one" add widgets/good.cpp
expect pass "check-format.sh failed a well-formatted file" "$work/one/scripts/check-format.sh"
expect pass "cppcheck.sh failed a clean file" "$work/one/scripts/cppcheck.sh"
printf 'int  answer( ) ;\n' >"$work/one/widgets/bad.h"
git -C "$work/one" add widgets/bad.h
expect fail "check-format.sh passed a badly formatted file" "$work/one/scripts/check-format.sh"
printf 'int first() {\n    int a[2] = {0, 0};\n    return a[2];\n}\n' >"$work/one/widgets/bad.cpp"
expect fail "cppcheck.sh passed a read past an array" "$work/one/scripts/cppcheck.sh"
echo "PASS: lint scripts"
