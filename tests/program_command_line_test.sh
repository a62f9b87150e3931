#!/usr/bin/env bash
# The command lines of sonolyx and sonolyx-script: --help, --version, bad
# options, and the lines said when no window can be opened.
# Usage: program_command_line_test.sh BINARY_DIR SOURCE_DIR
set -u
bin="$(cd "$1" && pwd)"
source_dir=$(cd "$2" && pwd)
export LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect STATUS COMMAND...: runs it with out.txt and err.txt and checks the
# status.
expect() {
    local want=$1
    shift
    timeout 30 "$@" >out.txt 2>err.txt
    local got=$?
    [ "$got" = "$want" ] || fail "$*: status $got, wanted $want ($(cat err.txt))"
}

for program in sonolyx sonolyx-script; do
    expect 0 "$bin/$program" --version
    grep -q 'Version 1.0c - 23/2/2004' out.txt || fail "$program --version: $(cat out.txt)"
    expect 0 "$bin/$program" --help
    grep -qi '^usage: ' out.txt || fail "$program --help has no usage line: $(head -3 out.txt)"
    [ -s err.txt ] && fail "$program --help wrote on the standard error: $(cat err.txt)"
    expect 2 "$bin/$program" --no-such-option
    [ -s out.txt ] && fail "$program with a bad option printed: $(cat out.txt)"
done
expect 2 "$bin/sonolyx" --no-such-option
grep -q "unknown option --no-such-option" err.txt || fail "no word on the bad option: $(cat err.txt)"
expect 2 "$bin/sonolyx" a.wav b.wav
grep -q "one file at a time" err.txt || fail "two files: $(cat err.txt)"

# No display at all: a line on the standard error naming what was looked
# for, then the graphics error on the standard output, and status 1. An
# empty runtime folder keeps SDL from any Wayland socket of the machine's.
mkdir runtime && chmod 700 runtime
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u SONOLYX_HEADLESS -u SDL_VIDEODRIVER
    XDG_RUNTIME_DIR="$work/runtime")
expect 1 "${no_display[@]}" "$bin/sonolyx"
[ "$(cat out.txt)" = "Graphics hardware not detected" ] || fail "standard output: $(cat out.txt)"
grep -q '^sonolyx: no X or Wayland display found' err.txt || fail "standard error: $(cat err.txt)"
# It points at the session runner, never at a program that shows nothing
# and waits for ever.
grep -q 'sonolyx-script' err.txt || fail "no pointer to sonolyx-script: $(cat err.txt)"
grep -q 'SONOLYX_HEADLESS' err.txt && fail "suggests SONOLYX_HEADLESS: $(cat err.txt)"
# A display that is named but not there.
expect 1 "${no_display[@]}" DISPLAY=:999 "$bin/sonolyx"
[ "$(cat out.txt)" = "Graphics hardware not detected" ] || fail "standard output: $(cat out.txt)"
grep -q '^sonolyx: cannot open a window on the display DISPLAY=:999' err.txt ||
    fail "standard error: $(cat err.txt)"

[ $failures -eq 0 ] && echo PASS
exit $((failures > 0))
