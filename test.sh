#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test, the loader fuzz targets' regression runs
# among them (built from the same objects: fuzz/CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
kx_install_missing

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON -DKX_TESTS=ON -DKX_WERROR=ON
cmake --build "$build"

jobs=$(nproc)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Software GL draws on the test's own thread: tests already run side by side, so rasteriser
# threads in every process would only contend for the same cores. (The sanitizer defaults that
# keep the leak check reliable with Mesa loaded are built into the executables.)
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
status=0
rm -rf "$build/test_results"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 | tee "$build/ctest.log" || status=$?
# What ran, and where the suite's time goes, for whoever makes it leaner next: the test
# executables run as shards, each gtest test's own time is in their results.
scripts/test_results.sh "$build/test_results" || true
echo "slowest processes:"
grep -E '^ *[0-9]+/[0-9]+ Test +#' "$build/ctest.log" | sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' |
    sort -rn | head -15 | awk '{ printf "  %8.1f s  %s\n", $1, $2 }' || true
exit "$status"
