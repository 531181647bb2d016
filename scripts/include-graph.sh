#!/usr/bin/env bash
# Prints the include graph between the folders of src/: one line per edge,
# "from -> to  (N includes)", then the pairs of folders that include each
# other, which are the knots to untie. Folders are the first level under src/
# (src/platform counts as one folder), and under src/game/ the game's own
# subsystems (src/game/level is "level").
#   scripts/include-graph.sh [--game]   (--game: only edges between game folders)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
game_only=0
[ "${1:-}" = "--game" ] && game_only=1
cd "$here/src"
# The engine, the renderer and the program are layers of their own.
not_game="platform render app"

grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_0-9]+/([a-z_0-9]+/)?' --include='*.h' --include='*.cpp' . |
  sed -E -e 's|^\./game/([^/]+)/|./\1/|' -e 's|"game/([^/]+)/$|"\1/|' -e 's|"([^/]+)/[^/]+/$|"\1/|' |
  sed -E 's|^\./([^/]+)/[^:]*:.*"([^/]+)/$|\1 \2|' |
  awk -v game_only="$game_only" -v not_game="$not_game" '
    BEGIN { n = split(not_game, list, " "); for (i = 1; i <= n; ++i) skip[list[i]] = 1 }
    $1 != $2 {
      if (game_only && (($1 in skip) || ($2 in skip))) next
      count[$1 " -> " $2]++
      edge[$1, $2] = 1
    }
    END {
      for (e in count) printf "%-26s (%d includes)\n", e, count[e] | "sort"
      close("sort")
      knots = ""
      for (k in edge) {
        split(k, ab, SUBSEP)
        if (ab[1] < ab[2] && ((ab[2], ab[1]) in edge)) knots = knots "\n  " ab[1] " <-> " ab[2]
      }
      if (knots != "") {
        print "folders that include each other:" knots
      } else {
        print "no two folders include each other"
      }
    }'
