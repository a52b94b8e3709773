#!/usr/bin/env bash
# What a played game executes: builds the program and its drivers with clang
# source coverage in a build folder of its own, plays the bundled sessions
# and prints, per folder of the sources, the share of functions executed and
# the functions never executed. Code that only tests reach shows up there.
# Not a CI step (the build and the sessions take long).
#   tools/reach.sh [--report-only]
#   QUOR_REACH_BUILD_DIR  build folder (default build-reach)
#   QUOR_REACH_JOBS       compile jobs (default nproc)
#   QUOR_REACH_SECONDS    how long the campaign's mission is played in the
#                         window (default 60)
# The sessions, each in its own copy of game/ with its own home:
#   1. the program in a window under Xvfb, driven by xdotool as a player
#      clicks: the first start's name, each card of the main menu, the
#      campaign card's mission played for a while, ended as a user ends it
#      (SIGTERM); and the bundled map headless, which the program ends
#      itself after two seconds of game time;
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
  # The window session's clicks and screenshots.
  if ! command -v xdotool >/dev/null || ! command -v import >/dev/null; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends xdotool imagemagick
  fi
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
  # The screen's colour at a point of the X display, as "#RRGGBB".
  pixel() {
    import -display "$1" -window root -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n 1
  }
  # Clicks the point once a button's blue shows there: the coverage build
  # is slow, so each step waits for what it clicks (at most the seconds
  # given, a minute by default).
  click_button() {
    local display="$1" x="$2" y="$3" what="$4" seconds="${5:-60}"
    for _ in $(seq 1 $((seconds * 2))); do
      if [ "$(pixel "$display" "$x" "$y")" = "#3246C8" ]; then
        DISPLAY="$display" xdotool mousemove "$x" "$y" click 1
        sleep 2
        return 0
      fi
      sleep 0.5
    done
    echo "reach: no $what button showed at $x,$y" >&2
    return 1
  }
  # The program in a window as a player starts it from the shell: the first
  # start's name, each card of the main menu and back, then the campaign's
  # mission played for a while with the keys and the mouse, and ended by
  # SIGTERM (it leaves its frame loop and writes its profile). The points
  # are those of the bundled menus on the 1280x1024 screen; a screenshot of
  # every step is kept in the session's shots/.
  play_window() {
    local folder="$1" display="$2"
    local shots="$folder/shots"
    mkdir -p "$shots"
    env -C "$folder/game" HOME="$folder/home" XDG_RUNTIME_DIR="$folder/run" DISPLAY="$display" \
      "$build/app/Quor4" >"$folder/run.log" 2>&1 &
    local pid=$!
    local step=0
    shot() {
      step=$((step + 1))
      import -display "$display" -window root "$shots/$(printf '%02d' "$step")-$1.png" 2>/dev/null || true
    }
    if click_button "$display" 640 421 "first start's name"; then
      DISPLAY="$display" xdotool type --delay 150 Reach || true
      sleep 1
      DISPLAY="$display" xdotool mousemove 640 494 click 1 || true
      sleep 3
      shot mainmenu
      # A card's button, then the buttons clicked on the card (the options'
      # tabs, the user content's warning accepted), then the start page.
      local card name x y points
      for card in campaign:659:154 presets:659:212 custom:659:270 load:659:328 \
        options:659:386:440:130:630:130:820:130:1009:130 profiles:659:444 credits:659:502 \
        content:659:560:499:587 network:979:214 licence:979:568; do
        IFS=: read -r name x y points <<<"$card"
        click_button "$display" "$x" "$y" "$name card's" || break
        sleep 2
        shot "$name"
        while [ -n "$points" ]; do
          IFS=: read -r x y points <<<"$points"
          click_button "$display" "$x" "$y" "$name card's" || break
          sleep 1
          shot "$name"
        done
        click_button "$display" 1010 923 "start page" || break
      done
      if click_button "$display" 659 154 "campaign card's" && click_button "$display" 1000 794 "start game" &&
        click_button "$display" 640 790 "loading screen's start" 300; then
        sleep 5
        shot mission
        # The camera by keys and the mouse wheel, a click on the warehouse.
        DISPLAY="$display" xdotool key --delay 400 Left Left Up Up Right Right Down Down || true
        DISPLAY="$display" xdotool mousemove 640 500 click 5 click 5 click 4 || true
        DISPLAY="$display" xdotool mousemove 620 400 click 1 || true
        sleep "$menu_seconds"
        shot played
      fi
    fi
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" || true
  }

  echo "reach: 1. the program under Xvfb: its first start, the main menu's cards and the campaign's mission;" \
    "the bundled map headless" >&2
  session="$(new_session menu)"
  # Xvfb picks a free display and names it once it takes connections
  # (other X servers may run on this machine).
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$session/display" >"$session/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 1 100); do
    [ -s "$session/display" ] && break
    sleep 0.1
  done
  if [ -s "$session/display" ]; then
    play_window "$session" ":$(head -n 1 "$session/display")"
  else
    echo "reach: Xvfb did not start (see $session/xvfb.log)" >&2
  fi
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  session="$(new_session level)"
  # Headless, the program plays two seconds of the level's game time and
  # ends by itself (SIGTERM ends it should it hang).
  env -C "$session/game" HOME="$session/home" XDG_RUNTIME_DIR="$session/run" QUOR_HEADLESS=1 \
    timeout 600 "$build/app/Quor4" /level data/maps/FirstIsles.www >"$session/run.log" 2>&1 ||
    echo "reach: the headless level run failed (see $session/run.log)" >&2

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
  # The driver's minutes are game time, which the savegame carries on: ten
  # minutes saved, one more played.
  (cd "$session/game" && HOME="$session/home" XDG_RUNTIME_DIR="$session/run" QUOR_HEADLESS=1 \
    "$build/tests/app/quor_scenario" reach.sww 11) >"$session/load.log" 2>&1 ||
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
        # A function is where its body starts in its file, so that the
        # instances of a template are one function; its name is the first
        # instance's.
        regions = function.get("regions") or [[0, 0]]
        key = (relative, regions[0][0], regions[0][1])
        name, reached = executed[folder].get(key, (function["name"], False))
        executed[folder][key] = (name, reached or function["count"] > 0)
# A function of internal linkage is named "FILE:MANGLED".
names = sorted({name for functions in executed.values() for name, _ in functions.values()})
demangled = {}
if names:
    mangled = [name.rsplit(":", 1)[-1] for name in names]
    result = subprocess.run(["llvm-cxxfilt"], input="\n".join(mangled), capture_output=True, text=True)
    demangled = dict(zip(names, result.stdout.splitlines()))
unreached = os.path.join(out, "unreached")
os.makedirs(unreached, exist_ok=True)
total_all = reached_all = 0
print(f"{'folder':<16} {'functions':>9} {'executed':>9} {'share':>7}")
for folder in sorted(executed):
    functions = executed[folder]
    reached = sum(1 for _, value in functions.values() if value)
    total_all += len(functions)
    reached_all += reached
    print(f"{folder:<16} {len(functions):>9} {reached:>9} {100.0 * reached / len(functions):>6.1f}%")
    with open(os.path.join(unreached, folder.replace(os.sep, "_") + ".txt"), "w") as listing:
        for (relative, line, _), (name, value) in sorted(functions.items()):
            if not value:
                listing.write(f"{relative}:{line} {demangled.get(name, name)}\n")
if total_all:
    print(f"{'all':<16} {total_all:>9} {reached_all:>9} {100.0 * reached_all / total_all:>6.1f}%")
print(f"never executed, per folder: {unreached}/FOLDER.txt")
EOF
