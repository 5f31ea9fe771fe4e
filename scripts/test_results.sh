#!/usr/bin/env bash
# Reads the results the test executables' shards wrote (gtest XML, one file per shard) and prints
# how many tests ran, were skipped and failed, the slowest tests, and with --list every test's
# name, one a line ("Suite.Test"), for comparing two runs.
# Usage: scripts/test_results.sh [--list] <build>/test_results
set -euo pipefail
list=0
if [ "${1:-}" = "--list" ]; then
    list=1
    shift
fi
dir=$1
shopt -s nullglob
files=("$dir"/*.xml)
if [ ${#files[@]} -eq 0 ]; then
    echo "test results: none in $dir"
    exit 0
fi
# One line per test: name, seconds, status (run, skipped or failed).
tests=$(awk '
    /<testcase / {
        name = $0; sub(/.* name="/, "", name); sub(/".*/, "", name)
        cls = $0; sub(/.* classname="/, "", cls); sub(/".*/, "", cls)
        t = $0; sub(/.* time="/, "", t); sub(/".*/, "", t)
        status = ($0 ~ /result="skipped"/) ? "skipped" : "run"
        current = cls "." name
        print current, t, status
        next
    }
    /<failure/ { if (current != "") print current, 0, "failed" }
    /<\/testcase>/ { current = "" }
' "${files[@]}")
if [ "$list" -eq 1 ]; then
    echo "$tests" | awk '$3 != "failed" { print $1 }' | sort
    exit 0
fi
echo "$tests" | awk '
    $3 == "run" { run++ } $3 == "skipped" { skipped++ } $3 == "failed" { failed[$1] = 1 }
    END {
        n = 0; for (f in failed) n++
        printf "gtest tests: %d run (%d of them skipped), %d failed\n", run + skipped, skipped, n
    }'
echo "slowest tests:"
echo "$tests" | awk '$3 != "failed" { print $2, $1 }' | sort -rn | head -15 | awk '{ printf "  %8.1f s  %s\n", $1, $2 }'
