#!/usr/bin/env bash
# Launch to first frame of the game, warm and cold, and the cost of `krullex4 --help`, for one
# build or several side by side (their runs take turns, so a busy machine weighs on each alike).
#
#   bench/first_frame.sh [--runs N] BUILD_DIR [BUILD_DIR ...]     # e.g. build/release
#
# The first frame is the game's first window swap, caught by a preloaded probe
# (first_frame_probe.so, built beside the game with KX_BENCH) that prints the time since the
# script started the process and ends it there. "Cold" drops the build's files (the executable,
# its resource bundle and every shared library the game maps) from the page cache before each
# launch with posix_fadvise: only these files go cold, not the whole machine's cache. The game
# runs headless (SDL's offscreen driver, no sound device) with a fresh data folder. Times are
# wall milliseconds: min, median and max over the runs.
set -euo pipefail
runs=10
if [ "${1:-}" = --runs ]; then
    runs=$2
    shift 2
fi
[ $# -ge 1 ] || { echo "usage: $0 [--runs N] BUILD_DIR [BUILD_DIR ...]" >&2; exit 2; }
probe=
for build in "$@"; do
    [ -x "$build/krullex4" ] || { echo "$build/krullex4 is not built" >&2; exit 2; }
    [ -f "$build/first_frame_probe.so" ] && probe=$(cd "$build" && pwd)/first_frame_probe.so
done
[ -n "$probe" ] || { echo "no first_frame_probe.so in the builds (configure with -DKX_BENCH=ON)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$work/data

resources() { echo "${KRULLEX4_RESOURCES:-$(cd "$1" && pwd)/resources}"; }

# Every file a build's game opens up to its first frame.
files() {
    (KRULLEX4_RESOURCES=$(resources "$1") LD_PRELOAD=$probe KX_LAUNCH_US=0 \
        strace -f -e trace=openat -o /dev/stdout "$1/krullex4" 2>/dev/null || true) |
        sed -n 's/.*openat([^"]*"\([^"]*\)".*= [0-9].*/\1/p' | sort -u |
        while read -r f; do [ -f "$f" ] && echo "$f"; done
    echo "$1/krullex4"
}

drop() {
    xargs python3 -c '
import os, sys
for path in sys.argv[1:]:
    try:
        fd = os.open(path, os.O_RDONLY)
    except OSError:
        continue
    os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    os.close(fd)
' < "$1"
}

first_frame() {
    local launch=${EPOCHREALTIME/./}
    KRULLEX4_RESOURCES=$(resources "$1") KX_LAUNCH_US=$launch LD_PRELOAD=$probe "$1/krullex4" 2>&1 >/dev/null |
        sed -n 's/^first frame \(.*\) ms$/\1/p'
}

help_time() {
    local start=${EPOCHREALTIME/./}
    "$1/krullex4" --help >/dev/null
    local end=${EPOCHREALTIME/./}
    awk -v us=$((end - start)) 'BEGIN { printf "%.1f\n", us / 1000 }'
}

for i in $(seq $#); do
    files "${!i}" > "$work/files.$i"
    first_frame "${!i}" >/dev/null  # fills the cache
done
for _ in $(seq "$runs"); do
    for i in $(seq $#); do
        first_frame "${!i}" >> "$work/warm.$i"
        drop "$work/files.$i"
        first_frame "${!i}" >> "$work/cold.$i"
        help_time "${!i}" >> "$work/help.$i"
    done
done

summary() {
    sort -n "$1" | awk '{ v[NR] = $1 } END { printf "min %7.1f  median %7.1f  max %7.1f", v[1], v[int((NR + 1) / 2)], v[NR] }'
}
for i in $(seq $#); do
    echo "${!i}:"
    echo "  first frame, warm  $(summary "$work/warm.$i")"
    echo "  first frame, cold  $(summary "$work/cold.$i")"
    echo "  --help             $(summary "$work/help.$i")"
done
echo "($runs runs each, wall ms)"
