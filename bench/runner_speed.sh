#!/usr/bin/env bash
# How many times faster than real time the level runner plays each committed replay, from
# process start to result (the runner as scripts and tests start it, not drawing).
#
#   bench/runner_speed.sh BUILD_DIR [REPLAY ...]     # default: every normal-mode replay
#
# Prints per replay the frames played, the wall seconds and game seconds per wall second
# (frames / 60 / wall), then the slowest and the median. Runs one replay at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: $0 BUILD_DIR [REPLAY ...]}
shift
runner=$build/tools/runner/krullex4_runner
[ -x "$runner" ] || { echo "$runner is not built" >&2; exit 2; }
export KRULLEX4_RESOURCES=${KRULLEX4_RESOURCES:-$(cd "$build" && pwd)/resources}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
replays=("$@")
[ ${#replays[@]} -gt 0 ] || replays=(tests/game/levels/replays/*_normal.replay)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for replay in "${replays[@]}"; do
    start=${EPOCHREALTIME/./}
    frames=$("$runner" "$replay" 2>/dev/null | sed -n 's/^frames \([0-9]*\)$/\1/p')
    end=${EPOCHREALTIME/./}
    awk -v name="$(basename "$replay" .replay)" -v f="${frames:-0}" -v us=$((end - start)) \
        'BEGIN { printf "%-22s %6d frames %7.3f s %7.1fx\n", name, f, us / 1e6, f / 60 / (us / 1e6) }' | tee -a "$out"
done
sort -k6 -n "$out" | awk '{ r[NR] = $6; n[NR] = $1 } END { printf "slowest %s (%s), median %s, %d replays\n", r[1], n[1], r[int((NR + 1) / 2)], NR }'
