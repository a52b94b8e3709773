#!/usr/bin/env bash
# Configures and builds the whole project into build/ (or $QUOR_BUILD_DIR).
# QUOR_JOBS caps the parallel compile jobs (default: all cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUOR_BUILD_DIR:-$root/build}"
"$root/tools/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${QUOR_JOBS:-$(nproc)}"
