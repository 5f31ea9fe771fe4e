#!/usr/bin/env bash
# Proves the layering check on three tiny archives: low <- mid <- high. It must pass while
# references point down and fail, naming the symbol, once low calls up into high or mid
# reaches a library it was not given; and with --forbid and --forbid-include, once high calls
# or includes a system library it must reach through low.
set -euo pipefail
check=$(realpath "${1:?usage: $0 path/to/check_layering.sh}")
cc=${CC:-cc}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

build() {  # build NAME SOURCE
  printf '%s\n' "$2" >"$1.c"
  "$cc" -c "$1.c" -o "$1.o"
  rm -f "lib$1.a"
  ar rcs "lib$1.a" "$1.o"
}
failed=0
expect() {  # expect STATUS WHAT args...
  local want=$1 what=$2
  shift 2
  local status=0
  "$check" "$@" >out.txt 2>&1 || status=$?
  if [[ $status -ne $want ]]; then
    echo "FAIL: $what: exit $status, wanted $want"
    cat out.txt
    failed=1
  fi
}

build low 'int low_value(void) { return 1; } int puts(const char*); void low_log(void) { puts("x"); }'
build mid 'int low_value(void); int mid_value(void) { return low_value() + 1; }'
build high 'int mid_value(void); int high_value(void) { return mid_value() + 1; }'
layers=(low=liblow.a mid=libmid.a:low high=libhigh.a:low,mid)

expect 0 "references pointing down (and into the C library) pass" "${layers[@]}"

build low 'int high_value(void); int low_value(void) { return high_value(); }'
expect 1 "low calling into high fails" "${layers[@]}"
grep -q '^low -> high: high_value$' out.txt || { echo "FAIL: the fault does not name low -> high: high_value"; cat out.txt; failed=1; }

build low 'int low_value(void) { return 1; }'
expect 1 "mid using low without being given it fails" low=liblow.a mid=libmid.a high=libhigh.a:low,mid
grep -q '^mid -> low: low_value$' out.txt || { echo "FAIL: the fault does not name mid -> low"; cat out.txt; failed=1; }

# high may only reach the system's puts through low.
expect 0 "a forbidden system call made only below passes" --forbid 'high=^puts$' "${layers[@]}"
build high 'int mid_value(void); int puts(const char*); int high_value(void) { puts("y"); return mid_value(); }'
expect 1 "a forbidden system call made directly fails" --forbid 'high=^puts$' "${layers[@]}"
grep -q '^high -> forbidden: puts$' out.txt || { echo "FAIL: the fault does not name high -> forbidden: puts"; cat out.txt; failed=1; }
expect 0 "without the rule the same call passes" "${layers[@]}"

mkdir -p src/sub
printf '#include "ok.h"\n#include <stdio.h>\n' >src/a.cpp
expect 0 "an allowed include passes" --forbid-include 'src=SDL|AL/' --forbid 'low=^nothing$' low=liblow.a
printf '#include "ok.h"\n  #  include <SDL.h>\n' >src/sub/b.h
expect 1 "a forbidden include in a subfolder fails" --forbid-include 'src=SDL' low=liblow.a
grep -q '^src -> forbidden: src/sub/b.h:2:' out.txt || { echo "FAIL: the fault does not name the file and line"; cat out.txt; failed=1; }

expect 2 "a forbidden rule for an unlisted library is an error" --forbid 'nowhere=^x$' low=liblow.a
expect 2 "a forbidden include in a missing folder is an error" --forbid-include 'nowhere=x' low=liblow.a
expect 2 "a missing archive is an error" low=missing.a
expect 2 "an unlisted lower library is an error" low=liblow.a:nowhere
expect 2 "no arguments is an error"

exit $failed
