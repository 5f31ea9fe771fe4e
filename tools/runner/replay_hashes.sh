#!/usr/bin/env bash
# Per-frame state hashes of every committed level replay, for proving that a change to the
# physics or the game changes no result. Record them before the change and compare after:
#
#   tools/runner/replay_hashes.sh record build/release /tmp/hashes-before
#   ... change, rebuild ...
#   tools/runner/replay_hashes.sh compare build/release /tmp/hashes-before
#
# "compare" prints each replay whose hashes differ (with the first differing frame) and fails
# when any does. A Release build is much quicker; both runs must use the same build type.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ $# -ne 3 ] || { [ "$1" != record ] && [ "$1" != compare ]; }; then
    echo "usage: $0 record|compare BUILD_DIR HASH_DIR" >&2
    exit 2
fi
action=$1
runner=$2/tools/runner/krullex4_runner
dir=$3
[ -x "$runner" ] || { echo "$runner is not built" >&2; exit 2; }
# The build's own bundle, as the build's tests use it.
export KRULLEX4_RESOURCES=${KRULLEX4_RESOURCES:-$(cd "$2" && pwd)/resources}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
replays=(tests/game/levels/replays/*.replay)
jobs=${KX_JOBS:-4}

hash_one() {
    local runner=$1 out=$2 replay=$3
    "$runner" --hashes "$replay" > "$out/$(basename "$replay" .replay).hashes" 2>/dev/null || true
}
export -f hash_one

if [ "$action" = record ]; then
    mkdir -p "$dir"
    printf '%s\n' "${replays[@]}" | xargs -P "$jobs" -I{} bash -c 'hash_one "$@"' _ "$runner" "$dir" {}
    echo "recorded ${#replays[@]} replays in $dir"
    exit 0
fi

now=$(mktemp -d)
trap 'rm -rf "$now"' EXIT
printf '%s\n' "${replays[@]}" | xargs -P "$jobs" -I{} bash -c 'hash_one "$@"' _ "$runner" "$now" {}
differ=0
for replay in "${replays[@]}"; do
    name=$(basename "$replay" .replay)
    if [ ! -s "$dir/$name.hashes" ]; then
        echo "$name: no recorded hashes"
        differ=$((differ + 1))
    elif ! cmp -s "$dir/$name.hashes" "$now/$name.hashes"; then
        # diff fails on a difference, which pipefail would make the end of the script.
        first=$(diff <(cat "$dir/$name.hashes") <(cat "$now/$name.hashes") | head -2 | tr '\n' ' ' || true)
        echo "$name: hashes differ ($first)"
        differ=$((differ + 1))
    fi
done
echo "${#replays[@]} replays compared, $differ differ"
[ "$differ" -eq 0 ]
