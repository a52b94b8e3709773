#!/usr/bin/env bash
# What a played game executes: builds the program and its drivers with clang
# source coverage in a build folder of its own, plays the bundled sessions
# and prints, per folder of the sources, the share of functions executed and
# the functions never executed. Code that only tests reach shows up there.
# Not a CI step (the build and the sessions take long).
#   tools/reach.sh [--report-only]
#   QUOR_REACH_BUILD_DIR  build folder (default build-reach)
#   QUOR_REACH_JOBS       compile jobs (default nproc)
#   QUOR_REACH_SECONDS    how long the program runs at the main menu (default 60)
# The sessions, each in its own copy of game/ with its own home:
#   1. the program from its start to the main menu under Xvfb, ended as a
#      user ends it (SIGTERM), and the same headless with the bundled map;
#   2. the main menu's network game of two processes: the host hosts on the
#      network card, the client joins, the campaign card's mission runs
#      (tests/app/menupeer);
#   3. the scripted scenario on the bundled map for ten minutes of game time
#      (tests/app/scenario/FirstVillage.txt), saved, and the savegame loaded
#      and played on for a minute;
#   4. the two-process network game on the bundled map for one minute of
#      game time (tests/app/netpeer).
# --report-only prints the table from the profiles of the last run again.
# Output: the table on standard output; the lists of never executed
# functions in BUILD/reach/unreached/FOLDER.txt.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUOR_REACH_BUILD_DIR:-$root/build-reach}"
jobs="${QUOR_REACH_JOBS:-$(nproc)}"
menu_seconds="${QUOR_REACH_SECONDS:-60}"
report_only=0
if [ "${1:-}" = "--report-only" ]; then report_only=1; fi
out="$build/reach"
profiles="$out/profiles"
binaries=("$build/app/Quor4" "$build/tests/app/quor_scenario" "$build/tests/app/quor_test_netpeer"
  "$build/tests/app/quor_test_menupeer")

if [ "$report_only" -eq 0 ]; then
  "$root/tools/deps.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG -fprofile-instr-generate -fcoverage-mapping" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG -fprofile-instr-generate -fcoverage-mapping" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUOR_WERROR=OFF >/dev/null
  cmake --build "$build" -j "$jobs" --target Quor4 quor_scenario quor_test_netpeer quor_test_menupeer

  rm -rf "$out"
  mkdir -p "$profiles"
  sessions="$out/sessions"
  mkdir -p "$sessions"
  export LLVM_PROFILE_FILE="$profiles/%p-%m.profraw"
  # A session's own copy of game/ with its own home and runtime folder (so
  # that no two copies share the single-instance lock or a profile); the
  # drivers take the session folder and set these themselves.
  new_session() {
    local name="$1"
    mkdir -p "$sessions/$name/home" "$sessions/$name/run"
    chmod 700 "$sessions/$name/run"
    cp -r "$root/game" "$sessions/$name/game"
    # What a run in the source tree left there: a stale GUI cache with the
    # copy's time would pass for current.
    rm -f "$sessions/$name/game/data/config/gui/quor.cdf" "$sessions/$name/game/MemoryLog.txt"
    echo "$sessions/$name"
  }
  # Runs the program in the session for the given seconds, then ends it as a
  # user would (SIGTERM: it leaves its frame loop and writes its profile).
  run_for() {
    local seconds="$1" folder="$2"; shift 2
    env -C "$folder/game" HOME="$folder/home" XDG_RUNTIME_DIR="$folder/run" "$@" >"$folder/run.log" 2>&1 &
    local pid=$!
    sleep "$seconds"
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" || true
  }

  echo "reach: 1. the program to its main menu under Xvfb, and the bundled map headless" >&2
  session="$(new_session menu)"
  display=":$((90 + RANDOM % 500))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$session/xvfb.log" 2>&1 &
  xvfb=$!
  sleep 2
  run_for "$menu_seconds" "$session" DISPLAY="$display" "$build/app/Quor4"
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  session="$(new_session level)"
  run_for "$menu_seconds" "$session" QUOR_HEADLESS=1 "$build/app/Quor4" /level data/maps/FirstIsles.www

  echo "reach: 2. the main menu's network game of two processes" >&2
  host="$(new_session menuhost)"
  client="$(new_session menuclient)"
  port_file="$sessions/menu.port"
  "$build/tests/app/quor_test_menupeer" "$host" host "$port_file" 600 Host "$host/result.txt" \
    >"$host/run.log" 2>&1 &
  menu_host=$!
  "$build/tests/app/quor_test_menupeer" "$client" join "$port_file" 600 Client "$client/result.txt" \
    >"$client/run.log" 2>&1 || true
  wait "$menu_host" || true

  echo "reach: 3. the scripted scenario for ten minutes, saved, loaded and played on" >&2
  session="$(new_session scenario)"
  (cd "$session/game" && HOME="$session/home" XDG_RUNTIME_DIR="$session/run" QUOR_HEADLESS=1 \
    "$build/tests/app/quor_scenario" data/maps/FirstIsles.www 10 reach.sww \
    --commands "$root/tests/app/scenario/FirstVillage.txt") \
    >"$session/run.log" 2>&1 || echo "reach: the scripted scenario failed (see $session/run.log)" >&2
  (cd "$session/game" && HOME="$session/home" XDG_RUNTIME_DIR="$session/run" QUOR_HEADLESS=1 \
    "$build/tests/app/quor_scenario" reach.sww 1) >"$session/load.log" 2>&1 ||
    echo "reach: the savegame's load failed (see $session/load.log)" >&2

  echo "reach: 4. the two-process network game on the bundled map for a minute" >&2
  host="$(new_session nethost)"
  client="$(new_session netclient)"
  port_file="$sessions/net.port"
  # 600 ticks of 100 ms: one minute of game time.
  "$build/tests/app/quor_test_netpeer" "$host" host "$port_file" 600 0 "$host/result.txt" "$host/progress.txt" \
    >"$host/run.log" 2>&1 &
  net_host=$!
  for _ in $(seq 1 600); do
    [ -s "$port_file" ] && break
    sleep 0.5
  done
  if [ -s "$port_file" ]; then
    "$build/tests/app/quor_test_netpeer" "$client" join "$(head -n 1 "$port_file")" 600 0 "$client/result.txt" \
      "$client/progress.txt" >"$client/run.log" 2>&1 || true
  fi
  wait "$net_host" || true
  # The copies of game/ are large; the logs stay.
  find "$sessions" -mindepth 2 -maxdepth 2 -name game -type d -exec rm -rf {} +
