#!/usr/bin/env bash
# Soaks the game with the seeded random player (tools/soak) and reports every failure with its
# seed and event log, so it can be replayed exactly:
#   build/test/krullex4_soak --replay <log> --data <empty folder>
#
#   scripts/soak.sh [--build DIR] [--events N] [--seeds 1,2,3,4] [--minutes M] [--jobs J] [--out DIR]
#
# Each seed plays runs of N events; with --minutes each seed goes on with new seeds (seed + 1000,
# + 2000, ...) until that time is up, the seeds side by side (--jobs at a time). The figures at
# the end: runs, events, frames, crashes (sanitizer reports of faults), leaks, hangs. Exits 1
# when any run failed. Use the sanitized build (build/test, as ./test.sh makes it).
set -uo pipefail
cd "$(dirname "$0")/.."

build=build/test
events=2000
seeds=1,2,3,4
minutes=0
jobs=4
out=
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build=$2; shift 2 ;;
        --events) events=$2; shift 2 ;;
        --seeds) seeds=$2; shift 2 ;;
        --minutes) minutes=$2; shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        *) echo "usage: $0 [--build DIR] [--events N] [--seeds 1,2,3,4] [--minutes M] [--jobs J] [--out DIR]" >&2
           exit 2 ;;
    esac
done
soak=$build/krullex4_soak
[ -x "$soak" ] || { echo "$0: $soak is not built (cmake --build $build --target krullex4_soak)" >&2; exit 2; }
out=${out:-$build/soak}
mkdir -p "$out"
out=$(cd "$out" && pwd)

export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
# The leak check at exit stays on whatever ASAN_OPTIONS says: a run that leaks fails.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0}:detect_leaks=1:leak_check_at_exit=1
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# A whole run under the sanitizers on a busy machine; the player's own watchdog catches a frame
# that never ends.
run_limit=$((events * 12 + 900))

# One seed's runs until the time is up (or one run without --minutes); a line per run.
soak_seed() {
    local first=$1 deadline=$2 seed=$1 result
    while :; do
        local stem=$out/seed-$seed
        rm -rf "$stem.data"
        mkdir -p "$stem.data"
        timeout -k 10 "$run_limit" "$soak" --seed "$seed" --events "$events" --log "$stem.log" \
            --data "$stem.data" >"$stem.out" 2>"$stem.err"
        local status=$?
        local played frames
        played=$(sed -n 's/^krullex4_soak: \([0-9]*\) events, \([0-9]*\) frames.*/\1/p' "$stem.out")
        frames=$(sed -n 's/^krullex4_soak: \([0-9]*\) events, \([0-9]*\) frames.*/\2/p' "$stem.out")
        if [ -z "$played" ]; then
            played=$(grep -vc '^#' "$stem.log" 2>/dev/null || echo 0)
            frames=$(tail -n 1 "$stem.log" 2>/dev/null | awk '{print $2}')
        fi
        if [ "$status" -eq 0 ] && ! grep -q 'runtime error\|Sanitizer' "$stem.err"; then
            result=ok
        elif grep -q 'LeakSanitizer' "$stem.err" && ! grep -q 'ERROR: AddressSanitizer\|runtime error' "$stem.err"; then
            result=leak
        elif [ "$status" -eq 3 ] || [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
            result=hang
        else
            result=crash
        fi
        echo "$seed $result $status ${played:-0} ${frames:-0}"
        if [ "$result" = ok ]; then rm -rf "$stem.data" "$stem.err"; fi
        [ "$(date +%s)" -lt "$deadline" ] || break
        seed=$((seed + 1000))
    done
}

start=$(date +%s)
deadline=$((start + minutes * 60))
results=$out/results.txt
: >"$results"
running=0
for seed in ${seeds//,/ }; do
    soak_seed "$seed" "$deadline" >>"$results" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

runs=$(wc -l <"$results")
total_events=$(awk '{s += $4} END {print s + 0}' "$results")
total_frames=$(awk '{s += $5} END {print s + 0}' "$results")
count() { awk -v r="$1" '$2 == r' "$results" | wc -l; }
crashes=$(count crash)
leaks=$(count leak)
hangs=$(count hang)
elapsed=$(($(date +%s) - start))
echo "soak: $runs runs, $total_events events, $total_frames frames in ${elapsed} s;" \
    "$crashes crashes, $leaks leaks, $hangs hangs"
failed=0
while read -r seed result status played frames; do
    [ "$result" = ok ] && continue
    failed=1
    echo "soak: seed $seed: $result (exit $status) after $played events, frame $frames"
    echo "  event log: $out/seed-$seed.log (last event: $(tail -n 1 "$out/seed-$seed.log"))"
    echo "  replay:    $soak --replay $out/seed-$seed.log --data \$(mktemp -d)"
    echo "  report:    $out/seed-$seed.err"
    grep -m 12 -A 12 'ERROR: \|runtime error\|hang' "$out/seed-$seed.err" | sed 's/^/    /'
done <"$results"
exit $failed
