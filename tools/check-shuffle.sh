#!/usr/bin/env bash
# Runs every test program of a build with all its tests in one process, in a
# shuffled order, once per seed: a test that passes only in ctest's one
# process per test (state a former test left in a static, a singleton, a
# file) fails here. Each program runs as ctest runs it: in its build folder,
# headless.
#   tools/check-shuffle.sh [BUILD_DIR] [SEED...]
# QUOR_SHUFFLE_JOBS programs run side by side (default: half the cores).
# A failing run's output is kept in BUILD_DIR/shuffle-logs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${QUOR_BUILD_DIR:-$root/build}}"
shift || true
build="$(cd "$build" && pwd)"
seeds=("$@")
if [ "${#seeds[@]}" -eq 0 ]; then
  seeds=(1 2 3)
fi
jobs="${QUOR_SHUFFLE_JOBS:-$(( ($(nproc) + 1) / 2 ))}"
logs="$build/shuffle-logs"
rm -rf "$logs"
mkdir -p "$logs"
mapfile -t programs < <(find "$build/tests" -type f -executable -name 'test_*' | sort)
if [ "${#programs[@]}" -eq 0 ]; then
  echo "check-shuffle: no test programs in $build/tests" >&2
  exit 1
fi

# Runs one program with one seed; prints one line, keeps the log on failure.
run_one() {
  local program="$1" seed="$2" log status
  log="$logs/$(basename "$program").seed$seed.log"
  status=0
  (cd "$(dirname "$program")" &&
    QUOR_HEADLESS=1 "$program" --gtest_shuffle --gtest_random_seed="$seed" \
      --gtest_brief=1 >"$log" 2>&1) || status=$?
  if [ "$status" -eq 0 ]; then
    rm -f "$log"
    echo "ok     $(basename "$program") seed $seed"
  else
    echo "FAILED $(basename "$program") seed $seed (exit $status, log $log)"
  fi
}
export -f run_one
export logs

start=$SECONDS
for seed in "${seeds[@]}"; do
  for program in "${programs[@]}"; do
    printf '%s\0%s\0' "$program" "$seed"
  done
done | xargs -0 -n 2 -P "$jobs" bash -c 'run_one "$0" "$1"' | tee "$logs/summary"
echo "check-shuffle: $((SECONDS - start)) s"
if grep -q '^FAILED' "$logs/summary"; then
  exit 1
fi
echo "every test program passes in a shuffled order (seeds ${seeds[*]})"
