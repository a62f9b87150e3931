#!/usr/bin/env bash
# Checks for the Debian packages Sonolyx needs and installs only those that
# are missing: nothing already installed is upgraded unless a missing
# package strictly requires it, and nothing recommended comes along. With
# everything present it needs no root and changes nothing.
#
# Usage: scripts/setup.sh [--tests] [--bench] [--fuzz] [--no-install]
#   (no switch)   what building and running the program needs
#   --tests       also GoogleTest, Python and clang-format for the tests and
#                 the format check, and the X tools
#                 of the desktop tests (Xvfb, xdotool, ImageMagick, ...),
#                 whose tests are skipped when those are absent
#   --bench       also Google Benchmark, FFTW, SoX, ffmpeg, numpy and scipy for the
#                 benchmarks
#   --fuzz        also clang with its libFuzzer, ASan and UBSan runtimes
#   --no-install  never install: report what is missing and fail when a
#                 needed package is (SONOLYX_NO_INSTALL=1 does the same)
# When stdin is a terminal apt-get shows what it will install and asks first.
set -euo pipefail

# Building and running: compiler, CMake, SDL2 and the two font packages
# whose fonts are compiled in.
needed=(
  g++ cmake make pkg-config
  libsdl2-dev libsdl2-image-dev
  console-setup-linux hershey-fonts-data
)
# Wanted but not needed: the tests that use them are skipped without them.
wanted=()

no_install=${SONOLYX_NO_INSTALL:-0}
for arg in "$@"; do
  case "$arg" in
    --tests)
      needed+=(googletest libgtest-dev libgmock-dev python3 clang-format)
      wanted+=(xvfb xauth xdotool x11-xserver-utils imagemagick)
      ;;
    --bench)
      needed+=(libbenchmark-dev libfftw3-dev sox ffmpeg xvfb xdotool python3-numpy python3-scipy)
      ;;
    --fuzz) needed+=(clang libclang-rt-14-dev) ;;
    --no-install) no_install=1 ;;
    *) echo "setup.sh: unknown switch $arg (see the top of scripts/setup.sh)" >&2; exit 2 ;;
  esac
done

if ! command -v dpkg-query >/dev/null; then
  echo "setup.sh: not a Debian system (no dpkg-query); nothing checked or installed." >&2
  echo "setup.sh: Sonolyx needs the equivalents of: ${needed[*]} ${wanted[*]}" >&2
  exit 0
fi

missing_of() {
  local p status
  for p in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || echo "$p"
  done
}
mapfile -t missing_needed < <(missing_of "${needed[@]}")
mapfile -t missing_wanted < <(missing_of ${wanted[@]+"${wanted[@]}"})
[ ${#missing_needed[@]} -eq 0 ] && [ ${#missing_wanted[@]} -eq 0 ] && exit 0

if [ "$no_install" = 1 ]; then
  if [ ${#missing_wanted[@]} -gt 0 ]; then
    echo "setup.sh: not installed, so the tests that use them are skipped: ${missing_wanted[*]}"
  fi
  if [ ${#missing_needed[@]} -gt 0 ]; then
    echo "setup.sh: these Debian packages are needed and missing: ${missing_needed[*]}" >&2
    echo "setup.sh: install them with: sudo apt-get install --no-install-recommends ${missing_needed[*]}" >&2
    exit 1
  fi
  exit 0
fi

missing=(${missing_needed[@]+"${missing_needed[@]}"} ${missing_wanted[@]+"${missing_wanted[@]}"})
echo "setup.sh: installing the missing Debian packages: ${missing[*]}"
echo "setup.sh: (SONOLYX_NO_INSTALL=1 or --no-install never installs)"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup.sh: not root and no sudo: run as root: apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
# A fresh machine has no package lists yet: fetch them first when apt does
# not know a package.
for p in "${missing[@]}"; do
  if ! apt-cache show "$p" >/dev/null 2>&1; then
    $sudo apt-get update
    break
  fi
done
# --no-upgrade: a listed package that is already installed stays as it is;
# dependencies are upgraded only when a new package needs a newer version.
options=(--no-install-recommends --no-upgrade)
if [ -t 0 ]; then
  $sudo apt-get install "${options[@]}" "${missing[@]}"
else
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "${options[@]}" "${missing[@]}"
fi
