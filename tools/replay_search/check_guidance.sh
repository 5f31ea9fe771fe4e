#!/bin/sh
# The search guided by a level designer. With --prefix, an opening written by hand, on the fixture level (a gap, a check-point
# past it, a wall): the opening rolls back to the left and waits, which no ranking by progress
# would choose, then takes a run up to the right. The replay written starts with the opening
# frame for frame and wins from a fresh start, and what follows the opening is shorter than the
# unguided search's whole replay: the search went on from where the opening left the ball (at
# speed), not from the start. An opening that already wins is written as it is, and a missing
# one is bad arguments (exit 2). With --wait, a beam of one keeps a second state beside its best:
# one that has held nothing, and it still wins.
#   check_guidance.sh SEARCH RUNNER FIXTURE_DIR WORK_DIR
set -eu
search=$1 runner=$2 fixtures=$3 work=$4
mkdir -p "$work"
level="--level 1 --levels $fixtures --recipe $fixtures/level_01.recipe --beam 3 --segment 20 -j 2"
# One line per frame: the keys held.
frames() {
    awk 'seen { for (i = 0; i < $1; ++i) print $2 } /^input$/ { seen = 1 }' "$1"
}
printf 'krullex4-replay 1\nlevel 1\nmode normal\ncheckpoint 0\nseed 1\nskin 1\ninput\n45 L\n30 -\n90 R\n' \
    >"$work/back.replay"
# shellcheck disable=SC2086
"$search" $level --prefix "$work/back.replay" --out "$work/guided.replay" >"$work/guided.log"
# shellcheck disable=SC2086
"$search" $level --out "$work/unguided.replay" >"$work/unguided.log"
frames "$work/back.replay" >"$work/back.frames"
frames "$work/guided.replay" >"$work/guided.frames"
frames "$work/unguided.replay" >"$work/unguided.frames"
opening=$(wc -l <"$work/back.frames")
head -n "$opening" "$work/guided.frames" | cmp - "$work/back.frames"
rest=$(($(wc -l <"$work/guided.frames") - opening))
test "$rest" -gt 0
test "$rest" -lt "$(wc -l <"$work/unguided.frames")"
"$runner" --levels "$fixtures" --recipe "$fixtures/level_01.recipe" --expect won \
    "$work/guided.replay" >"$work/guided-run.log"
grep -q "^check-point 1$" "$work/guided-run.log"

# A prefix that reaches the goal by itself is the replay: nothing is searched.
# shellcheck disable=SC2086
"$search" $level --prefix "$work/guided.replay" --out "$work/again.replay" >"$work/again.log"
grep -q "^0 generations" "$work/again.log"
cmp "$work/guided.replay" "$work/again.replay"

status=0
# shellcheck disable=SC2086
"$search" $level --prefix "$work/none.replay" --out "$work/none-out.replay" 2>"$work/none.err" \
    || status=$?
test "$status" -eq 2
grep -q "none.replay" "$work/none.err"
# shellcheck disable=SC2086
"$search" $level --beam 1 --verbose --out "$work/narrow.replay" >/dev/null 2>"$work/narrow.err"
# shellcheck disable=SC2086
"$search" $level --beam 1 --wait 40 --verbose --out "$work/wait.replay" >/dev/null 2>"$work/wait.err"
grep -q "^generation 1: .*, 1 kept," "$work/narrow.err"
test "$(grep -c "^generation [0-9]*: .*, 2 kept," "$work/narrow.err")" -eq 0
grep -q "^generation 1: .*, 2 kept," "$work/wait.err"
grep -q "^generation 3: .*, 2 kept," "$work/wait.err"
"$runner" --levels "$fixtures" --recipe "$fixtures/level_01.recipe" --expect won "$work/wait.replay" >/dev/null
echo "search guidance: ok"
