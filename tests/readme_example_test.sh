#!/usr/bin/env bash
# The session runner examples of README.md, run as a reader would run them
# in a folder of the sample files: the example must read x.wav and write
# its pictures; the loop must write a report and a picture of each file.
# Usage: readme_example_test.sh BINARY_DIR SOURCE_DIR
set -u
bin="$(cd "$1" && pwd)"
source_dir=$(cd "$2" && pwd)
export LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset SONOLYX_DATA_DIR
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# block MARK: the first fenced block after the line "<!-- MARK -->".
block() {
    awk -v mark="<!-- $1 -->" '$0 == mark { found = 1; next }
        found && /^```/ { if (inside) exit; inside = 1; next }
        inside { print }' "$source_dir/README.md"
}
block "runner example" >"$work/example.txt"
[ -s "$work/example.txt" ] || fail "README.md has no runner example"
cp "$bin"/samples/* "$work/"
cd "$work" || fail "no work folder"
timeout 60 "$bin/sonolyx-script" example.txt >out.txt 2>err.txt || fail "the example failed: $(cat err.txt)"
grep -qx 'The file x.wav is valid' out.txt || fail "the example did not read x.wav: $(cat out.txt)"
shots=$(sed -n 's/^ *shot  *\([^ #]*\).*/\1/p' example.txt)
[ -n "$shots" ] || fail "the example takes no picture"
for shot in $shots; do
    size=$(od -An -tu1 -j16 -N8 "$shot" 2>/dev/null | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
    [ "$size" = "640x480" ] || fail "$shot is '$size', not a 640x480 picture"
done
# The loop over many files, with its view script, the runner on the PATH.
mkdir loop
cp x.wav x16.wav loop/
block "runner view" >loop/view.txt
block "runner loop" >loop/loop.sh
[ -s loop/view.txt ] && [ -s loop/loop.sh ] || fail "README.md has no runner loop"
(cd loop && PATH="$bin:$PATH" timeout 60 bash -e loop.sh) >loop.out 2>&1 || fail "the loop failed: $(cat loop.out)"
for name in x x16; do
    grep -qx "The file $name.wav is valid" "loop/$name.txt" || fail "the loop did not read $name.wav"
    size=$(od -An -tu1 -j16 -N8 "loop/$name.png" 2>/dev/null | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
    [ "$size" = "640x480" ] || fail "loop/$name.png is '$size', not a 640x480 picture"
done
echo PASS
