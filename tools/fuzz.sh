#!/usr/bin/env bash
# Builds the libFuzzer targets of the readers of outside files with clang in their own build
# folder and runs each for a bounded time; a crash fails the run.
#   QUOR_FUZZ_SECONDS  time per target (default 20)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUOR_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${QUOR_FUZZ_SECONDS:-20}"
jobs="$(nproc)"
if [ "$jobs" -gt 6 ]; then jobs=6; fi

# Other folders' code is built too, and clang warns differently from gcc:
# warnings are the gcc build's business.
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOR_FUZZ=ON -DQUOR_WERROR=OFF >/dev/null
targets=(FuzzInOutText FuzzInOutBinary FuzzArchive FuzzZipFile)
ninja -C "$build" -j "$jobs" "${targets[@]}" FuzzSeedWriter

seeds="$build/fuzz-seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
"$build/tests/fuzz/FuzzSeedWriter" "$seeds"

for target in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  echo "Fuzzing $target for ${seconds}s"
  # The corpus folder comes first so that new finds are kept there.
  (cd "$build" && "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -max_len=65536 -print_final_stats=0 "$corpus" "$seeds" 2>"$build/$target.log") || {
    tail -n 60 "$build/$target.log"
    echo "$target failed"
    exit 1
  }
  echo "$target: $(grep -c '' "$build/$target.log") log lines, no crash"
done
