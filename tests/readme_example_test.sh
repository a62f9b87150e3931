#!/usr/bin/env bash
# The session runner example of README.md, run as a reader would run it: in
# a folder of the sample files, it must read x.wav and write its pictures.
# The example is the first fenced block after the line
# "<!-- runner example -->".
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

awk '/<!-- runner example -->/ { found = 1; next }
     found && /^```/ { if (inside) exit; inside = 1; next }
     inside { print }' "$source_dir/README.md" >"$work/example.txt"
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
echo PASS
