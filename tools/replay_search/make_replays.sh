#!/bin/sh
# Makes the committed level replays again: for each level number given (default: every level
# whose file is in the bundle), a normal-mode replay from the start that passes every check-point
# and wins, and a time-attack replay that wins with a time medal of at least 1, written to
# tests/game/levels/replays/level_NN_{normal,time}.replay. The old replay is tried first (an
# unchanged level keeps it), and for time attack the new normal-mode one; only then is the level
# searched. Then, for every check-point K the normal-mode replay sets (as the runner plays it), a
# check-point start replay that starts there, as a restart after a loss does, and wins:
# level_NN_checkK.replay (its old input tried first). A level the search cannot win keeps its old
# replay (if any) and is listed at the end.
#   tools/replay_search/make_replays.sh BUILD_DIR [-j N] [LEVEL...]
# Use a Release build for speed: cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
#   && cmake --build build/release --target krullex4_search krullex4_runner krullex4_resources
set -eu
build=$1
shift
jobs=4
if [ "${1:-}" = "-j" ]; then
    jobs=$2
    shift 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/tests/game/levels/replays
search=$build/tools/replay_search/krullex4_search
runner=$build/tools/runner/krullex4_runner
export KRULLEX4_RESOURCES=${KRULLEX4_RESOURCES:-$build/resources}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
levels="$*"
if [ -z "$levels" ]; then
    for file in "$KRULLEX4_RESOURCES"/level_*.xml; do
        [ -e "$file" ] || continue
        n=${file##*/level_}
        levels="$levels ${n%.xml}"
    done
fi
failed=""
mkdir -p "$out"
for n in $levels; do
    n=$(printf '%02d' "$(echo "$n" | sed 's/^0*//')")
    for mode in normal time; do
        target=$out/level_${n}_$mode.replay
        echo "== level $n $mode"
        if "$search" --level "$n" --mode "$mode" -j "$jobs" --try "$target" \
            --try "$out/level_${n}_normal.replay" --out "$target.new"; then
            mv "$target.new" "$target"
        else
            rm -f "$target.new"
            failed="$failed $n/$mode"
        fi
    done
    normal=$out/level_${n}_normal.replay
    [ -e "$normal" ] || continue
    reached=$("$runner" "$normal" 2>/dev/null | sed -n 's/^check-point //p')
    k=1
    while [ "$k" -le "${reached:-0}" ]; do
        target=$out/level_${n}_check$k.replay
        echo "== level $n from check-point $k"
        if "$search" --level "$n" --mode normal --checkpoint "$k" -j "$jobs" --try "$target" \
            --out "$target.new"; then
            mv "$target.new" "$target"
        else
            rm -f "$target.new"
            failed="$failed $n/check$k"
        fi
        k=$((k + 1))
    done
done
if [ -n "$failed" ]; then
    echo "not won:$failed"
    exit 1
fi
