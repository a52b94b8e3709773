#!/usr/bin/env bash
# Runs every test program of a build with its tests in one process, in a
# shuffled order, once per seed: a test that passes only in ctest's one
# process per test (state a former test left in a static, a singleton, a
# file) fails here. Each program runs as ctest runs it: in its build folder,
# headless.
#   tools/check-shuffle.sh [BUILD_DIR] [SEED...]        (seeds 1 2 3 by default)
# QUOR_SHUFFLE_JOBS processes run side by side (default: the cores).
# The programs named in QUOR_SHUFFLE_SHARED (default: test_app, whose tests
# start the program and take most of the time) cost one pass for all seeds
# together: seed number i of n runs the i-th of n parts of its tests, each
# part split again into QUOR_SHUFFLE_JOBS processes; QUOR_SHUFFLE_SHARED=""
# runs every program whole with every seed.
# QUOR_SHUFFLE_ONLY names the programs to run (default: every one).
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
jobs="${QUOR_SHUFFLE_JOBS:-$(nproc)}"
shared=" ${QUOR_SHUFFLE_SHARED-test_app} "
logs="$build/shuffle-logs"
rm -rf "$logs"
mkdir -p "$logs"
mapfile -t programs < <(find "$build/tests" -type f -executable -name 'test_*' | sort)
if [ -n "${QUOR_SHUFFLE_ONLY:-}" ]; then
  only=" $QUOR_SHUFFLE_ONLY "
  chosen=()
  for program in "${programs[@]}"; do
    [[ "$only" == *" $(basename "$program") "* ]] && chosen+=("$program")
  done
  programs=("${chosen[@]}")
fi
if [ "${#programs[@]}" -eq 0 ]; then
  echo "check-shuffle: no test programs in $build/tests" >&2
  exit 1
fi

# Runs one program (or one shard of it) with one seed; prints one line and
# keeps the log of a failure.
run_one() {
  local program="$1" seed="$2" shard="$3" shards="$4" name log status
  name="$(basename "$program") seed $seed"
  log="$logs/$(basename "$program").seed$seed"
  if [ "$shards" -gt 1 ]; then
    name="$name part $((shard + 1))/$shards"
    log="$log.part$shard"
  fi
  log="$log.log"
  status=0
  (cd "$(dirname "$program")" &&
    QUOR_HEADLESS=1 GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$shard" "$program" \
      --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1 >"$log" 2>&1) || status=$?
  if [ "$status" -eq 0 ]; then
    rm -f "$log"
    echo "ok     $name"
  else
    echo "FAILED $name (exit $status, log $log)"
  fi
}
export -f run_one
export logs

start=$SECONDS
{
  # The long shards first, so that the short runs fill the gaps at the end.
  count="${#seeds[@]}"
  for program in "${programs[@]}"; do
    [[ "$shared" == *" $(basename "$program") "* ]] || continue
    shards=$((count * jobs))
    for index in "${!seeds[@]}"; do
      for ((part = index; part < shards; part += count)); do
        printf '%s\0%s\0%s\0%s\0' "$program" "${seeds[$index]}" "$part" "$shards"
      done
    done
  done
  for program in "${programs[@]}"; do
    [[ "$shared" != *" $(basename "$program") "* ]] || continue
    for seed in "${seeds[@]}"; do
      printf '%s\0%s\0%s\0%s\0' "$program" "$seed" 0 1
    done
  done
} | xargs -0 -n 4 -P "$jobs" bash -c 'run_one "$0" "$1" "$2" "$3"' | tee "$logs/summary"
echo "check-shuffle: $((SECONDS - start)) s"
if grep -q '^FAILED' "$logs/summary"; then
  exit 1
fi
echo "every test program passes in shuffled orders (seeds ${seeds[*]})"
