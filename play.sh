#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and runs it.
# With no display the game runs on SDL's offscreen driver.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
kx_install_missing

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKX_TESTS=OFF
cmake --build "$build" --target krullex4

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
fi
exec "$build/krullex4" "$@"
