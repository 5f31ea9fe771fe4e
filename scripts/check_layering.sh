#!/usr/bin/env bash
# Fails when a static library needs a symbol that only a library above it defines.
#
#   check_layering.sh NAME=ARCHIVE[:BELOW,BELOW...] ...
#
# Each argument names one library, its archive, and the libraries it may use (those below it).
# A symbol the archive leaves undefined is fine when the archive itself, a library it may use,
# or no listed library defines it (system and third-party libraries are not listed). It is a
# layering fault when only a listed library it may not use defines it. Every fault is printed
# as "NAME -> OTHER: symbol", demangled, and the exit status is 1.
set -euo pipefail

if (($# == 0)); then
  echo "usage: $0 NAME=ARCHIVE[:BELOW,BELOW...] ..." >&2
  exit 2
fi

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

if ((faults)); then
  echo "check_layering: $faults reference(s) reach a library above their own" >&2
  exit 1
fi
echo "check_layering: ${#names[@]} libraries, every reference points down"
