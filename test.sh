#!/usr/bin/env bash
# Builds the project, then runs every test with the bounded fuzz runs beside
# them (each fuzzer takes one core, which the test run leaves idle at times);
# the test summary comes last.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${QUOR_BUILD_DIR:-$root/build}"
"$root/tools/build.sh"
# The fuzz targets are built first, so that no compiling runs beside the tests.
"$root/tools/fuzz.sh" --build-only
"$root/tools/seed-test-costs.sh" "$build"
# The resolved issues' test filters must still select their tests.
"$root/tools/check-done-filters.sh" "$build"
fuzz_log="$build/fuzz-run.log"
"$root/tools/fuzz.sh" --run-only >"$fuzz_log" 2>&1 &
fuzz_pid=$!
trap 'kill "$fuzz_pid" 2>/dev/null || true' EXIT
cd "$build"
tests=0
ctest --output-on-failure -j "$(nproc)" --timeout 120 2>&1 | tee "$build/ctest-run.log" || tests=$?
fuzz=0
wait "$fuzz_pid" || fuzz=$?
cat "$fuzz_log"
if [ "$fuzz" -ne 0 ]; then
  echo "fuzzing FAILED (exit $fuzz)"
fi
# ctest's summary again, after the fuzzers' lines.
sed -n '/tests passed, /,$p' "$build/ctest-run.log"
if [ "$tests" -ne 0 ] || [ "$fuzz" -ne 0 ]; then
  exit 1
fi
