#!/usr/bin/env bash
# Builds the game and starts it in the bundled game folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${QUOR_BUILD_DIR:-$root/build}"
"$root/tools/build.sh"
cd "$root/game"
# The arguments pass unchanged. Without any the main menu opens after the
# start-up screen; "/level data/maps/<map>.www" starts a map directly.
exec "$build/app/Quor4" "$@"
