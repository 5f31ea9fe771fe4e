#!/usr/bin/env bash
# Proves krullex4_before_after on a list of its own, one line per case: a pair with both
# pictures is written; one whose picture of this build is missing is still written (the gap
# shows) and says so with status 3, which the screens' pairs take as "not drawn yet"; a missing
# committed picture is status 1; a malformed line is refused with status 2, naming the list and
# the line. Its pictures are cut from a committed before picture.
set -euo pipefail
tool=$(realpath "${1:?usage: $0 path/to/krullex4_before_after PICTURE.png}")
picture=$(realpath "${2:?usage: $0 path/to/krullex4_before_after PICTURE.png}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$picture" seen.png
failed=0
# case WANTED_STATUS WRITTEN(yes|no) MESSAGE_PATTERN LINE
case_() {
    local want=$1 written=$2 pattern=$3 line=$4 status=0
    rm -rf out
    printf '# a comment\n\n%s\n' "$line" > list.txt
    "$tool" list.txt x . out > err.txt 2>&1 || status=$?
    if [[ $status -ne $want ]]; then
        echo "FAIL: \"$line\": exit $status, wanted $want"
        cat err.txt
        failed=1
    fi
    if [[ $written == yes ]] && ! [[ -s out/pair.png ]]; then
        echo "FAIL: \"$line\": no pair written"
        failed=1
    fi
    if [[ $written == no ]] && [[ -e out/pair.png ]]; then
        echo "FAIL: \"$line\": a pair written"
        failed=1
    fi
    if [[ -n $pattern ]] && ! grep -q -- "$pattern" err.txt; then
        echo "FAIL: \"$line\": says \"$(cat err.txt)\", wanted \"$pattern\""
        failed=1
    fi
}
case_ 0 yes "" "pair x seen.png seen.png - Both pictures, whole"
case_ 0 yes "" "pair x seen.png seen.png 100,50,256,192 Both pictures, a part enlarged"
case_ 0 no "" "pair other seen.png seen.png - Another source is left alone"
case_ 3 yes "gone.png: missing" "pair x seen.png gone.png - This build's picture not drawn"
case_ 1 yes "lost.png: missing" "pair x lost.png seen.png - The committed picture lost"
case_ 2 no "list.txt:3:" "pair x seen.png seen.png 1,2,3 An area short of a number"
case_ 2 no "list.txt:3:" "pair x seen.png seen.png 1,2,0,4 An empty area"
case_ 2 no "list.txt:3:" "pair x seen.png seen.png 1,2,3,4,5 An area with a number too many"
case_ 2 no "list.txt:3:" "pair x seen.png seen.png -"
exit $failed
