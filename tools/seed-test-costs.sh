#!/usr/bin/env bash
# Gives a build folder that has not run its tests yet the tests' known costs
# (tools/test-costs.txt: the tests that take seconds, with their time on this
# project's machines), so that ctest starts the longest ones first instead of
# leaving them to the end of the run. A folder that has run its tests keeps
# what ctest measured there.
#   tools/seed-test-costs.sh <build folder>
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
costs="$1/Testing/Temporary/CTestCostData.txt"
if [ ! -f "$costs" ]; then
  mkdir -p "$(dirname "$costs")"
  { cat "$root/tools/test-costs.txt"; echo "---"; } > "$costs"
fi
