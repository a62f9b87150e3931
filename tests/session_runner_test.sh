#!/usr/bin/env bash
# sonolyx-script: exit codes, script errors, the Messages transcript on
# standard output, and shots.
# Usage: session_runner_test.sh BINARY_DIR SOURCE_DIR
set -u
runner="$(cd "$1" && pwd)/sonolyx-script"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect STATUS SCRIPT [ARGS...]: runs the runner over SCRIPT (a file) and
# checks its exit status.
expect() {
    local want=$1 script=$2
    shift 2
    printf '%s' "$script" >script.txt
    timeout 60 "$runner" "$@" >out.txt 2>err.txt
    local got=$?
    [ "$got" = "$want" ] || fail "'$script' $*: status $got, wanted $want ($(cat err.txt))"
}

# Bad scripts are refused before the program runs, with the line number.
expect 2 $'move 1 1\njump 2 2\n' script.txt
grep -q "line 2" err.txt || fail "no line number in: $(cat err.txt)"
[ -s out.txt ] && fail "a refused script printed: $(cat out.txt)"
expect 2 "" --bad-option script.txt
expect 2 "" no-such-script.txt

# A script that runs out ends the program with status 0; the banner is the
# first text appended to the Messages window.
expect 0 "" script.txt
head -1 out.txt | grep -q '^Sonolyx, Version 1.0c - 23/2/2004$' || fail "no banner: $(head -3 out.txt)"
expect 0 $'quit\n' --no-mouse script.txt

# After --, a name that begins with - is a file: the script, and the WAV
# file read at start-up.
printf 'quit\n' >-script.txt
cp "$(dirname "$runner")/samples/x.wav" ./-x.wav
timeout 60 "$runner" -- -script.txt -x.wav >out.txt 2>err.txt || fail "-- -script.txt -x.wav: $(cat err.txt)"
grep -q 'The file -x.wav is valid' out.txt || fail "-x.wav after -- was not read: $(tail -3 out.txt)"
timeout 60 "$runner" -script.txt >out.txt 2>err.txt
[ $? = 2 ] || fail "-script.txt without -- was not refused as an option"

# The script may come on standard input.
printf 'shot screen.png\n' | timeout 60 "$runner" - >out.txt 2>err.txt || fail "standard input: $(cat err.txt)"
# A PNG's width and height are the big-endian words at bytes 16 and 20.
size=$(od -An -tu1 -j16 -N8 screen.png 2>/dev/null |
    awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
[ "$size" = "640x480" ] || fail "shot is '$size', not 640x480"

[ $failures -eq 0 ] && echo PASS
exit $((failures > 0))
