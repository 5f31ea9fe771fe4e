#!/usr/bin/env bash
# Pictures of the levels' drawn parts that must stay on their bodies, from their committed normal
# replays: the belts (level 33, where its picture once slid off its body and pointed the wrong
# way), the hammers' rods (40, 42, 45), what holds up the ledge, planks and beams of levels 10
# and 20, the decks of levels 46, 53 and 55, and the rock round level 61's cave. Each level's
# frames land in OUT_DIR/level_NN/frame_NNNNN.png; run it on two builds to set a change beside
# what it mends:
#
#   tools/runner/drawn_parts_pictures.sh build/release /tmp/drawn-after
#
# The build's tests run it into build/<config>/artefacts/drawn_parts/. Where the build has the
# before/after tool (a build with tests), each drawing fault these frames show is also written
# as OUT_DIR/NAME.png: the frame as the tree before its mend drew it (committed, with the list of
# faults, in tests/game/levels/drawn_parts_before/) beside this build's. Fails when a replay no
# longer wins or a pair lacks a picture.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR OUT_DIR" >&2
    exit 2
fi
runner=$1/tools/runner/krullex4_runner
[ -x "$runner" ] || { echo "$runner is not built" >&2; exit 2; }
export KRULLEX4_RESOURCES=${KRULLEX4_RESOURCES:-$(cd "$1" && pwd)/resources}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}

# level: frames
shots=(
    "10:650"
    "20:1200"
    "33:185,190,195,200,205,210"
    "40:200,300"
    "42:200,400"
    "45:600"
    "46:60,400,850"
    "53:640,1150,2100"
    "55:60,450,1060"
    "61:30"
)
status=0
for shot in "${shots[@]}"; do
    level=${shot%%:*}
    out=$2/level_$level
    mkdir -p "$out"
    if ! "$runner" --png "${shot#*:}" --png-dir "$out" --expect won \
        "tests/game/levels/replays/level_${level}_normal.replay" > /dev/null 2>&1; then
        echo "level $level: the replay did not win" >&2
        status=1
    fi
done
pairs=$1/tools/runner/krullex4_before_after
if [ -x "$pairs" ]; then
    "$pairs" tests/game/levels/drawn_parts_before/faults.txt drawn_parts "$2" "$2" || status=1
fi
exit $status
