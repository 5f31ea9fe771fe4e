#!/usr/bin/env bash
# Runs a fuzz target once over every file in the given directories (its seed corpus and the
# saved inputs of faults it once found): a regression check of seconds, not a campaign. Fails
# when any input crashes, leaks, times out or runs out of memory.
# Usage: fuzz/replay.sh <fuzzer> <directory>...
set -euo pipefail
fuzzer=$1
shift
inputs=()
for dir in "$@"; do
    [ -d "$dir" ] || continue
    while IFS= read -r -d '' file; do inputs+=("$file"); done < <(find "$dir" -type f ! -name '.*' -print0 | sort -z)
done
if [ ${#inputs[@]} -eq 0 ]; then
    # No corpus: one run of the empty input still proves the target starts and stops cleanly.
    exec "$fuzzer" -runs=1 -timeout=60 -rss_limit_mb=2048
fi
exec "$fuzzer" -timeout=60 -rss_limit_mb=2048 "${inputs[@]}"
