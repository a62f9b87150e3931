#!/usr/bin/env bash
# The whole program against what a file system can hold besides plain
# files: named pipes, folders, devices, files and folders we may not use, a
# full file system, symbolic links, and a filter run killed in the middle.
# Each case checks the message and that no file was lost, changed or left
# behind. Cases the machine can't set up are skipped with a line saying so.
# Usage: file_system_test.sh BINARY_DIR SOURCE_DIR
set -u
bin="$(cd "$1" && pwd)"
runner="$bin/sonolyx-script"
work=$(cd "$(mktemp -d)" && pwd -P)
mounted=""
cleanup() {
    [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
    chmod -R u+rwx "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
skip() { echo "SKIP: $*"; }

# Permissions mean nothing to root: there the sessions run as nobody.
as_user=()
if [ "$(id -u)" = 0 ]; then
    if setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        chmod 1777 "$work"
    else
        as_user=(none)
    fi
fi
permissions_hold() { [ "${as_user[0]:-}" != none ]; }

# A fresh folder with the sample files.
new_case() {
    dir="$work/$1"
    mkdir -p "$dir"
    (cd "$dir" && "$bin/make-samples") || fail "$1: no sample files"
}
# Hands the folder to whoever runs the sessions.
own() {
    if [ ${#as_user[@]} -gt 0 ] && [ "${as_user[0]}" != none ]; then chown -hR 65534:65534 "$dir"; fi
}

# Every name in the folder with its type, size, mode and contents' sum.
listing() {
    (cd "$1" && find . -mindepth 1 -printf '%p %y %s %m ' -exec sh -c \
        '[ -f "$1" ] && [ -r "$1" ] && md5sum <"$1" || echo -' sh {} \; | sort)
}

# session SCRIPT: runs the program on the script in $dir; its Messages
# transcript lands in $said. A session that hangs is killed by timeout.
session() {
    printf '%s' "$1" >"$dir/../script.txt"
    said=$(cd "$dir" && timeout 30 $(run_as_user_prefix) "$runner" ../script.txt 2>"$dir/../err.txt")
    status=$?
    [ $status = 124 ] && fail "$what: the program hung"
    [ $status = 0 ] || [ $status = 124 ] || fail "$what: status $status ($(cat "$dir/../err.txt"))"
}
run_as_user_prefix() {
    if [ ${#as_user[@]} -gt 0 ] && [ "${as_user[0]}" != none ]; then echo "${as_user[@]}"; fi
}
expect_said() {
    case "$said" in
    *"$1"*) ;;
    *) fail "$what: no '$1' in: $(printf '%s' "$said" | tail -4)" ;;
    esac
}
expect_unchanged() {
    local now
    now=$(listing "$dir")
    [ "$now" = "$before" ] || fail "$what: the folder changed:"$'\n'"$(diff <(echo "$before") <(echo "$now"))"
}

# Screen places: the Files window's Read button and File name field, the
# Options menu's Filter signal entry, and the Filter window's fields. Each
# piece starts on a line of its own: $(...) drops the last newline.
READ=$'\nclick 23 43\n'
FILTER_WINDOW=$'\nmove 160 150\ndown right\nup right\nclick 200 201\n'
field() { printf 'click 200 %d\ntype %s\nkey Enter\n' "$1" "$2"; }
FILTER_FILE=43 OUTPUT=58 SEGMENTS=88
APPLY=$'\nclick 27 103\n'
# Reads x.wav, opens the Filter window and sets its fields: filter file,
# output, then optionally Segments.
filter_script() {
    printf '%s%s' "$READ" "$FILTER_WINDOW"
    field $FILTER_FILE "$1"
    field $OUTPUT "$2"
    [ -n "${3:-}" ] && field $SEGMENTS "$3"
    return 0
}

# ---- Pipes, folders and devices are refused at once ----

what="palette pipe"
new_case palette_pipe
rm "$dir/sonolyx.xpl" && mkfifo "$dir/sonolyx.xpl"
own
before=$(listing "$dir")
session $'shot ../palette.png\nquit\n'
expect_said "Palette file sonolyx.xpl is not a regular file"
[ -s "$work/palette.png" ] || fail "$what: the first screen was never shown"
expect_unchanged

what="filter file pipe"
new_case filter_pipe
mkfifo "$dir/pipe.mul"
own
before=$(listing "$dir")
session "$(filter_script pipe.mul out.wav)${APPLY}quit"$'\n'
expect_said "File pipe.mul is not a regular file"
expect_unchanged

what="input pipe"
new_case input_pipe
mkfifo "$dir/pipe.wav"
own
before=$(listing "$dir")
# x.wav was read; the Filter window takes its input from the File name field.
# The Options menu's Read signal entry brings the Files window back: the
# windows that a read opens cover its File name field.
session "${READ}$(printf 'move 160 150\ndown right\nup right\nclick 200 169\nclick 121 26\ntype pipe.wav\nkey Enter\n')${FILTER_WINDOW}${APPLY}quit"$'\n'
expect_said "File pipe.wav is not a regular file"
expect_unchanged

what="output folder, pipe and device"
new_case output_special
mkdir "$dir/sub"
mkfifo "$dir/pipe.out"
ln -s /dev/null "$dir/null.wav"
own
before=$(listing "$dir")
session "$(filter_script filter1.mul sub)${APPLY}$(field $OUTPUT pipe.out)${APPLY}$(field $OUTPUT null.wav)${APPLY}quit"$'\n'
expect_said "Impossible to open file sub"
expect_said "File pipe.out is not a regular file"
expect_said "File null.wav is not a regular file"
expect_unchanged

what="output is the filter file"
new_case output_filter_file
ln -s filter1.mul "$dir/coefficients.wav"
own
before=$(listing "$dir")
session "$(filter_script filter1.mul coefficients.wav)${APPLY}quit"$'\n'
expect_said "The filter file and the output file must be different"
expect_unchanged

# ---- Files and folders we may not use ----

if permissions_hold; then
    what="unreadable filter file"
    new_case unreadable
    cp "$dir/filter1.mul" "$dir/secret.mul" && chmod 000 "$dir/secret.mul"
    own
before=$(listing "$dir")
    session "$(filter_script secret.mul out.wav)${APPLY}quit"$'\n'
    expect_said "File secret.mul not found"
    expect_unchanged

    what="read-only folder and file"
    new_case read_only
    mkdir "$dir/ro"
    printf 'old' >"$dir/locked.wav"
    own
    chmod 555 "$dir/ro"
    chmod 444 "$dir/locked.wav"
    own
before=$(listing "$dir")
    session "$(filter_script filter1.mul ro/out.wav)${APPLY}$(field $OUTPUT locked.wav)${APPLY}quit"$'\n'
    expect_said "Impossible to open file ro/out.wav"
    expect_said "Impossible to open file locked.wav"
    expect_unchanged

    what="a folder we may write in but not list"
    new_case write_only
    mkdir "$dir/drop"
    own
    chmod 333 "$dir/drop"
    session "$(filter_script filter1.mul drop/out.wav)${APPLY}quit"$'\n'
    expect_said "Filtered sample saved as drop/out.wav"
    chmod 755 "$dir/drop"
    [ "$(ls "$dir/drop")" = out.wav ] || fail "$what: drop holds: $(ls "$dir/drop")"
else
    skip "unreadable file and read-only folder: running as root and can't drop to nobody"
fi

# ---- A full file system ----

# A small tmpfs, mounted directly as root or in a user namespace.
what="full file system"
new_case full
mkdir "$dir/full"
full_script="$(filter_script filter1.mul full/out.wav)${APPLY}quit"$'\n'
printf '%s' "$full_script" >"$work/script.txt"
fill_and_run='mount -t tmpfs -o size=256k none full || exit 97
printf old >full/out.wav
head -c 240000 /dev/zero >full/filler
timeout 30 "$1" ../script.txt >../full_said.txt 2>&1
echo "$?" >../full_status.txt
find full -type f -printf "%p %s\n" | sort >../full_after.txt
umount full'
mount_status=1
if [ "$(id -u)" = 0 ]; then
    (cd "$dir" && unshare -m sh -c "$fill_and_run" sh "$runner")
    mount_status=$?
elif unshare -rm true 2>/dev/null; then
    (cd "$dir" && unshare -rm sh -c "$fill_and_run" sh "$runner")
    mount_status=$?
fi
if [ $mount_status = 0 ]; then
    said=$(cat "$work/full_said.txt")
    expect_said "Not enough disk space for file full/out.wav"
    [ "$(cat "$work/full_status.txt")" = 0 ] || fail "$what: status $(cat "$work/full_status.txt")"
    [ "$(cat "$work/full_after.txt")" = "$(printf 'full/filler 240000\nfull/out.wav 3')" ] ||
        fail "$what: the small file system holds: $(cat "$work/full_after.txt")"
else
    skip "full file system: can't mount a small file system here"
fi

# A write that fails part way (here at a file size limit, where a full disk
# would fail it) leaves the old output and no partial file.
what="a write that fails part way"
new_case failed_write
printf 'old' >"$dir/out.wav"
own
before=$(listing "$dir")
printf '%s' "$(filter_script filter1.mul out.wav)${APPLY}quit"$'\n' >"$work/script.txt"
said=$(cd "$dir" && trap '' XFSZ && ulimit -f 20 && timeout 30 $(run_as_user_prefix) "$runner" ../script.txt 2>&1)
expect_said "Impossible to write file out.wav"
expect_unchanged

# The same limit where nobody ignored SIGXFSZ for us: the program must not
# be killed by it, and ends the run in the same message.
what="a file size limit"
new_case size_limit
printf 'old' >"$dir/out.wav"
own
before=$(listing "$dir")
printf '%s' "$(filter_script filter1.mul out.wav)${APPLY}quit"$'\n' >"$work/script.txt"
said=$(cd "$dir" && trap - XFSZ && ulimit -f 20 && timeout 30 $(run_as_user_prefix) "$runner" ../script.txt 2>&1)
status=$?
[ $status = 0 ] || fail "$what: status $status"
expect_said "Impossible to write file out.wav"
expect_unchanged

# ---- Symbolic links ----

what="symbolic links"
new_case links
printf 'old' >"$dir/target.wav"
chmod 600 "$dir/target.wav"
ln -s target.wav "$dir/link.wav"
ln -s made.wav "$dir/dangling.wav"
own
session "$(filter_script filter1.mul link.wav)${APPLY}$(field $OUTPUT dangling.wav)${APPLY}quit"$'\n'
expect_said "Filtered sample saved as link.wav"
expect_said "Filtered sample saved as dangling.wav"
[ -L "$dir/link.wav" ] && [ -L "$dir/dangling.wav" ] || fail "$what: a link was replaced"
[ "$(head -c 4 "$dir/target.wav")" = RIFF ] || fail "$what: target.wav was not written"
[ "$(head -c 4 "$dir/made.wav")" = RIFF ] || fail "$what: made.wav was not made"
[ "$(stat -c %a "$dir/target.wav")" = 600 ] || fail "$what: target.wav is now $(stat -c %a "$dir/target.wav")"
cmp -s "$dir/target.wav" "$dir/made.wav" || fail "$what: the two runs differ"
leftover=$(cd "$dir" && ls | grep -v -x -e filter1.mul -e sonolyx.xpl -e x.wav -e x16.wav \
    -e target.wav -e link.wav -e dangling.wav -e made.wav)
[ -z "$leftover" ] || fail "$what: left behind: $leftover"

# In a sticky folder anyone may write in (as /tmp), a link is followed only
# when it is the user's own or the folder owner's: another user's link there
# could lead to any file the user may write.
if [ "$(id -u)" = 0 ] && permissions_hold; then
    what="another user's link in a shared folder"
    new_case shared_links
    mkdir "$dir/victim"
    printf 'old' >"$dir/victim/target.wav"
    own
    mkdir "$dir/shared" && chown 0:0 "$dir/shared" && chmod 1777 "$dir/shared"
    ln -s ../victim/target.wav "$dir/shared/planted.wav" && chown -h 65533:65533 "$dir/shared/planted.wav"
    ln -s ../victim/mine.wav "$dir/shared/mine.wav" && chown -h 65534:65534 "$dir/shared/mine.wav"
    ln -s ../victim/owners.wav "$dir/shared/owners.wav"
    session "$(filter_script filter1.mul shared/planted.wav)${APPLY}$(field $OUTPUT shared/mine.wav)${APPLY}$(field $OUTPUT shared/owners.wav)${APPLY}quit"$'\n'
    expect_said "File shared/planted.wav is another user's link in a shared folder: not followed"
    expect_said "Filtered sample saved as shared/mine.wav"
    expect_said "Filtered sample saved as shared/owners.wav"
    [ "$(cat "$dir/victim/target.wav")" = old ] || fail "$what: the planted link's target was written"
    [ "$(head -c 4 "$dir/victim/mine.wav")" = RIFF ] || fail "$what: the user's own link was not followed"
    [ "$(head -c 4 "$dir/victim/owners.wav")" = RIFF ] || fail "$what: the folder owner's link was not followed"
    [ -L "$dir/shared/planted.wav" ] || fail "$what: the planted link was replaced"
    [ "$(ls -A "$dir/shared" | tr '\n' ' ')" = "mine.wav owners.wav planted.wav " ] ||
        fail "$what: the shared folder holds: $(ls -A "$dir/shared")"
else
    skip "another user's link in a shared folder: needs root to plant it"
fi

# ---- Stopping and killing a long run ----

# Segments of four billion from a file of 35280 samples: a 4 GB file of
# ring-out. Esc, typed while Apply is held, is waiting when the run starts.
what="Esc stops a run"
new_case esc
printf 'old' >"$dir/out.wav"
own
before=$(listing "$dir")
session "$(filter_script filter1.mul out.wav 4000000000)"$'\nmove 27 103\ndown left\nkey Esc\nup left\nquit\n'
if [[ "$said" == *"Not enough disk space"* ]]; then
    skip "Esc stops a run: no room for the 4 GB it would write"
else
    expect_said "Filtering stopped, out.wav not written"
    expect_unchanged
fi

# A run killed in the middle leaves no partial file: the file being written
# has no name until it is complete.
what="a killed run"
new_case killed
printf 'old' >"$dir/out.wav"
own
before=$(listing "$dir")
printf '%s' "$(filter_script filter1.mul out.wav 4000000000)${APPLY}quit"$'\n' >"$work/script.txt"
(cd "$dir" && exec $(run_as_user_prefix) "$runner" ../script.txt >../killed_said.txt 2>&1) &
pid=$!
writing=""
for _ in $(seq 1 300); do
    # An unnamed file shows among the open files as "<folder>/#<inode> (deleted)".
    writing=$(ls -l "/proc/$pid/fd" 2>/dev/null | grep -F "$dir/" | grep -F '(deleted)')
    [ -n "$writing" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
if [ -n "$writing" ]; then
    expect_unchanged
elif grep -q "Not enough disk space" "$work/killed_said.txt"; then
    skip "a killed run: no room for the 4 GB it would write"
else
    fail "$what: the run was never seen writing: $(tail -2 "$work/killed_said.txt")"
fi

# An input cut to 1000 bytes while it is filtered: the run says so and the
# old output stays. The input is a sparse file of 500 million samples, so
# the run lasts long enough to be caught writing.
what="an input cut during the run"
new_case shrinking
printf 'old' >"$dir/out.wav"
samples=500000000
# A number as 4 little-endian bytes.
le32() {
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) \
        $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"
}
{
    printf 'RIFF'
    le32 $((36 + 2 * samples))
    printf 'WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0data'
    le32 $((2 * samples))
} >"$dir/x.wav"
truncate -s $((44 + 2 * samples)) "$dir/x.wav"
own
printf '%s' "$(filter_script filter1.mul out.wav)${APPLY}quit"$'\n' >"$work/script.txt"
(cd "$dir" && exec $(run_as_user_prefix) "$runner" ../script.txt >../shrinking_said.txt 2>&1) &
pid=$!
writing=""
for _ in $(seq 1 300); do
    writing=$(ls -l "/proc/$pid/fd" 2>/dev/null | grep -F "$dir/" | grep -F '(deleted)')
    [ -n "$writing" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
[ -n "$writing" ] && truncate -s 1000 "$dir/x.wav"
wait "$pid"
said=$(cat "$work/shrinking_said.txt")
if [ -n "$writing" ]; then
    expect_said "File x.wav changed while it was filtered: out.wav not written"
    [ "$(cat "$dir/out.wav")" = old ] || fail "$what: out.wav was replaced"
elif [[ "$said" == *"Not enough disk space"* ]]; then
    skip "an input cut during the run: no room for the 1 GB it would write"
else
    fail "$what: the run was never seen writing: $(printf '%s' "$said" | tail -2)"
fi

# Where unnamed files can't be linked in (no /proc), the run writes a named
# file beside the output and renames it; nothing else is left either.
what="no /proc"
new_case no_proc
printf 'old' >"$dir/out.wav"
own
printf '%s' "$(filter_script filter1.mul out.wav)${APPLY}quit"$'\n' >"$work/script.txt"
# (A sanitizer build needs /proc itself: there the program can't start.)
if [ "$(id -u)" = 0 ] && unshare -m sh -c 'mount -t tmpfs none /proc && "$1" --bad-option 2>/dev/null
        [ $? = 2 ]' sh "$runner" 2>/dev/null; then
    said=$(cd "$dir" && unshare -m sh -c 'mount -t tmpfs none /proc && timeout 30 "$1" ../script.txt' \
        sh "$runner" 2>&1)
    expect_said "Filtered sample saved as out.wav"
    [ "$(head -c 4 "$dir/out.wav")" = RIFF ] || fail "$what: out.wav was not written"
    leftover=$(cd "$dir" && ls | grep -v -x -e filter1.mul -e sonolyx.xpl -e x.wav -e x16.wav -e out.wav)
    [ -z "$leftover" ] || fail "$what: left behind: $leftover"
    # Killed by a signal it can catch, the run removes that file; until then
    # the file is a dot file that says whose it is.
    for signal_name in TERM HUP INT; do
        what="no /proc, ended by SIG$signal_name"
        new_case "no_proc_$signal_name"
        printf 'old' >"$dir/out.wav"
        own
        before=$(listing "$dir")
        printf '%s' "$(filter_script filter1.mul out.wav 4000000000)${APPLY}quit"$'\n' >"$work/script.txt"
        (cd "$dir" && exec unshare -m sh -c 'mount -t tmpfs none /proc && exec "$@"' sh \
            $(run_as_user_prefix) "$runner" ../script.txt >../no_proc_said.txt 2>&1) &
        pid=$!
        writing=""
        for _ in $(seq 1 300); do
            writing=$(cd "$dir" && ls -A | grep -x '\.out\.wav\.sonolyx-......')
            [ -n "$writing" ] && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -"$signal_name" "$pid" 2>/dev/null
        for _ in $(seq 1 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        if [ -n "$writing" ]; then
            expect_unchanged
        elif grep -q "Not enough disk space" "$work/no_proc_said.txt"; then
            skip "$what: no room for the 4 GB it would write"
        else
            fail "$what: no .out.wav.sonolyx-XXXXXX seen: $(ls -A "$dir" | tr '\n' ' ') $(tail -2 "$work/no_proc_said.txt")"
        fi
    done
else
    skip "no /proc: can't hide /proc here"
fi

[ $failures -eq 0 ] && echo PASS
exit $((failures > 0))
