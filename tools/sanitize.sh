#!/usr/bin/env bash
# Builds the project with sanitizers (clang) into its own folder and runs the
# tests there; any sanitizer report fails the test that caused it.
#   tools/sanitize.sh [address,undefined | thread] [ctest arguments...]
# "address,undefined" (the default) runs every test with leak checking on.
# Its build is also the fuzzing build (tools/fuzz.sh): the libraries carry
# libFuzzer's coverage hooks as well, so CI compiles the sources once for both.
# "thread" runs the suites of the code that shares data between threads: job
# scheduler, file watching, debug channels, frame loop, threads and locks,
# network engine and sessions (the two-process game too), crash handler and
# its signal handling, sound manager thread, the GUI core's queues, the
# input engine, the tool bar's pause flag read by the game job's tick, the
# mouse pointer's watchdog, the trigger engine's key lock,
# the model runtime, drawing text, the render threads, the resource loader
# with the texture manager and streamer on it, the text engine's lock around a
# layout run, and compiling shaders beside
# the render thread, background model loads beside the frames, and effect
# files read on the loader thread beside render objects and batching jobs,
# particle steps on the scheduler's workers, the user-content scan, and a
# level restart, whose start command the game job's thread receives.
#   --configure-only          configures the build folder and stops
#   QUOR_SANITIZE_BUILD_DIR   build folder (default build-sanitize-<sanitizers>)
#   QUOR_SANITIZE_JOBS        parallel compile and test jobs (default: nproc to compile, and
#                             to test as many as the memory holds at 2 GB each)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
configure_only=0
if [ "${1:-}" = "--configure-only" ]; then
  configure_only=1
  shift
fi
sanitizers="${1:-address,undefined}"
shift || true
build="${QUOR_SANITIZE_BUILD_DIR:-$root/build-sanitize-${sanitizers//,/-}}"
jobs="${QUOR_SANITIZE_JOBS:-$(nproc)}"
# Sanitized program runs hold about 1.1 GB each, the longest saved-game run
# 3.2 GB: without a job count of its own the test run keeps to what the
# memory free when the tests start holds (other work on the machine
# included), so the kernel kills no test for want of it.
test_jobs="$jobs"
limit_test_jobs_by_memory() {
  [ -n "${QUOR_SANITIZE_JOBS:-}" ] && return 0
  local mem_kb by_memory
  mem_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
  by_memory=$(( mem_kb / (2048 * 1024) ))
  [ "$by_memory" -lt 1 ] && by_memory=1
  [ "$by_memory" -lt "$test_jobs" ] && test_jobs="$by_memory"
  echo "sanitize: $test_jobs test jobs ($(( mem_kb / 1024 )) MB free)"
}

fuzz=OFF
case "$sanitizers" in
  address,undefined | undefined,address) fuzz=ON ;;
esac

"$root/tools/deps.sh"
# Clang warns differently from gcc: its warnings are errors here as well, so
# the whole project stays warning-clean under both compilers.
# Assertions stay on (NDEBUG undefined): this build is where they are checked.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g -UNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g -UNDEBUG" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUOR_WERROR=ON \
  -DQUOR_SANITIZE="$sanitizers" -DQUOR_FUZZ="$fuzz" >/dev/null
if [ "$configure_only" -eq 1 ]; then
  exit 0
fi

