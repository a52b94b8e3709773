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
# A test that fails is run once more: two rare failures seen only under a
# fully loaded machine (a heap fault inside the software GL driver during a
# random-map start, a volume-line draw count) are still open; the first
# attempt's output stays in the log, so a test that needed its second run is
# seen there.
ctest --output-on-failure -j "$(nproc)" --timeout 120 --repeat until-pass:2
