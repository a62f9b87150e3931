#!/usr/bin/env bash
# Configures and builds one build tree: every target, or only those named
# in SONOLYX_TARGETS (blank-separated).
# Usage: [SONOLYX_TARGETS="t1 t2"] scripts/build.sh DIR [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
mkdir -p "$dir"
cmake -S "$root" -B "$dir" "$@" > "$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
targets=()
for t in ${SONOLYX_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j"$(nproc)" ${targets[@]+"${targets[@]}"}
