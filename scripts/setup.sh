#!/usr/bin/env bash
# Installs whatever Debian packages the build, the tests and the game need and are missing.
# Sourced by play.sh and test.sh; safe to run again and again.
set -euo pipefail

kx_packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev libtinyxml2-dev libminizip-dev zlib1g-dev uthash-dev
  libpng-dev libjpeg-dev libtiff-dev libwebp-dev
  libsdl2-dev libx11-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libopenal-dev libsndfile1-dev
  libfreetype-dev libfontconfig-dev libharfbuzz-dev libfribidi-dev libcairo2-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk xvfb
  clang libclang-rt-14-dev clang-format
)

kx_install_missing() {
  local missing=()
  local p
  for p in "${kx_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
