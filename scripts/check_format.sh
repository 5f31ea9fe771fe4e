#!/usr/bin/env bash
# Fails when a C or C++ source that git tracks differs from what clang-format makes of it with the
# repository's .clang-format, and names each such file. Run `clang-format -i FILE` to mend one.
#
#   check_format.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

formatter=${CLANG_FORMAT:-clang-format}
command -v "$formatter" >/dev/null || { echo "check_format: $formatter is not installed" >&2; exit 2; }

mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
((${#files[@]})) || { echo "check_format: no sources found" >&2; exit 2; }

# One formatter run over every file; it names each file it would change.
mapfile -t differ < <("$formatter" --style=file --dry-run "${files[@]}" 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)

if ((${#differ[@]})); then
  printf 'not formatted: %s\n' "${differ[@]}"
  echo "${#differ[@]} of ${#files[@]} sources differ from clang-format (run: clang-format -i FILE)"
  exit 1
fi
echo "all ${#files[@]} sources formatted"
