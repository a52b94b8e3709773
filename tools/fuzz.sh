#!/usr/bin/env bash
# Builds the libFuzzer targets of every reader of outside input (clang, with
# the address and undefined-behaviour sanitizers) and runs each for a bounded
# time; a crash, a hang, a leak, too much memory or a failed check fails the run.
#   tools/fuzz.sh [SECONDS [MAX_LEN]] [TARGET...]
#   tools/fuzz.sh --list           names the targets and stops
#   tools/fuzz.sh --build-only     builds the targets and their seeds and stops
#   tools/fuzz.sh --run-only       runs what an earlier --build-only left
#   tools/fuzz.sh 600 1048576      a long run: ten minutes per target, inputs up to 1 MiB
#   QUOR_FUZZ_SECONDS   time per target when no SECONDS is given (default 5)
#   QUOR_FUZZ_MAX_LEN   largest input when no MAX_LEN is given (default 65536)
#   QUOR_FUZZ_JOBS      targets fuzzed at once (default: a third of the processors, at most 4)
#   QUOR_FUZZ_BUILD_DIR build folder (default: the one tools/sanitize.sh uses
#                       for address,undefined, which builds the same way)
# Finds go to build-folder/fuzz-corpus/TARGET, crashes to build-folder/fuzz-crashes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUOR_FUZZ_BUILD_DIR:-$root/build-sanitize-address-undefined}"

list_only=0
build_only=0
run_only=0
seconds="${QUOR_FUZZ_SECONDS:-5}"
max_len="${QUOR_FUZZ_MAX_LEN:-65536}"
wanted=()
numbers=0
for argument in "$@"; do
  case "$argument" in
    --list) list_only=1 ;;
    --build-only) build_only=1 ;;
    --run-only) run_only=1 ;;
    [0-9]*)
      if [ "$numbers" -eq 0 ]; then seconds="$argument"; else max_len="$argument"; fi
      numbers=$((numbers + 1)) ;;
    *) wanted+=("$argument") ;;
  esac
done

jobs="${QUOR_FUZZ_JOBS:-$(( $(nproc) / 3 ))}"
if [ "$jobs" -lt 1 ]; then jobs=1; fi
if [ "$jobs" -gt 4 ]; then jobs=4; fi

# The same configuration as tools/sanitize.sh address,undefined, so one build
# serves the sanitizer suite and the fuzzing.
if [ "$run_only" -eq 0 ]; then
  QUOR_SANITIZE_BUILD_DIR="$build" "$root/tools/sanitize.sh" --configure-only address,undefined
