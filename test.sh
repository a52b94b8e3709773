#!/usr/bin/env bash
# Builds the project, runs the bounded fuzz runs, then every test; the test
# summary comes last.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${QUOR_BUILD_DIR:-$root/build}"
"$root/tools/build.sh"
"$root/tools/fuzz.sh"
"$root/tools/seed-test-costs.sh" "$build"
# The resolved issues' test filters must still select their tests.
"$root/tools/check-done-filters.sh" "$build"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 120
