#!/usr/bin/env bash
# How much of one core the program uses while it sits idle in its window.
# Runs BINARY_DIR/sonolyx under Xvfb, lets it settle, then reads its CPU
# time from /proc over SECONDS seconds.
# Usage: bench/idle_cpu.sh BINARY_DIR [SECONDS]
set -u
binary_dir=$(cd "${1:?usage: idle_cpu.sh BINARY_DIR [SECONDS]}" && pwd) || exit 1
seconds=${2:-5}
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it once it is ready.
Xvfb -displayfd 3 -screen 0 1400x1100x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "could not start Xvfb"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

cd "$work" || exit 1
env -u SONOLYX_HEADLESS SDL_AUDIODRIVER=dummy "$binary_dir/sonolyx" >/dev/null 2>&1 &
program_pid=$!
if ! timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid" --name '^Sonolyx$' >/dev/null; then
    echo "the program showed no window"
    exit 1
fi
sleep 1  # start-up drawing done

ticks() {
    local fields
    read -r -a fields <"/proc/$program_pid/stat"
    # utime and stime; the name field has no blanks here.
    echo $((fields[13] + fields[14]))
}
run_ns() { cut -d' ' -f1 "/proc/$program_pid/schedstat"; }
t0=$(ticks)
n0=$(run_ns)
sleep "$seconds"
t1=$(ticks)
n1=$(run_ns)
hz=$(getconf CLK_TCK)
echo "idle for ${seconds} s: $(awk -v t=$((t1 - t0)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "%.2f", 100 * t / hz / s }')% of one core (/proc/PID/stat, ${hz} ticks a second)"
echo "                $(awk -v n=$((n1 - n0)) -v s="$seconds" \
    'BEGIN { printf "%.2f", 100 * n / 1e9 / s }')% of one core (/proc/PID/schedstat, run time in ns)"
