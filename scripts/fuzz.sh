#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a given
# time, one after the other, or several side by side.
#
# Usage: scripts/fuzz.sh [-t SECONDS] [-n RUNS] [-j PARALLEL] [TARGET...]
#   -t  seconds each target runs at most (default 60)
#   -n  executions each target runs at most (default: no limit)
#   -j  targets run side by side, one core each (default 1)
#   TARGET  a target's name, NAME of fuzz/NAME_fuzz.cpp (default: all)
# Each target's corpus grows in build-fuzz/corpus/TARGET, starting from
# fuzz/seeds/TARGET and fuzz/hostile/TARGET; findings are written to
# build-fuzz/findings/ and the run fails. Logs: build-fuzz/logs/TARGET.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=60
parallel=1
runs=-1
while getopts "t:n:j:" option; do
  case $option in
    t) seconds=$OPTARG ;;
    n) runs=$OPTARG ;;
    j) parallel=$OPTARG ;;
    *) sed -n '2,12p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
all=()
for source in "$root"/fuzz/*_fuzz.cpp; do
  name=${source##*/}
  all+=("${name%_fuzz.cpp}")
done
if [ $# -gt 0 ]; then targets=("$@"); else targets=("${all[@]}"); fi

"$root/scripts/setup.sh" --fuzz
build="$root/build-fuzz"
CC=clang CXX=clang++ "$root/scripts/build.sh" "$build" -DSONOLYX_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
mkdir -p "$build/logs" "$build/findings"

# The longest input each target is given: the line editor draws every key.
max_len() {
  case $1 in
    line_editor) echo 160 ;;
    script) echo 1024 ;;
    filter_apply) echo 2048 ;;
    *) echo 4096 ;;
  esac
}

run_one() {
  local name=$1 corpus="$build/corpus/$1" dict=""
  mkdir -p "$corpus"
  cp -n "$root/fuzz/seeds/$name/"* "$corpus/" 2>/dev/null || true
  [ -d "$root/fuzz/hostile/$name" ] && cp -n "$root/fuzz/hostile/$name/"* "$corpus/" 2>/dev/null || true
  [ -f "$root/fuzz/dict/$name.dict" ] && dict="-dict=$root/fuzz/dict/$name.dict"
  local status=0
  SONOLYX_HEADLESS=1 SDL_AUDIODRIVER=dummy "$build/fuzz/fuzz_$name" \
    -max_total_time="$seconds" -runs="$runs" -max_len="$(max_len "$name")" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$name-" $dict "$corpus" \
    > "$build/logs/$name.log" 2>&1 || status=$?
  local done_runs
  done_runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/logs/$name.log" | grep -o '[0-9]*$' || echo "?")
  if [ $status -eq 0 ]; then
    echo "$name: $done_runs executions, no finding"
  else
    echo "$name: FINDING after $done_runs executions (see $build/logs/$name.log)"
  fi
  return $status
}

failed=0
running=0
for name in "${targets[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ $running -ge "$parallel" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ $running -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
