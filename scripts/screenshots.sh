#!/usr/bin/env bash
# Renders the pictures of the README with the real renderer and no display:
# the main menu, a level in play, and the land choice over the map.
#   scripts/screenshots.sh [--build-dir DIR]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$here/build"
[ "${1:-}" = "--build-dir" ] && build_dir=$2
game="$build_dir/hexland"
[ -x "$game" ] || "$here/scripts/setup.sh" --build-dir "$build_dir"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shoot() {  # NAME SCRIPT
  printf '%b' "$2" > "$work/$1.hex"
  "$game" --seed 3 --window 540x960 --save "$work/$1.db" --script "$work/$1.hex" --screenshot "$here/docs/$1.png" >/dev/null
  echo "docs/$1.png"
}

shoot menu 'frames 45\n'
shoot play 'frames 2\ntap ui:startButton\nwait 2\n'
shoot land-choice 'frames 2\ntap ui:startButton\nwait 2\ndrag slot:1 slot:2\nwait 1\ndrag slot:4 slot:5\nwait 1\ndrag slot:2 slot:5\nwait 1\ndrag slot:5 hex:10 0.6\nwait 0.5\n'
shoot confirmed 'frames 2\ntap ui:startButton\nwait 2\ndrag slot:1 slot:2\nwait 1\ndrag slot:4 slot:5\nwait 1\ndrag slot:2 slot:5\nwait 1\ndrag slot:5 hex:10 0.6\nwait 0.5\ntap ui:OnClickConfirmChangeLand\nwait 1.5\n'
