#!/usr/bin/env bash
# Installs what the build needs (Debian 12 packages), then configures and builds into $1
# (default build/) with the CMake options that follow. KELVARAN_TARGET set to a target
# builds only that one (and what it needs), e.g. the program without the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev libxcb1-dev libxcb-shm0-dev librsvg2-bin libcanberra-dev libcanberra0 libcanberra-pulse
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  fonts-liberation2 fonts-dejavu-core fonts-noto-core
  python3 python3-fonttools libharfbuzz-bin hunspell hunspell-ne wamerican
  desktop-file-utils appstream file dpkg-dev lintian
  xvfb xauth openbox xdotool x11-utils x11-xkb-utils imagemagick python3-pil xclip
  ibus ibus-m17n dbus-daemon
  clang-14 libclang-rt-14-dev
  python3-freetype python3-numpy
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" ${KELVARAN_TARGET:+--target "$KELVARAN_TARGET"}
