#!/usr/bin/env bash
# Records every committed replay's per-frame hashes, or compares them with a recorded set: a
# change that must not alter the game's behaviour leaves every file the same.
#
#   replay_hashes.sh record BUILD_DIR OUT_DIR     # one OUT_DIR/level_NN_mode.hashes per replay
#   replay_hashes.sh check  BUILD_DIR SAVED_DIR   # records into a temporary folder and diffs
#
# BUILD_DIR holds tools/runner/krullex4_runner and its resources (a Release build is quickest;
# $KRULLEX4_RESOURCES, when set, names other resources). JOBS (default 4) replays run at once.
set -euo pipefail

usage() { echo "usage: $0 record|check BUILD_DIR DIR" >&2; exit 2; }
(($# == 3)) || usage
action=$1 build=$2 dir=$3
root=$(cd "$(dirname "$0")/.." && pwd)
runner=$build/tools/runner/krullex4_runner
[[ -x "$runner" ]] || { echo "replay_hashes: no runner at $runner" >&2; exit 2; }
replays=$root/tests/game/levels/replays
export KRULLEX4_RESOURCES=${KRULLEX4_RESOURCES:-$(cd "$build" && pwd)/resources}

record() {  # record OUT_DIR
  mkdir -p "$1"
  export runner out=$1
  find "$replays" -name '*.replay' -print0 | sort -z |
    xargs -0 -P "${JOBS:-4}" -I{} bash -c \
      'f={}; n=$(basename "$f" .replay); "$runner" --hashes "$f" >"$out/$n.hashes" 2>&1 || echo "exit $?" >>"$out/$n.hashes"'
}

case $action in
  record)
    record "$dir"
    echo "replay_hashes: $(find "$dir" -name '*.hashes' | wc -l) replays recorded in $dir"
    ;;
  check)
    [[ -d "$dir" ]] || { echo "replay_hashes: no recorded set at $dir" >&2; exit 2; }
    now=$(mktemp -d)
    trap 'rm -rf "$now"' EXIT
    record "$now"
    if diff -rq "$dir" "$now" >"$now.diff"; then
      echo "replay_hashes: all $(find "$dir" -name '*.hashes' | wc -l) replays give the same hashes"
      rm -f "$now.diff"
    else
      cat "$now.diff"
      echo "replay_hashes: hashes differ (first differing lines below)" >&2
      while read -r _ a _ b _; do diff "$a" "$b" | head -4; done <"$now.diff"
      rm -f "$now.diff"
      exit 1
    fi
    ;;
  *) usage ;;
esac
