#!/usr/bin/env bash
# Installs the Debian packages Sonolyx needs to build, test and benchmark.
# Only packages that are missing are installed, so a second run costs seconds.
# Usage: scripts/setup.sh [--bench] [--fuzz]
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libsdl2-dev libsdl2-image-dev
  googletest libgtest-dev libgmock-dev
  console-setup-linux hershey-fonts-data
  xvfb xauth xdotool x11-xserver-utils imagemagick
  python3
)
for option in "$@"; do
  case $option in
    --bench) packages+=(libbenchmark-dev libfftw3-dev sox ffmpeg) ;;
    # clang and its libFuzzer, AddressSanitizer and UBSan runtimes
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get install -y --no-install-recommends "${missing[@]}"; then
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
