#!/usr/bin/env bash
# Fails when clang-format-14 (with the tree's .clang-format) would change a
# C++ source or header, and names those files. The build trees and work/ are
# not looked at.
# Usage: scripts/check-format.sh [DIR]   (DIR: the tree, by default this one)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "check-format.sh: clang-format-14 is missing: Debian package clang-format" \
    "(scripts/setup.sh --tests installs it)" >&2
  exit 1
fi
cd "$root"
mapfile -t files < <(find . -type d \( -name 'build*' -o -name .git -o -name work \) -prune \
  -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
changed=()
for f in "${files[@]}"; do
  "$format" --dry-run --Werror "$f" >/dev/null 2>&1 || changed+=("${f#./}")
done
if [ ${#changed[@]} -gt 0 ]; then
  echo "check-format.sh: clang-format would change: ${changed[*]}" >&2
  echo "check-format.sh: run $format -i on them" >&2
  exit 1
fi
echo "check-format.sh: ${#files[@]} files as clang-format writes them"
