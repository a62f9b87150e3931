#!/usr/bin/env bash
# Makes the README's pictures: runs each session of docs/tour/NAME.txt with
# the session runner in a fresh folder of the sample files, and keeps the
# picture NAME.png it takes as docs/NAME.png. tests/readme_pictures_test
# fails when a picture no longer matches what the program shows.
# Usage: scripts/readme-pictures.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
SONOLYX_TARGETS="sonolyx-script sample-files" "$root/scripts/build.sh" "$build" >/dev/null
build=$(cd "$build" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SONOLYX_DATA_DIR=""
for tour in "$root"/docs/tour/*.txt; do
  name=$(basename "$tour" .txt)
  rm -rf "$work/$name"
  mkdir "$work/$name"
  cp "$build"/samples/* "$work/$name/"
  (cd "$work/$name" && "$build/sonolyx-script" "$tour" >/dev/null)
  [ -s "$work/$name/$name.png" ] || { echo "$tour took no picture $name.png" >&2; exit 1; }
  cp "$work/$name/$name.png" "$root/docs/$name.png"
  echo "docs/$name.png"
done
