#!/usr/bin/env bash
# Formats the C++ sources with clang-format 14 and the root .clang-format.
#   scripts/format.sh           rewrite the files in place
#   scripts/format.sh --check   change nothing; list what is not formatted, exit 1 if any
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$format" ] || { echo "format: clang-format 14 is missing (scripts/setup.sh installs it)" >&2; exit 2; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests bench fuzz tools -name '*.cpp' -o -name '*.h' | sort)
fi
jobs=$(nproc 2>/dev/null || echo 2)
if [ "${1:-}" = "--check" ]; then
  # Each file is checked on its own, so one that fails never hides the rest.
  bad=$(printf '%s\0' "${files[@]}" |
        xargs -0 -P"$jobs" -n 16 sh -c \
          'for f; do "$0" --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' "$format" |
        sort)
  if [ -n "$bad" ]; then
    printf 'format: not formatted: %s\n' $bad >&2
    echo "format: run scripts/format.sh to format them" >&2
    exit 1
  fi
  echo "format: ${#files[@]} files formatted"
else
  printf '%s\0' "${files[@]}" | xargs -0 -P"$jobs" -n 16 "$format" -i
fi
