#!/usr/bin/env bash
# cmake --install into a temporary prefix: every file where it belongs, and
# the installed program run headless from an unrelated folder, finding its
# palette in the installed data folder unless the current folder has one.
# Usage: install_test.sh BINARY_DIR SOURCE_DIR
set -u
bin="$(cd "$1" && pwd)"
source_dir=$(cd "$2" && pwd)
export LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset SONOLYX_DATA_DIR SOUND
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

prefix="$work/prefix"
cmake --install "$bin" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

for f in bin/sonolyx bin/sonolyx-script; do
    [ -x "$prefix/$f" ] || fail "$f is not installed as a program"
done
for f in share/sonolyx/sonolyx.xpl share/sonolyx/filter1.mul share/applications/sonolyx.desktop \
    share/icons/hicolor/scalable/apps/sonolyx.svg share/icons/hicolor/48x48/apps/sonolyx.png \
    share/icons/hicolor/256x256/apps/sonolyx.png \
    share/man/man1/sonolyx.1 share/man/man1/sonolyx-script.1 \
    share/man/man1/sonolyx-play.1 share/man/man1/sonolyx-record.1 \
    share/doc/sonolyx/examples/x.wav share/doc/sonolyx/examples/x16.wav \
    share/doc/sonolyx/examples/filter1.mul; do
    [ -s "$prefix/$f" ] || fail "$f is not installed"
done
cmp -s "$prefix/share/sonolyx/sonolyx.xpl" "$bin/samples/sonolyx.xpl" ||
    fail "the installed palette is not the one make-samples writes"
# The helpers go beside each other, off the PATH.
for helper in play record; do
    [ -x "$prefix/libexec/sonolyx/$helper" ] || fail "$helper is not in libexec/sonolyx"
done

# The desktop entry: a sound application that opens WAV files.
desktop="$prefix/share/applications/sonolyx.desktop"
for line in '[Desktop Entry]' 'Type=Application' 'Name=Sonolyx' 'Exec=sonolyx %f' 'Icon=sonolyx' \
    'Categories=AudioVideo;Audio;' 'MimeType=audio/x-wav;audio/wav;' 'Terminal=false'; do
    grep -qxF "$line" "$desktop" || fail "the desktop entry has no line $line"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate: see above"
fi
# PNG icons are square at their folder's size.
for size in 16 48 256; do
    got=$(od -An -tu1 -j16 -N8 "$prefix/share/icons/hicolor/${size}x${size}/apps/sonolyx.png" |
        awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
    [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done
# The manual pages format without complaint.
if command -v man >/dev/null; then
    for page in "$prefix"/share/man/man1/*.1; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
    done
fi

# The pages name the folders of this installation, not the default prefix's.
grep -q "$prefix/libexec/sonolyx/record" "$prefix/share/man/man1/sonolyx-record.1" ||
    fail "sonolyx-record(1) does not name $prefix/libexec/sonolyx/record"
grep -q "$prefix/share/sonolyx/" "$prefix/share/man/man1/sonolyx.1" ||
    fail "sonolyx(1) does not name $prefix/share/sonolyx/"
grep -l '/usr/local/' "$prefix"/share/man/man1/*.1 && fail "a page names /usr/local"

"$prefix/bin/sonolyx" --version | grep -q 'Version 1.0c' || fail "installed sonolyx --version"

# The installed runner from a folder of the user's: the example file read at
# start-up, and the screen taken with the installed palette, made
# recognisable here (all red, green rising).
run="$work/run"
mkdir -p "$run"
cp "$prefix/share/doc/sonolyx/examples/x.wav" "$run/"
python3 -c "import sys; sys.stdout.buffer.write(bytes([255] * 256 + list(range(256)) + [0] * 256))" \
    >"$prefix/share/sonolyx/sonolyx.xpl"
# Colours 16 and 255 of a shot's palette, as "r,g,b r,g,b".
ramp_ends() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
pos = 8
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"PLTE":
        body = data[pos + 8:pos + 8 + length]
        print(" ".join(",".join(str(v) for v in body[3 * c:3 * c + 3]) for c in (16, 255)))
        break
    pos += 12 + length
PY
}
(cd "$run" && printf 'shot installed.png\n' | timeout 60 "$prefix/bin/sonolyx-script" - x.wav \
    >out.txt 2>err.txt) || fail "installed runner: $(cat "$run/err.txt")"
grep -qx 'The file x.wav is valid' "$run/out.txt" || fail "x.wav was not read: $(cat "$run/out.txt")"
grep -q 'Palette file' "$run/out.txt" && fail "the palette was not found: $(cat "$run/out.txt")"
[ "$(ramp_ends "$run/installed.png")" = "255,0,0 255,255,0" ] ||
    fail "not the installed palette: $(ramp_ends "$run/installed.png")"

# The current folder's palette comes first (all blue).
python3 -c "import sys; sys.stdout.buffer.write(bytes([0] * 512 + [255] * 256))" >"$run/sonolyx.xpl"
(cd "$run" && printf 'shot own.png\n' | timeout 60 "$prefix/bin/sonolyx-script" - \
    >out.txt 2>err.txt) || fail "installed runner: $(cat "$run/err.txt")"
[ "$(ramp_ends "$run/own.png")" = "0,0,255 0,0,255" ] ||
    fail "not the current folder's palette: $(ramp_ends "$run/own.png")"

[ $failures -eq 0 ] && echo PASS
exit $((failures > 0))
