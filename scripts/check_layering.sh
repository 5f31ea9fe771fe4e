#!/usr/bin/env bash
# Fails when a static library needs a symbol that only a library above it defines, or reaches
# a system library it must only use through another.
#
#   check_layering.sh [--forbid NAME=PATTERN] [--forbid-include DIR=PATTERN] NAME=ARCHIVE[:BELOW,BELOW...] ...
#
# Each NAME=ARCHIVE argument names one library, its archive, and the libraries it may use (those
# below it). A symbol the archive leaves undefined is fine when the archive itself, a library it
# may use, or no listed library defines it (system and third-party libraries are not listed). It
# is a layering fault when only a listed library it may not use defines it. Every fault is
# printed as "NAME -> OTHER: symbol", demangled, and the exit status is 1.
#
# --forbid NAME=PATTERN: every symbol the library NAME leaves undefined that matches the
# extended regular expression is a fault too ("NAME -> forbidden: symbol"): the library calls
# what it must reach through a lower one. --forbid-include DIR=PATTERN: every #include of a
# header matching the pattern in a source file under DIR is a fault ("DIR -> forbidden:
# file:line: the line").
set -euo pipefail

usage() {
  echo "usage: $0 [--forbid NAME=PATTERN] [--forbid-include DIR=PATTERN] NAME=ARCHIVE[:BELOW,BELOW...] ..." >&2
  exit 2
}

forbid=()
forbidInclude=()
while (($#)); do
  case $1 in
    --forbid | --forbid-include)
      (($# >= 2)) || usage
      [[ "$2" == *=* && "${2%%=*}" != "" ]] || {
        echo "check_layering: '$1 $2' is not $1 NAME=PATTERN" >&2
        exit 2
      }
      if [[ $1 == --forbid ]]; then forbid+=("$2"); else forbidInclude+=("$2"); fi
      shift 2
      ;;
    *) break ;;
  esac
done
(($# == 0)) && usage

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A archive below
names=()
for arg in "$@"; do
  name=${arg%%=*}
  rest=${arg#*=}
  if [[ -z "$name" || "$rest" == "$arg" ]]; then
    echo "check_layering: '$arg' is not NAME=ARCHIVE[:BELOW,...]" >&2
    exit 2
  fi
  file=${rest%%:*}
  deps=""
  [[ "$rest" == *:* ]] && deps=${rest#*:}
  if [[ ! -f "$file" ]]; then
    echo "check_layering: $name: no archive at $file" >&2
    exit 2
  fi
  archive[$name]=$file
  below[$name]=${deps//,/ }
  names+=("$name")
  # Defined symbols: any type but undefined (U), weak undefined (w, v) and debugging entries.
  nm --defined-only -g "$file" 2>/dev/null | awk 'NF == 3 { print $3 }' | sort -u >"$work/$name.def"
  nm --undefined-only -g "$file" 2>/dev/null | awk '$1 == "U" { print $2 }' | sort -u >"$work/$name.undef"
done

for name in "${names[@]}"; do
  for dep in ${below[$name]}; do
    if [[ -z "${archive[$dep]+x}" ]]; then
      echo "check_layering: $name may use '$dep', which is not listed" >&2
      exit 2
    fi
  done
done

faults=0
for name in "${names[@]}"; do
  # What the library needs from outside itself and the libraries below it.
  cat "$work/$name.def" >"$work/allowed"
  for dep in ${below[$name]}; do cat "$work/$dep.def" >>"$work/allowed"; done
  sort -u -o "$work/allowed" "$work/allowed"
  comm -23 "$work/$name.undef" "$work/allowed" >"$work/needed"
  for other in "${names[@]}"; do
    [[ "$other" == "$name" ]] && continue
    comm -12 "$work/needed" "$work/$other.def" >"$work/hits"
    if [[ -s "$work/hits" ]]; then
      faults=$((faults + $(wc -l <"$work/hits")))
      c++filt <"$work/hits" | sed "s/^/$name -> $other: /"
    fi
  done
done

for rule in "${forbid[@]+"${forbid[@]}"}"; do
  name=${rule%%=*}
  pattern=${rule#*=}
  if [[ -z "${archive[$name]+x}" ]]; then
    echo "check_layering: --forbid names '$name', which is not listed" >&2
    exit 2
  fi
  if grep -E -- "$pattern" "$work/$name.undef" >"$work/hits"; then
    faults=$((faults + $(wc -l <"$work/hits")))
    c++filt <"$work/hits" | sed "s/^/$name -> forbidden: /"
  fi
done

for rule in "${forbidInclude[@]+"${forbidInclude[@]}"}"; do
  dir=${rule%%=*}
  pattern=${rule#*=}
  if [[ ! -d "$dir" ]]; then
    echo "check_layering: --forbid-include: no folder at $dir" >&2
    exit 2
  fi
  if grep -rnE --include='*.h' --include='*.hpp' --include='*.c' --include='*.cpp' \
      -- "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$dir" >"$work/hits"; then
    faults=$((faults + $(wc -l <"$work/hits")))
    sed "s|^|$dir -> forbidden: |" "$work/hits"
  fi
done

if ((faults)); then
  echo "check_layering: $faults reference(s) reach a library above their own or one they must not call" >&2
  exit 1
fi
echo "check_layering: ${#names[@]} libraries, every reference points down"