fi

shopt -s nullglob
raw=("$profiles"/*.profraw)
if [ "${#raw[@]}" -eq 0 ]; then
  echo "reach: no profiles in $profiles (did the sessions run?)" >&2
  exit 1
fi
llvm-profdata merge -sparse "${raw[@]}" -o "$out/merged.profdata"
objects=()
for binary in "${binaries[@]}"; do
  if [ ${#objects[@]} -eq 0 ]; then objects+=("$binary"); else objects+=(-object "$binary"); fi
done
llvm-cov export -format=text -skip-expansions -instr-profile="$out/merged.profdata" "${objects[@]}" >"$out/coverage.json"

# The project's own sources only (tests and their drivers left out): per
# folder under the root, a function counts as executed when any binary ran
# it; template instances and copies in several binaries count once.
python3 - "$root" "$out" <<'EOF'
import collections, json, os, subprocess, sys
root, out = sys.argv[1], sys.argv[2]
data = json.load(open(os.path.join(out, "coverage.json")))
executed = collections.defaultdict(dict)
for export in data["data"]:
    for function in export["functions"]:
        files = function.get("filenames") or []
        if not files:
            continue
        path = os.path.realpath(files[0])
        if not path.startswith(root + os.sep):
            continue
        relative = os.path.relpath(path, root)
        folder = relative.split(os.sep)[0]
        if folder in ("tests", "bench", "tools", "build") or folder.startswith("build"):
            continue
        if os.sep not in relative:
            folder = "."
        # A function is its name and its first line in its file.
        line = function["regions"][0][0] if function.get("regions") else 0
        key = (function["name"], relative, line)
        executed[folder][key] = executed[folder].get(key, False) or function["count"] > 0
names = sorted({key[0] for functions in executed.values() for key in functions})
demangled = {}
if names:
    result = subprocess.run(["llvm-cxxfilt"], input="\n".join(names), capture_output=True, text=True)
    demangled = dict(zip(names, result.stdout.splitlines()))
unreached = os.path.join(out, "unreached")
os.makedirs(unreached, exist_ok=True)
total_all = reached_all = 0
print(f"{'folder':<16} {'functions':>9} {'executed':>9} {'share':>7}")
for folder in sorted(executed):
    functions = executed[folder]
    reached = sum(1 for value in functions.values() if value)
    total_all += len(functions)
    reached_all += reached
    print(f"{folder:<16} {len(functions):>9} {reached:>9} {100.0 * reached / len(functions):>6.1f}%")
    with open(os.path.join(unreached, folder.replace(os.sep, "_") + ".txt"), "w") as listing:
        for (name, relative, line), value in sorted(functions.items(), key=lambda item: (item[0][1], item[0][2])):
            if not value:
                listing.write(f"{relative}:{line} {demangled.get(name, name)}\n")
if total_all:
    print(f"{'all':<16} {total_all:>9} {reached_all:>9} {100.0 * reached_all / total_all:>6.1f}%")
print(f"never executed, per folder: {unreached}/FOLDER.txt")
EOF
