#!/usr/bin/env bash
# The real program in a real X window (Xvfb): the window, its scale, the
# pointer and clicks from the X server, and the end on SIGTERM.
# Usage: desktop_test.sh BINARY_DIR SOURCE_DIR
set -u
binary_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
# A sanitizer build reports the system libraries' own leaks; not ours.
export LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Without the X tools (Debian packages xvfb, xdotool, imagemagick) the test
# is skipped (exit 77).
for tool in Xvfb xdotool import /usr/bin/convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (scripts/setup.sh --tests installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# An X server on a free display number, which it picks itself and tells
# once it is ready (so parallel runs never share one).
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1400x1100x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
        if [ -s "$work/display" ]; then
            export DISPLAY=":$(head -1 "$work/display")"
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}
start_xvfb || fail "could not start Xvfb"

cd "$work" || fail "no work folder"
# More names than the Files window's list shows, for the wheel below.
for i in $(seq -w 1 40); do : >"w$i.wav"; done
env -u SONOLYX_HEADLESS -u SONOLYX_NO_MOUSE -u SOUND SDL_AUDIODRIVER=dummy \
    "$binary_dir/sonolyx" >"$work/out.txt" 2>"$work/err.txt" &
program_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid" --name '^Sonolyx$' | head -1)
[ -n "$window" ] || fail "no window titled Sonolyx"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
# The screen has room for the doubled picture.
[ "$geometry" = "1280x960" ] || fail "window is $geometry, not 1280x960"
scale=2

shot() { import -window "$window" "$work/shot.png" || fail "no screenshot"; }
# The colours (#RRGGBB) in a rectangle of screen pixels of the last shot.
colours() {
    /usr/bin/convert "$work/shot.png" -crop "$(($3 * scale))x$(($4 * scale))+$(($1 * scale))+$(($2 * scale))" \
        txt:- | sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p' | sort -u | tr '\n' ' '
}
point() { xdotool mousemove --window "$window" $(($1 * scale)) $(($2 * scale)); }
# Repeats a check on fresh shots for up to about 5 seconds.
wait_for() {
    for _ in $(seq 25); do
        shot
        "$@" && return 0
        sleep 0.2
    done
    return 1
}
CYAN="#00AAAA"
BLACK="#000000"
WHITE="#FFFFFF"

# The cyan on black cross-hatch, and nothing else.
is_desktop() { [ "$(colours "$@")" = "$BLACK $CYAN " ]; }

# A middle press on the Spectrogram window's title bar closes it, which
# uncovers the desktop on the lower half. A press sent while the program
# is still starting may be lost, so it is sent again until it worked.
closed=no
for _ in 1 2 3 4 5; do
    point 320 250
    xdotool click --delay 0 2
    if wait_for is_desktop 200 400 16 16; then
        closed=yes
        break
    fi
done
[ $closed = yes ] || fail "the desktop did not show after closing the Spectrogram window (saw $(colours 200 400 16 16))"

# The arrow follows the pointer: white outline at its tip, black inside,
# where the desktop shows cyan in the same place of the pattern.
tip_is_white() { [ "$(colours 100 400 1 1)" = "$WHITE " ]; }
point 100 400
wait_for tip_is_white || fail "no white arrow tip at (100, 400) (saw $(colours 100 400 1 1))"
[ "$(colours 100 400 10 1)" = "$WHITE " ] || fail "arrow's top edge is not white: $(colours 100 400 10 1)"
[ "$(colours 101 401 3 3)" = "$BLACK " ] || fail "arrow is not black inside: $(colours 101 401 3 3)"
case "$(colours 141 401 3 3)" in *"$CYAN"*) ;; *) fail "desktop pattern has no cyan beside the arrow" ;; esac

# The wheel from the X server over the Files window's list: a notch down
# scrolls it, a notch up puts back the first names.
list_sum() {
    /usr/bin/convert "$work/shot.png" -crop "$((300 * scale))x$((40 * scale))+$((8 * scale))+$((68 * scale))" \
        rgb:- | md5sum
}
point 100 90
sleep 0.3
shot
first_names=$(list_sum)
xdotool click --delay 0 5
list_moved() { [ "$(list_sum)" != "$first_names" ]; }
wait_for list_moved || fail "the wheel did not scroll the Files window's list"
xdotool click --delay 0 4
list_back() { [ "$(list_sum)" = "$first_names" ]; }
wait_for list_back || fail "the wheel did not scroll the list back to its first names"

# F1 opens the Help window over the screen and Esc puts the screen back.
screen_sum() { /usr/bin/convert "$work/shot.png" rgb:- | md5sum; }
shot
before_help=$(screen_sum)
xdotool key --window "$window" F1
help_shown() { [ "$(screen_sum)" != "$before_help" ]; }
wait_for help_shown || fail "F1 showed no Help window"
xdotool key --window "$window" Escape
help_gone() { [ "$(screen_sum)" = "$before_help" ]; }
wait_for help_gone || fail "Esc did not put back the screen the Help window covered"

# Ctrl+S saves the screen in the program's folder.
xdotool key --window "$window" ctrl+s
for _ in $(seq 25); do
    [ -s "$work/sonolyx-0001.png" ] && break
    sleep 0.2
done
[ -s "$work/sonolyx-0001.png" ] || fail "Ctrl+S saved no sonolyx-0001.png"

kill -TERM "$program_pid"
for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "program still running 10 s after SIGTERM"
wait "$program_pid"
status=$?
program_pid=""
[ $status -eq 0 ] || fail "program ended with status $status after SIGTERM"
echo "PASS"
