#!/usr/bin/env bash
# scripts/check-format.sh on a small tree: a file clang-format would change
# fails the check and is named; the build trees are not looked at; a tree as
# clang-format writes it passes.
# Usage: format_check_test.sh BINARY_DIR SOURCE_DIR
set -u
source_dir=$(cd "$2" && pwd)
check="$source_dir/scripts/check-format.sh"
command -v clang-format-14 >/dev/null || command -v clang-format >/dev/null || {
    echo "clang-format is not installed: skipped"
    exit 77
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cp "$source_dir/.clang-format" "$work/"
mkdir -p "$work/lib" "$work/build/lib"
printf 'int good(int x) { return x + 1; }\n' >"$work/lib/good.cpp"
printf 'int  bad( int x ){return x+1;}\n' >"$work/lib/bad.h"
printf 'int  built( int x ){return x;}\n' >"$work/build/lib/generated.cpp"

bash "$check" "$work" >"$work/out" 2>&1 && fail "a misformatted header passed"
grep -q "lib/bad.h" "$work/out" || fail "the misformatted file is not named: $(cat "$work/out")"
grep -q "good.cpp\|generated.cpp" "$work/out" && fail "a file that needs nothing is named"

rm "$work/lib/bad.h"
bash "$check" "$work" >"$work/out" 2>&1 || fail "a clean tree failed: $(cat "$work/out")"

[ $failures -eq 0 ] && echo "format check: all cases pass"
exit $((failures > 0))
