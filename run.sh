#!/usr/bin/env bash
# Builds the game and starts it in the bundled game folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${QUOR_BUILD_DIR:-$root/build}"
"$root/tools/build.sh"
cd "$root/game"
# Without arguments the bundled map is started: there is no main menu yet.
if [ "$#" -eq 0 ]; then
  set -- /level data/maps/FirstIsles.www
fi
exec "$build/app/Quor4" "$@"
