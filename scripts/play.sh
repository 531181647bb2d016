#!/usr/bin/env bash
# Sets everything up and starts hexland. Arguments go to the game
# (try --help).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh"
exec "$here/build/hexland" "$@"
