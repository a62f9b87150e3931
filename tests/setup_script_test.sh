#!/usr/bin/env bash
# scripts/setup.sh against stand-ins for dpkg-query, apt-cache, apt-get, id
# and sudo: it installs exactly the missing packages, asks nothing of apt
# when nothing is missing, and never installs when told not to.
# Usage: setup_script_test.sh BINARY_DIR SOURCE_DIR
set -u
source_dir=$(cd "$2" && pwd)
setup="$source_dir/scripts/setup.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The stand-ins: dpkg-query reports every package installed except those
# listed in $work/missing; apt-get and sudo log their arguments.
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'SH'
#!/usr/bin/env bash
package=${!#}
grep -qx "$package" "$STANDIN/missing" && exit 1
printf 'install ok installed'
SH
cat >"$work/bin/apt-cache" <<'SH'
#!/usr/bin/env bash
exit 0
SH
cat >"$work/bin/apt-get" <<'SH'
#!/usr/bin/env bash
echo "apt-get $*" >>"$STANDIN/log"
SH
cat >"$work/bin/sudo" <<'SH'
#!/usr/bin/env bash
echo "sudo" >>"$STANDIN/log"
exec "$@"
SH
cat >"$work/bin/id" <<'SH'
#!/usr/bin/env bash
echo "${STANDIN_UID:-1000}"
SH
chmod +x "$work/bin"/*
export STANDIN="$work"
unset SONOLYX_NO_INSTALL

# run_setup MISSING... -- ARGS...: the missing packages, then the switches.
run_setup() {
    : >"$work/missing"
    : >"$work/log"
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        echo "$1" >>"$work/missing"
        shift
    done
    shift
    PATH="$work/bin:$PATH" bash "$setup" "$@" </dev/null >"$work/out" 2>"$work/err"
}

# Everything present: nothing said, nothing run, no root needed.
run_setup -- --tests --bench
status=$?
[ $status -eq 0 ] || fail "all present: status $status"
[ -s "$work/log" ] && fail "all present, yet: $(cat "$work/log")"
[ -s "$work/out" ] && fail "all present, yet it said: $(cat "$work/out")"

# Missing packages are installed through sudo, only they, without
# recommends or upgrades of what is installed.
run_setup libsdl2-dev xdotool -- --tests
status=$?
[ $status -eq 0 ] || fail "install: status $status ($(cat "$work/err"))"
[ "$(cat "$work/log")" = "sudo
apt-get install -y --no-install-recommends --no-upgrade libsdl2-dev xdotool" ] ||
    fail "install ran: $(cat "$work/log")"
grep -q 'libsdl2-dev xdotool' "$work/out" || fail "it did not say what it installs: $(cat "$work/out")"

# As root, no sudo.
STANDIN_UID=0 run_setup cmake --
[ "$(cat "$work/log")" = "apt-get install -y --no-install-recommends --no-upgrade cmake" ] ||
    fail "as root ran: $(cat "$work/log")"

# Without --tests, the test packages are not asked for.
run_setup googletest xvfb --
[ -s "$work/log" ] && fail "installed test packages for a plain build: $(cat "$work/log")"

# Never install: a missing needed package fails with its name; a missing
# test tool is only reported.
for never in --no-install SONOLYX_NO_INSTALL; do
    if [ $never = --no-install ]; then
        run_setup libsdl2-dev -- --no-install
    else
        SONOLYX_NO_INSTALL=1 run_setup libsdl2-dev --
    fi
    status=$?
    [ $status -eq 1 ] || fail "$never with a needed package missing: status $status"
    [ -s "$work/log" ] && fail "$never installed: $(cat "$work/log")"
    grep -q 'libsdl2-dev' "$work/err" || fail "$never did not name the package: $(cat "$work/err")"
done
run_setup xvfb imagemagick -- --tests --no-install
status=$?
[ $status -eq 0 ] || fail "--no-install with only test tools missing: status $status"
[ -s "$work/log" ] && fail "--no-install installed: $(cat "$work/log")"
grep -q 'skipped: xvfb imagemagick' "$work/out" || fail "test tools not reported: $(cat "$work/out")"

[ $failures -eq 0 ] && echo PASS
exit $((failures > 0))
