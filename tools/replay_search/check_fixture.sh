#!/bin/sh
# The search on the fixture level (a gap, a check-point past it, a wall): in both modes it finds
# a replay that wins, the same replay whatever the number of parallel jobs, and the runner wins
# with it from a fresh start. A search that cannot win in time says so and exits 1; bad
# arguments exit 2.
#   check_fixture.sh SEARCH RUNNER FIXTURE_DIR WORK_DIR OVERVIEW_PNG
set -eu
search=$1 runner=$2 fixtures=$3 work=$4 overview=$5
mkdir -p "$work"
# A narrow beam and long segments keep the check quick; the levels' own replays use the defaults.
level="--level 1 --levels $fixtures --recipe $fixtures/level_01.recipe --beam 4 --segment 15"
# shellcheck disable=SC2086
"$search" $level --mode normal -j 1 --out "$work/normal-1.replay" >"$work/normal-1.log"
for mode in normal time; do
    # shellcheck disable=SC2086
    "$search" $level --mode $mode -j 4 --out "$work/$mode-4.replay" >"$work/$mode-4.log"
    # shellcheck disable=SC2086
    "$runner" --levels "$fixtures" --recipe "$fixtures/level_01.recipe" --expect won \
        "$work/$mode-4.replay" >"$work/$mode-run.log"
done
grep -q "^check-point 1$" "$work/normal-run.log"
cmp "$work/normal-1.replay" "$work/normal-4.replay"
grep -q "^time medal [123]$" "$work/time-run.log"

status=0
# shellcheck disable=SC2086
"$search" $level --max-frames 30 --out "$work/short.replay" 2>"$work/short.err" || status=$?
test "$status" -eq 1
grep -q "nothing found" "$work/short.err"
test ! -e "$work/short.replay"
status=0
"$search" --level 99 --out "$work/bad.replay" 2>/dev/null || status=$?
test "$status" -eq 2

"$runner" --levels "$fixtures" --recipe "$fixtures/level_01.recipe" --overview "$overview" \
    "$work/normal-4.replay" >/dev/null
test -s "$overview"
echo "search fixture: ok"
