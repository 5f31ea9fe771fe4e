#!/usr/bin/env bash
# Builds the physics comparison in Release (with the peer engine, Chipmunk2D 7, installed for
# the benchmark only) and runs it. Extra arguments go to the benchmark, e.g. --repeat 5.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
kx_install_missing libchipmunk-dev

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKX_BENCH=ON -DKX_TESTS=OFF
cmake --build "$build" -j "${KX_BUILD_JOBS:-3}" --target bench_physics_compare
"$build/bench_physics_compare" "$@"
