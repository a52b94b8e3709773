#!/usr/bin/env bash
# Builds the benchmark programs in Release (into build-bench/, or
# $QUOR_BENCH_DIR) and runs them. They print min / median / max over several
# repetitions (QUOR_BENCH_REPS, 7 by default) and, where a peer exists, the
# peer's figure from the same run and the ratio. QUOR_BENCH_MB sets the size of
# the serialiser's document (50 by default). QUOR_BENCH_CPU=1 times by the
# process's CPU time instead of the wall clock, for a machine loaded by other work. Arguments name the programs to
# run (game, gop, engine_base, level, csl, minutes); none runs them all.
# minutes: the bundled map's game minutes with its computer players through
# the program (QUOR_BENCH_MINUTES a repetition, 3 by default).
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
if [ ${#programs[@]} -eq 0 ]; then programs=(game gop engine_base level csl minutes); fi
targets=()
for program in "${programs[@]}"; do targets+=("bench_$program"); done
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
cd "$build"
for program in "${programs[@]}"; do
  echo
  echo "### bench_$program"
  "$build/bench/bench_$program"
done
