#!/usr/bin/env bash
# Rebuilds every shipped hex map (and the test fixtures' maps under
# tests/data/*/maps): data/maps/NAME.desc.json becomes
# data/maps/NAME.json through the hexland-map command. The descriptions carry
# their seeds, so an unchanged description rewrites the same bytes.
#   scripts/make-maps.sh [--build-dir DIR]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$here/build"
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$2; shift 2 ;;
    *) echo "make-maps.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHEXLAND_WERROR=ON >/dev/null
fi
cmake --build "$build_dir" -j"$(nproc 2>/dev/null || echo 2)" --target hexland-map

shopt -s nullglob
descriptions=("$here"/data/maps/*.desc.json "$here"/tests/data/*/maps/*.desc.json)
if [ ${#descriptions[@]} -eq 0 ]; then
  echo "make-maps.sh: no data/maps/*.desc.json to build" >&2
  exit 1
fi
for description in "${descriptions[@]}"; do
  "$build_dir/hexland-map" "$description" -o "${description%.desc.json}.json"
done