fi
mapfile -t targets < "$build/fuzz-targets.txt"
if [ "$list_only" -eq 1 ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
if [ "${#wanted[@]}" -gt 0 ]; then targets=("${wanted[@]}"); fi
seeds="$build/fuzz-seeds"
# The build and the seeds; a run-only pass uses what a build-only one left.
if [ "$run_only" -eq 0 ]; then
  build_jobs="${QUOR_SANITIZE_JOBS:-$(nproc)}"
  cmake --build "$build" -j "$build_jobs" --target "${targets[@]}" FuzzSeedWriter

  rm -rf "$seeds"
  mkdir -p "$seeds"
  (cd "$build" && "$build/tests/fuzz/FuzzSeedWriter" "$seeds")
  # The bundled files are seeds of their readers.
  copy_seeds() {
    local target="$1"; shift
    mkdir -p "$seeds/$target"
    find "$@" -type f -exec cp {} "$seeds/$target/" \;
  }
  game="$root/game/data"
  copy_seeds FuzzWorldFile "$game/maps" -name '*.www'
  copy_seeds FuzzIslandFile "$game/maps" -name '*.isd'
  copy_seeds FuzzTrigger "$game/maps" -name '*.abl'
  copy_seeds FuzzAssetDefinitions "$game/config/game" -name '*.xml'
  copy_seeds FuzzProfileDefinitions "$game/config/ai" -name '*.xml'
  copy_seeds FuzzQuestDefinitions "$game/config/questconfig" -name '*.xml'
  copy_seeds FuzzTextDefinitions "$game/config/TextEditor" -name '*.xml'
  copy_seeds FuzzFeatureDefinitions "$game/config/features" -name '*.xml'
  copy_seeds FuzzVariation "$game/graphics" -name '*.ifo'
  copy_seeds FuzzEffectSource "$game/system/shaders" -name '*.fx*'
  copy_seeds FuzzEnvironment "$game/config/engine" -name '*.xml'
  copy_seeds FuzzScriptSource "$game/ai" "$root/tests/csl/scripts" -name '*.csl'
  copy_seeds FuzzGrammarTable "$game/ai" -name '*.cgt'
  copy_seeds FuzzImageDDS "$game/graphics" -name '*.dds'
  copy_seeds FuzzImagePNG "$game/graphics" -name '*.png'
  copy_seeds FuzzImageTGA "$game/graphics" -name '*.tga'
  copy_seeds FuzzBackgroundFile "$game/config/gui" -name '*.bg2'
  copy_seeds FuzzGUISequence "$game/config/gui" -name '*.xml'
  copy_seeds FuzzModelFile "$game/graphics" '(' -name '*.model' -o -name '*.anim' ')'
  copy_seeds FuzzVideo "$game/movies" -name '*.bik'
  copy_seeds FuzzClothFile "$game/graphics" -name '*.cloth'
  copy_seeds FuzzKeyMap "$game/config/game" -name '*.ini'
  copy_seeds FuzzEffectFile "$game/graphics" -name '*.efc'
  copy_seeds FuzzSoundFile "$game/sound" -name '*.wav'
  copy_seeds FuzzSoundDatabase "$game/sound" -name '*.xml'
  copy_seeds FuzzRenderConfig "$game/graphics" -name '*.cfg'
  copy_seeds FuzzGUIDefinition "$game/config/gui/menudefinitions" -name '*.dlg'
  copy_seeds FuzzAlphaMask "$game/graphics" -name '*.abm'
  # A pattern target's first byte picks the kind: even a city pattern, odd a
  # special one.
  mkdir -p "$seeds/FuzzAIPattern"
  for file in "$game"/config/ai/Pattern/*.pat "$game"/config/ai/Pattern/*.ipa; do
    [ -f "$file" ] || continue
    kind=0
    case "$file" in *.ipa) kind=1 ;; esac
    { printf "\\$(printf '%03o' "$kind")"; cat "$file"; } > "$seeds/FuzzAIPattern/$(basename "$file")"
  done
  # The cursor target's first byte is the length of the hot-spot text.
  mkdir -p "$seeds/FuzzCursorFile"
  for picture in "$game"/graphics/ui/cursors/*.png; do
    [ -f "$picture" ] || continue
    hot="${picture%.png}.hot"
    text=""
    if [ -f "$hot" ]; then text="$(head -c 200 "$hot")"; fi
    { printf "\\$(printf '%03o' "${#text}")"; printf '%s' "$text"; cat "$picture"; } > "$seeds/FuzzCursorFile/$(basename "$picture")"
  done
  # The game's family, as the font reader finds it installed.
  mkdir -p "$seeds/FuzzFontFile"
  if font="$(fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null)" && [ -f "$font" ]; then
    cp "$font" "$seeds/FuzzFontFile/"
  fi
  # Inputs of earlier faults: every short pass runs them first.
  for folder in "$root"/tests/fuzz/regressions/*/; do
    [ -d "$folder" ] || continue
    copy_seeds "$(basename "$folder")" "$folder"
  done
fi
if [ "$build_only" -eq 1 ]; then
  exit 0
fi

run_target() {
  local target="$1" seconds="$2" max_len="$3" build="$4" seeds="$5"
  local corpus="$build/fuzz-corpus/$target" log="$build/fuzz-logs/$target.log"
  local own="$seeds/$target"
  # The serialiser and archive targets share the seeds at the top.
  if [ ! -d "$own" ]; then own="$seeds"; fi
  mkdir -p "$corpus" "$build/fuzz-crashes"
  # A font file is whole only far beyond the other readers' inputs.
  if [ "$target" = FuzzFontFile ] && [ "$max_len" -lt 1048576 ]; then max_len=1048576; fi
  # fontconfig keeps each added font file for the process, out of the leak
  # checker's sight; only its own allocations are left out.
  local lsan="${LSAN_OPTIONS:-}"
  if [ "$target" = FuzzFontFile ]; then
    lsan="${lsan:+$lsan:}suppressions=$root/tests/fuzz/FontFileLeaks.supp"
  fi
  # The corpus folder comes first so that new finds are kept there.
  if (cd "$build" && LSAN_OPTIONS="$lsan" "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -malloc_limit_mb=1024 -max_len="$max_len" -print_final_stats=0 \
        -artifact_prefix="$build/fuzz-crashes/$target-" "$corpus" "$own" >"$log" 2>&1); then
    echo "$target: ${seconds}s, $(grep -c '' "$log") log lines, no finding"
  else
    tail -n 60 "$log"
    echo "$target: FINDING (log $log)"
    return 1
  fi
}
export -f run_target
export root
mkdir -p "$build/fuzz-logs"
echo "Fuzzing ${#targets[@]} targets, ${seconds}s each, inputs up to $max_len bytes, $jobs at once"
printf '%s\n' "${targets[@]}" |
  xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ {} "$seconds" "$max_len" "$build" "$seeds"
