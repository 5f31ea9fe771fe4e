#!/usr/bin/env bash
# Runs a fuzzing campaign: each chosen target for a given time, a few at a time, niced, and
# prints per target the runs made and the crashes, leaks, timeouts and out-of-memory inputs
# found. The corpus of each target grows in build/fuzz/corpus/<target> from run to run; the
# inputs that show faults are left in build/fuzz/artifacts/<target>/ and each run's log in
# build/fuzz/logs/<target>.log.
#
# Usage: fuzz/run.sh [-t seconds per target] [-j targets at a time] [target...]
#        (defaults: 600 s, 3 at a time, every target in build/fuzz/fuzz/targets.txt)
# Build first: see fuzz/README.md.
set -uo pipefail
cd "$(dirname "$0")/.."
build=build/fuzz
seconds=600
parallel=3
while getopts "t:j:" opt; do
    case $opt in
        t) seconds=$OPTARG ;;
        j) parallel=$OPTARG ;;
        *) echo "usage: $0 [-t seconds] [-j parallel] [target...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -gt 0 ]; then targets=("$@"); else mapfile -t targets < "$build/fuzz/targets.txt"; fi

export LP_NUM_THREADS=0
run_one() {
    local name=$1
    local fuzzer=$build/fuzz/${name}_fuzzer
    [ -x "$fuzzer" ] || { echo "$name: $fuzzer is not built" >&2; return 1; }
    mkdir -p "$build/corpus/$name" "$build/artifacts/$name" "$build/logs"
    nice -n 10 "$fuzzer" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$name/" "$build/corpus/$name" "$build/fuzz/seeds/$name" \
        > "$build/logs/$name.log" 2>&1
}

pids=()
for name in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 1; done
    run_one "$name" &
    pids+=($!)
done
wait

printf '%-16s %12s %8s %6s %9s %4s\n' target runs crashes leaks timeouts oom
status=0
for name in "${targets[@]}"; do
    log=$build/logs/$name.log
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" 2>/dev/null | awk '{print $2}' | tail -1)
    count() { find "$build/artifacts/$name" -name "$1-*" 2>/dev/null | wc -l; }
    crashes=$(( $(count crash) + $(count deadly-signal) ))
    leaks=$(count leak)
    timeouts=$(count timeout)
    ooms=$(count oom)
    printf '%-16s %12s %8s %6s %9s %4s\n' "$name" "${runs:-none}" "$crashes" "$leaks" "$timeouts" "$ooms"
    # No final statistics: the target did not start, or died in a way libFuzzer could not report.
    [ -n "$runs" ] && [ $((crashes + leaks + timeouts + ooms)) -eq 0 ] || status=1
done
exit $status