# exitcode: a report turns a test's own success into a failure.
# use_sigaltstack=0: the program keeps its own alternate signal stack for the
# crash handler; the one the address sanitizer gives every thread breaks the
# crash handler's walk of another thread's stack.
# intercept_tls_get_addr=0: this clang's runtime guesses a dynamic TLS
# block's range from a header it assumes an older C library wrote before the
# block; a block that merely starts 16 bytes into a page gives a bogus range
# (seen as "DTLS 14 at 0x…a5ad-0x…180000b6af"), and the leak checker's tracer
# dies on it with a signal 11 at exit, depending only on the heap's layout
# (the working folder's length moves it). The blocks are still scanned, as
# heap memory reached from the thread's vector of them.
export ASAN_OPTIONS="detect_leaks=1:use_sigaltstack=0:exitcode=86:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="exitcode=86:suppressions=$root/tools/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=86${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# llvmpipe renders on worker threads that the leak checker's stop-the-world
# tracer can catch half-ended (it then fails with a signal 11 of its own):
# the software renderer draws on the calling thread instead.
export LP_NUM_THREADS=0
# The driver's shader disk cache is on: the normal build's tests have filled
# it with the same shaders, so a sanitized drawing test compiles none (that
# was a quarter of its time). Beside its writer thread the leak checker's
# tracer no longer fails at exit since it stopped guessing thread-local
# ranges. The thread sanitizer run keeps it off, as that sanitizer does not
# see the driver's own hand-over to the thread.
if [ "$sanitizers" = thread ]; then
  export MESA_SHADER_CACHE_DISABLE=true
fi
# OpenAL's device backends load sound-server client libraries whose
# thread-local blocks met the runtime's misread above (in the network-play
# peers and the scenario driver); the null backend loads none and serves the
# same tests.
export ALSOFT_DRIVERS="null"
export TSAN_OPTIONS="halt_on_error=1:exitcode=86:second_deadlock_stack=1:suppressions=$root/tools/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"

case "$sanitizers" in
  thread)
    targets=(test_platform test_engine_services test_app test_netcom test_sound test_gui test_granny test_render test_render_models test_render_cloth test_gdi test_menus)
    filter='^((JobScheduler[A-Za-z]*|FileChange[A-Za-z]*|DirWatch[A-Za-z]*|SocketChannel|SocketMessageRead|Socket|FrameLoopTest|FrameStepTest|GameJobs|Thread|ThreadObject|CriticalSection|ScopedLock|Event|NetComEngine2|GameNetEngine|NetSession|NetPlayTest|CrashHandler[A-Za-z]*|CrashSignals[A-Za-z]*|SoundManagerThreadTest|GUICoreTest|GUIInputTest|GUISequencePlayerTest|TriggerKeyLockTest|GrannyRuntimeTest|RenderThread|RenderThreadProcessor|ResourceLoader|TextureManager|TextureStreamer|GdiDraw|MousePointerTest|TextTagsTest|TextTagsInGame[A-Za-z]*PathTest|ClothRendererWorkersTest|UsercontentListTest|StrategyMapNotices|WindowShownRecord|ToolBarPauseThreadTest)\.|WithAndWithoutWorkers/ParticleSimulateJobs\.[A-Za-z]*|ShaderCache\.CompilingBesideTheRenderThread|ModelManagerTest\.FiftyBackgroundLoads[A-Za-z]*|EffectLoadingTest\.RenderObjectsMadeWhileTheLoaderReadsStaySound|EffectRendererWorkers\.[A-Za-z]*|InfobarTest\.RegistrationOnOneThreadAndLookUpsOnAnotherShareTheLock|TradeIndicatorTest\.ShowAndRenderFromTwoThreadsKeepOneState|TextEngineTest\.LevelTextsExchangedOnOneThreadWhileAnotherLooksThemUp|AmbientConditionTest\.CountingWhileTheListenerMovesRacesWithNothing|ObjectListMenuTest\.TheGameJobAddsAndRemovesWhileTheGUISorts|MiniMapWrapperTest\.TheGameJobWritesDisastersAndPingsWhileTheGUIReadsThem|AmbientWorldPathTest\.RestartingTheLevelFromTheExitMenuKeepsOneSetOfEmitters)'
    cmake --build "$build" -j "$jobs" --target "${targets[@]}"
    cd "$build"
    limit_test_jobs_by_memory
    ctest --output-on-failure -j "$test_jobs" --timeout 300 -R "$filter" "$@"
    ;;
  *)
    cmake --build "$build" -j "$jobs"
    "$root/tools/seed-test-costs.sh" "$build"
    cd "$build"
    limit_test_jobs_by_memory
    ctest --output-on-failure -j "$test_jobs" --timeout 300 "$@"
    ;;
esac
