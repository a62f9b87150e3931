#!/usr/bin/env bash
# Installs the benchmark-only packages (Google Benchmark, FFTW, SoX, ffmpeg), builds
# with the benchmarks and runs them all. Usage: scripts/bench.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --bench
dir="$root/build-bench"
mkdir -p "$dir"
"$root/scripts/build.sh" "$dir" -DSONOLYX_BENCH=ON -DCMAKE_BUILD_TYPE=Release
for bench in "$dir"/bench/*_bench; do
  echo "== $(basename "$bench")"
  "$bench"
done
echo "== idle CPU"
bash "$root/bench/idle_cpu.sh" "$dir"
