#!/usr/bin/env bash
# Builds the benchmark programs in Release (into build-bench/, or
# $QUOR_BENCH_DIR) and runs them. They print min / median / max over several
# repetitions (QUOR_BENCH_REPS, 7 by default) and, where a peer exists, the
# peer's figure from the same run and the ratio. QUOR_BENCH_MB sets the size of
# the serialiser's document (50 by default). QUOR_BENCH_CPU=1 times by the
# process's CPU time instead of the wall clock, for a machine loaded by other work. Arguments name the programs to
# run (game, gop, engine_base, level, csl, minutes, program); none runs them all.
# minutes: the bundled map's game minutes with its computer players through
# the program (QUOR_BENCH_MINUTES a repetition, 3 by default; one frame in
# QUOR_BENCH_DRAW_EVERY drawn, 10 by default).
# program: the program's start (warm and cold, with its phases), its frames
# at 1280 x 1024 on both devices, its resident memory one minute into the
# game, one tick of the bundled map's game and the two-process lock-step
# run of 10,000 ticks, each in a child process of its own.
# At the end a table of the performance goals: each goal a run measures with
# its figure, the bound or the peer's figure, and "met" or "not met"; a run of
# all programs first builds the whole tree in Release (warnings are errors),
# which is the Release-build goal.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUOR_BENCH_DIR:-$root/build-bench}"
"$root/tools/deps.sh"
# The peers of the benchmarks only.
peers=()
for pkg in libpugixml-dev liblua5.4-dev; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then peers+=("$pkg"); fi
done
if [ ${#peers[@]} -gt 0 ]; then
  echo "Installing: ${peers[*]}"
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${peers[@]}"
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUOR_BENCH=ON >/dev/null
jobs="${QUOR_BENCH_JOBS:-$(nproc)}"
programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then programs=(game gop engine_base level csl minutes program); fi
targets=()
for program in "${programs[@]}"; do targets+=("bench_$program"); done
goals="$(mktemp)"
out="$(mktemp)"
trap 'rm -f "$goals" "$out"' EXIT
if [ $# -eq 0 ]; then
  if cmake --build "$build" -j "$jobs"; then release="met"; else release="not met"; fi
  printf 'GOAL\t5 Release build of the whole tree, warnings as errors\t%s\tpasses\t%s\n' \
    "$([ "$release" = met ] && echo passed || echo failed)" "$release" >> "$goals"
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
cd "$build"
status=0
for program in "${programs[@]}"; do
  echo
  echo "### bench_$program"
  # The goal rows go to the table; the rest is printed as it comes.
  "$build/bench/bench_$program" | tee "$out" | grep -v $'^GOAL\t' || status=1
  grep $'^GOAL\t' "$out" >> "$goals" || true
done
echo
echo "### goals"
printf '%-96s %-12s %-12s %s\n' "goal" "figure" "bound/peer" "result"
cut -f2- "$goals" | while IFS=$'\t' read -r goal figure bound result; do
  printf '%-96s %-12s %-12s %s\n' "$goal" "$figure" "$bound" "$result"
done
exit $status
