// The program as a player runs it, on the bundled map: each case starts the
// program's own start-up and frame loop in a child process of its own (this
// program again, with "--child"), headless, in a copy of the game folder
// with a home of its own, and reads what the child writes.
//   start     start to the first frame of the game, on the real clock: cold
//             (a new home, no compiled GUI cache) and warm (again with both),
//             with the start's phases (the footprint log's steps).
//   frames    CPU per drawn frame at 1280 x 1024 on the software renderer,
//             the default view once the game runs, both devices.
//   memory    resident memory one minute into the game at 1280 x 1024 (one
//             frame in 10 drawn), by the start's phases and the play.
//   tick      one simulation tick of the game the level start made (its
//             computer players' scripts running), by the tick's steps.
//   lockstep  the two-process lock-step run of 10,000 ticks (the network
//             test's peers, host and client on the loopback).
// Arguments name the cases; none runs them all. Times are the children's
// CPU (QUOR_BENCH_CPU=1) or wall time, as the other programs' clock.

#include "bench/Bench.h"
#include "bench/WorkingWorld.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "app/GameApp.h"
#include "app/GameJobs.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "engine/base/ZQString.h"
#include "engine/services/MemoryLog.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kLevel = "data/maps/FirstIsles.www";

// ---------------------------------------------------------------- child

// The CPU time of a clock (the process's or the calling thread's) in seconds.
double CpuClockSeconds(clockid_t clock)
{
    timespec time {};
    clock_gettime(clock, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A figure in KB of a /proc/self file of "Key: value kB" lines ("status":
// "VmRSS", "VmHWM"; "smaps_rollup": "Anonymous"), 0 when not found.
long ProcKb(const char* file, const char* key)
{
    std::ifstream in(std::string("/proc/self/") + file);
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    return 0;
}

long StatusKb(const char* key)
{
    return ProcKb("status", key);
}

class CBenchApp : public CGameApp
{
public:
    // A frame as RunFrame runs it, without drawing (as the scenario driver's
    // frames that are not drawn): the queue swap, the game and GUI jobs'
    // steps and the window's messages; true when the quit message came.
    bool RunFrameUndrawn()
    {
        CMainControl* control = g_MainControl;
        CMainFrame* frame = g_MainFrame;
        if (frame == nullptr || !frame->m_Active)
            return RunFrame();
        control->SwapRenderQueues();
        m_GameJob->SignalStart();
        m_GUIJob->SignalStart();
        m_GameJob->RunStep();
        m_GUIJob->RunStep();
        m_GUIJob->WaitDone();
        return frame->PumpMessages(m_Accelerators);
    }
};

// The game job stands still, so that the world may be read.
void HoldGame()
{
    CProcessGameJob* job = g_MainControl ? g_MainControl->m_GameJob : nullptr;
    if (job != nullptr && !job->IsParked())
        job->WaitDone();
}

CGameEngine* RunningGame()
{
    return g_MainControl ? g_MainControl->m_GameEngine : nullptr;
}

int32 GameTime()
{
    CGameEngine* game = RunningGame();
    return game ? game->GetGameTime() : -1;
}

bool StartProgram(CBenchApp& app, const std::string& level = kLevel)
{
    Platform::SetHeadlessForced(true);
    SetProgramCommandLine(CZQString(("Quor4 /level " + level).c_str()));
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return false;
    app.BeginFrameLoop();
    return true;
}

// The footprint log's figures, with the time since the child's start in the
// Virtual column (as microseconds in its KB field), so that every line of
// the start carries its time; the resident figures are the system's.
double g_ChildStart = 0;

bool TimedFigures(CMemoryLog::SFigures& out)
{
    const long resident = StatusKb("VmRSS");
    out.m_Actual = uint64(resident) * 1024;
    out.m_Current = out.m_Actual;
    out.m_Peak = uint64(StatusKb("VmHWM")) * 1024;
    out.m_Virtual = uint64((WallSeconds() - g_ChildStart) * 1e6) * 1024;
    return true;
}

// A footprint line: its text and the number after a column's name.
struct SFootprint {
    std::string m_Text;
    double m_Virtual = 0;
    double m_Actual = 0;
};

std::vector<SFootprint> ReadFootprints()
{
    std::vector<SFootprint> lines;
    std::ifstream in(CMemoryLog::Instance().GetLogFilePath());
    std::string line;
    const auto column = [](const std::string& text, const char* name) {
        const size_t at = text.find(name);
        return at == std::string::npos ? 0.0 : std::atof(text.c_str() + at + std::strlen(name));
    };
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        lines.push_back({line.substr(0, tab), column(line, "Virtual: "), column(line, "Actual: ")});
    }
    return lines;
}

// Prints "phase MS TEXT": each footprint line's time since the one before.
void PrintStartPhases(double firstFrameMs)
{
    double last = 0;
    for (const SFootprint& line : ReadFootprints()) {
        const double ms = line.m_Virtual / 1000;
        std::printf("phase %.1f %s\n", ms - last, line.m_Text.c_str());
        last = ms;
    }
    std::printf("phase %.1f first frame of the game\n", firstFrameMs - last);
}

// Prints "owner KB TEXT": the resident growth up to each footprint line.
void PrintResidentByStep()
{
    double last = 0;
    for (const SFootprint& line : ReadFootprints()) {
        if (line.m_Actual - last >= 1024)
            std::printf("owner %.0f %s\n", line.m_Actual - last, line.m_Text.c_str());
        if (line.m_Actual > 0)
            last = line.m_Actual;
    }
    std::printf("startkb %.0f\n", last);
}

// Start to the first frame of the game on the real clock.
int ChildStart()
{
    g_ChildStart = WallSeconds();
    const double cpuStart = CpuClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    CMemoryLog::Instance().SetFigureSource(&TimedFigures);
    CBenchApp app;
    if (!StartProgram(app))
        return 3;
    for (int32 frame = 0; frame < 1000000; ++frame) {
        if (app.RunFrame())
            return 6;
        if (g_MainControl->m_StartFailed != 0)
            return 4;
        if (RunningGame() != nullptr && RunningGame()->GetWorldManager() != nullptr) {
            // The first frame with the level's game in it.
            if (app.RunFrame())
                return 6;
            const double ms = (WallSeconds() - g_ChildStart) * 1000;
            std::printf("startms %.1f\n", ms);
            std::printf("startcpums %.1f\n", (CpuClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) * 1000);
            PrintStartPhases(ms);
            return 0;
        }
        if (WallSeconds() - g_ChildStart > 120)
            break;
    }
    return 5;
}

// The program on a manual clock that moves one tick length a frame.
class CManualRun
{
public:
    CManualRun() : m_Scoped(&m_Clock) {}
    bool Start(const std::string& level = kLevel) { return StartProgram(m_App, level); }
    // One frame, drawn or not; false when the program quit.
    bool Frame(bool drawn)
    {
        HoldGame();
        m_Clock.Advance(CMainControl::kTickLength);
        return !(drawn ? m_App.RunFrame() : m_App.RunFrameUndrawn());
    }
    // Frames (one in drawEvery drawn) until the game time reached ms; false
    // when the program quit or the game did not get there.
    bool PlayUntil(int32 ms, int32 drawEvery)
    {
        const int32 bound = 3000 + 2 * (ms / CMainControl::kTickLength);
        for (int32 frame = 0; frame < bound; ++frame) {
            HoldGame();
            if (GameTime() >= ms)
                return true;
            if (g_MainControl->m_StartFailed != 0 || !Frame(frame % drawEvery == 0))
                return false;
        }
        return false;
    }

private:
    CManualClock m_Clock {5000000};
    Platform::CScopedClock m_Scoped;
    CBenchApp m_App;
};

// CPU per drawn frame of the running game's default view.
int ChildFrames()
{
    CManualRun run;
    if (!run.Start())
        return 3;
    // Not drawn while the level starts: the frames timed are the game's.
    if (!run.PlayUntil(1000, 1000000))
        return 4;
    for (int32 i = 0; i < 5; ++i)
        if (!run.Frame(true))
            return 6;
    constexpr int32 kFrames = 5;
    bool quit = false;
    const Bench::SFigures figures = Bench::TimePerOp([&] {
        for (int32 i = 0; i < kFrames; ++i)
            quit |= !run.Frame(true);
        return kFrames;
    });
    if (quit)
        return 6;
    std::printf("settings %d %d %d\n", g_InitFile->m_DirectXVersion, g_InitFile->m_ScreenXSize, g_InitFile->m_ScreenYSize);
    std::printf("framems %.2f %.2f %.2f\n", figures.m_Min / 1e6, figures.m_Median / 1e6, figures.m_Max / 1e6);
    return 0;
}

// Resident memory one minute into the game.
int ChildMemory()
{
    CManualRun run;
    if (!run.Start())
        return 3;
    if (!run.PlayUntil(60000, 10))
        return 4;
    HoldGame();
    PrintResidentByStep();
    std::printf("rsskb %ld\n", StatusKb("VmRSS"));
    std::printf("hwmkb %ld\n", StatusKb("VmHWM"));
    std::printf("anonkb %ld\n", ProcKb("smaps_rollup", "Anonymous"));
    return 0;
}

// The thread CPU of each step of the ticks it sees (the game job's thread,
// whichever runs it); the game end, the last step, is not timed.
class CTickTimes : public ITickObserver
{
public:
    void OnTickStep(int32 step) override
    {
        const double now = CpuClockSeconds(CLOCK_THREAD_CPUTIME_ID);
        if (step > 0 && m_Open)
            m_Steps[step - 1] += now - m_Last;
        if (step == 0)
            m_Open = true;
        if (step == CGameEngine::TICKSTEP_COUNT - 1 && m_Open) {
            ++m_Ticks;
            m_Open = false;
        }
        m_Last = now;
    }
    double m_Steps[CGameEngine::TICKSTEP_COUNT] = {};
    int32 m_Ticks = 0;

private:
    double m_Last = 0;
    bool m_Open = false;
};

// One tick of a level's game, the computer players acting, from game time
// fromMs to toMs, one frame in 10 drawn.
int ChildTick(const std::string& level, int32 fromMs, int32 toMs)
{
    CManualRun run;
    if (!run.Start(level))
        return 3;
    if (!run.PlayUntil(fromMs, 10))
        return 4;
    HoldGame();
    CTickTimes times;
    CGameEngine* game = RunningGame();
    game->SetTickObserver(&times);
    const bool played = run.PlayUntil(toMs, 10);
    HoldGame();
    game->SetTickObserver(nullptr);
    if (!played || times.m_Ticks == 0)
        return 4;
    int32 objects = 0;
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        objects += game->GetWorldManager()->GetRegistryObjectCount(index);
    double total = 0;
    for (int32 step = 0; step + 1 < CGameEngine::TICKSTEP_COUNT; ++step) {
        total += times.m_Steps[step];
        std::printf("step %d %.4f\n", step, times.m_Steps[step] * 1000 / times.m_Ticks);
    }
    std::printf("ticks %d\nobjects %d\ntickms %.4f\n", times.m_Ticks, objects, total * 1000 / times.m_Ticks);
    return 0;
}

int Child(const std::string& kind, const std::vector<std::string>& args)
{
    // Nothing of the run's end is measured: each case prints its figures
    // before its app is torn down, and the child leaves without the exit
    // handlers, its threads with it.
    int status = 2;
    if (kind == "start")
        status = ChildStart();
    else if (kind == "frames")
        status = ChildFrames();
    else if (kind == "memory")
        status = ChildMemory();
    else if (kind == "tick" && args.size() == 3)
        status = ChildTick(args[0], std::atoi(args[1].c_str()), std::atoi(args[2].c_str()));
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}

// --------------------------------------------------------------- parent

struct SChildRun {
    bool m_Ok = false;
    double m_WallSeconds = 0;
    double m_CpuSeconds = 0;
    std::map<std::string, std::vector<std::string>> m_Values;
    std::vector<std::string> m_Lines;
};

double CpuSeconds(const rusage& usage)
{
    auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The environment of a started program: drawn by the software rasteriser on
// the calling thread, as the program tests' started programs.
void ChildEnvironment(const fs::path& home, const fs::path& runtime)
{
    fs::create_directories(home);
    fs::create_directories(runtime);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("QUOR_HEADLESS", "1", 1);
    ::setenv("LP_NUM_THREADS", "0", 1);
}

pid_t Spawn(const fs::path& folder, const fs::path& home, const std::vector<std::string>& args, const fs::path& out)
{
    // The child's stdout is reopened: what the parent has not written yet would go twice.
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    ChildEnvironment(home, home / "run");
    if (::chdir(folder.c_str()) != 0)
        ::_exit(120);
    if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen((out.string() + ".err").c_str(), "w", stderr))
        ::_exit(121);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(122);
}

// Runs this program as a child case in the game folder with the home.
SChildRun RunChild(const fs::path& game, const fs::path& home, const std::string& kind,
                   const std::vector<std::string>& args = {})
{
    SChildRun run;
    const fs::path out = game.parent_path() / "child-out.txt";
    const double start = WallSeconds();
    std::vector<std::string> command = {fs::read_symlink("/proc/self/exe").string(), "--child", kind};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t child = Spawn(game, home, command, out);
    int status = 0;
    rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child)
        return run;
    run.m_WallSeconds = WallSeconds() - start;
    run.m_CpuSeconds = CpuSeconds(usage);
    run.m_Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.m_Ok)
        std::printf("the %s child failed (status %d)\n", kind.c_str(), status);
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        run.m_Lines.push_back(line);
        std::istringstream words(line);
        std::string key;
        words >> key;
        std::string value;
        while (words >> value)
            run.m_Values[key].push_back(value);
    }
    return run;
}

double Value(const SChildRun& run, const std::string& key, size_t index = 0)
{
    const auto found = run.m_Values.find(key);
    return found != run.m_Values.end() && found->second.size() > index ? std::atof(found->second[index].c_str()) : 0;
}

void WriteSettings(const fs::path& game, int32 width, int32 height, int32 directX)
{
    std::ofstream(game / "engine.ini") << "<InitFile><ScreenXSize>" << width << "</ScreenXSize><ScreenYSize>" << height
                                       << "</ScreenYSize><ScreenFormat>1</ScreenFormat><DirectXVersion>" << directX
                                       << "</DirectXVersion></InitFile>\n";
}

// The compiled GUI cache a run leaves in the game folder.
void RemoveGuiCache(const fs::path& game)
{
    std::error_code ec;
    fs::remove(game / "data/config/gui/quor.cdf", ec);
}

void StartCase(const fs::path& folder)
{
    Bench::Heading("start to the first frame, headless");
    const fs::path game = folder / "game";
    std::error_code ec;
    fs::remove(game / "engine.ini", ec);
    std::vector<double> cold;
    std::vector<double> warm;
    SChildRun lastWarm;
    SChildRun lastCold;
    bool ok = true;
    for (int32 rep = 0; rep < Bench::Repetitions(); ++rep) {
        // Cold: a player's first start, without a home or the GUI cache.
        const fs::path home = folder / ("home-start-" + std::to_string(rep));
        RemoveGuiCache(game);
        lastCold = RunChild(game, home, "start");
        lastWarm = RunChild(game, home, "start");
        ok &= lastCold.m_Ok && lastWarm.m_Ok;
        cold.push_back(Value(lastCold, "startms"));
        warm.push_back(Value(lastWarm, "startms"));
        fs::remove_all(home, ec);
    }
    const Bench::SFigures coldMs = Bench::Summarise(cold);
    const Bench::SFigures warmMs = Bench::Summarise(warm);
    Bench::PrintLine("start to the first frame, cold (wall)", "ms", coldMs);
    Bench::PrintLine("start to the first frame, warm (wall)", "ms", warmMs);
    std::printf("CPU of the last start: cold %.0f ms, warm %.0f ms\n", Value(lastCold, "startcpums"),
                Value(lastWarm, "startcpums"));
    for (const SChildRun* run : {&lastWarm, &lastCold}) {
        std::printf("phases of the last %s start (ms since the line before, 5 ms or more):\n",
                    run == &lastWarm ? "warm" : "cold");
        for (const std::string& line : run->m_Lines)
            if (line.rfind("phase ", 0) == 0 && std::atof(line.c_str() + 6) >= 5)
                std::printf("  %s\n", line.c_str() + 6);
    }
    Bench::Goal("6 start to the first frame, headless, warm", Bench::Figure(warmMs.m_Median, 0, " ms"), "<= 1100 ms",
                ok && warmMs.m_Median <= 1100);
    Bench::Goal("6 start to the first frame, headless, cold", Bench::Figure(coldMs.m_Median, 0, " ms"), "<= 1500 ms",
                ok && coldMs.m_Median <= 1500);
}

void FramesCase(const fs::path& folder)
{
    Bench::Heading("frames at 1280 x 1024, software renderer");
    const fs::path game = folder / "game";
    for (const int32 directX : {9, 10}) {
        WriteSettings(game, 1280, 1024, directX);
        // A home per device: the program keeps its settings there.
        const SChildRun run = RunChild(game, folder / ("home-frames-" + std::to_string(directX)), "frames");
        const Bench::SFigures figures {Value(run, "framems", 0), Value(run, "framems", 1), Value(run, "framems", 2)};
        const std::string device = "Direct3D " + std::to_string(directX);
        std::printf("the child's settings: DirectXVersion %.0f, %.0f x %.0f\n", Value(run, "settings", 0),
                    Value(run, "settings", 1), Value(run, "settings", 2));
        Bench::PrintLine("CPU per frame, default view, " + device, "ms", figures);
        Bench::Goal("1 frames: CPU per frame at 1280 x 1024, software renderer, " + device,
                    Bench::Figure(figures.m_Median, 1, " ms"), "<= 120 ms", run.m_Ok && figures.m_Median <= 120);
    }
}

void MemoryCase(const fs::path& folder)
{
    Bench::Heading("resident memory one minute into the game");
    const fs::path game = folder / "game";
    WriteSettings(game, 1280, 1024, 0);
    const SChildRun run = RunChild(game, folder / "home-memory", "memory");
    const double rss = Value(run, "rsskb") / 1024;
    std::printf("resident growth by the start's steps (MB, 1 MB or more):\n");
    for (const std::string& line : run.m_Lines)
        if (line.rfind("owner ", 0) == 0) {
            const double kb = std::atof(line.c_str() + 6);
            std::printf("  %8.1f  %s\n", kb / 1024, line.substr(line.find(' ', 6) + 1).c_str());
        }
    std::printf("  %8.1f  the game's first minute\n", rss - Value(run, "startkb") / 1024);
    std::printf("resident %.1f MB (anonymous %.1f MB, mapped files %.1f MB), peak %.1f MB\n", rss,
                Value(run, "anonkb") / 1024, rss - Value(run, "anonkb") / 1024, Value(run, "hwmkb") / 1024);
    Bench::Goal("4 resident memory one minute into a game on the bundled map (by the start's steps above)",
                Bench::Figure(rss, 0, " MB"), "<= 300 MB", run.m_Ok && rss > 0 && rss <= 300);
}

// The tick's figures of a level's game over the repetitions: the median
// CPU per tick and the objects of the last run (0 when a run failed).
struct STickFigures {
    double m_TickMs = 0;
    double m_Objects = 0;
    bool m_Ok = true;
};

STickFigures TickRuns(const fs::path& folder, const std::string& name, const std::string& level, int32 fromMs,
                      int32 toMs)
{
    const fs::path game = folder / "game";
    WriteSettings(game, 64, 48, 0);
    std::vector<double> ticks;
    SChildRun run;
    STickFigures result;
    for (int32 rep = 0; rep < Bench::Repetitions(); ++rep) {
        run = RunChild(game, folder / "home-tick", "tick", {level, std::to_string(fromMs), std::to_string(toMs)});
        result.m_Ok &= run.m_Ok;
        ticks.push_back(Value(run, "tickms"));
    }
    // Thread CPU: the figures hold on a shared machine too.
    const Bench::SFigures figures = Bench::Summarise(ticks);
    result.m_TickMs = figures.m_Median;
    result.m_Objects = Value(run, "objects");
    std::printf("%s: %.0f ticks from %d s of game time, %.0f objects; by step (ms, last run):\n", name.c_str(),
                Value(run, "ticks"), fromMs / 1000, result.m_Objects);
    static const char* const kSteps[] = {"world",         "time events",    "module sleep events", "AI",
                                         "herds",         "intermediate prices", "activity counters",
                                         "effect engine", "message queue",  "third messages",      "autosave",
                                         "frame time events"};
    for (int32 step = 0; step + 1 < CGameEngine::TICKSTEP_COUNT && step < int32(std::size(kSteps)); ++step)
        std::printf("  %-22s %.4f\n", kSteps[step], Value(run, "step", size_t(2 * step + 1)));
    Bench::PrintLine("CPU per tick (game thread), " + name, "ms", figures);
    return result;
}

void TickCase(const fs::path& folder)
{
    Bench::Heading("one tick of a game started by the level start");
    // The generated working world with a computer player of its own, beside the bundled maps.
    const fs::path maps = folder / "game" / "data" / "maps";
    const std::string description = Bench::WriteLargeDescription(folder, true, true);
    const std::string command = std::string("\"") + QUOR_MAPGEN + "\" \"" + (folder / "game").string() + "\" \"" +
                                description + "\" \"" + maps.string() + "\" > /dev/null";
    const bool generated = std::system(command.c_str()) == 0;
    if (!generated)
        std::printf("the map generator failed on %s\n", description.c_str());
    const STickFigures large = generated
                                   ? TickRuns(folder, "generated working world", "data/maps/WorkingPlayers.www", 10000, 40000)
                                   : STickFigures {0, 0, false};
    const double per10000 = large.m_Objects > 0 ? large.m_TickMs * 10000 / large.m_Objects : 0;
    Bench::Goal("2 tick per 10,000 objects, generated world by the level start, computer player's scripts",
                Bench::Figure(per10000, 3, " ms"), "<= 0.5 ms", large.m_Ok && large.m_Objects > 0 && per10000 <= 0.5);
    const STickFigures bundled = TickRuns(folder, "bundled map", kLevel, 60000, 120000);
    Bench::Goal("2 tick of the bundled map with both players acting", Bench::Figure(bundled.m_TickMs, 3, " ms"),
                "<= 1 ms", bundled.m_Ok && bundled.m_TickMs > 0 && bundled.m_TickMs <= 1);
}

// The network test's two peers, host and client, for 10,000 ticks.
void LockStepCase(const fs::path& folder)
{
    Bench::Heading("two-process lock-step run of 10,000 ticks");
    constexpr int32 kTicks = 10000;
    std::vector<double> figures;
    bool ok = true;
    for (int32 rep = 0; rep < Bench::Repetitions(); ++rep) {
        const fs::path root = folder / "net";
        fs::remove_all(root);
        const auto prepare = [&](const char* name) {
            const fs::path peer = root / name;
            fs::create_directories(peer);
            QuorTest::CopyGameFolder(QUOR_GAME_DIR, peer / "game");
            WriteSettings(peer / "game", 64, 48, 0);
            return peer;
        };
        const fs::path host = prepare("host");
        const fs::path client = prepare("client");
        const fs::path portFile = root / "port";
        const auto start = [&](const fs::path& peer, const char* role, const std::string& port) {
            return Spawn(peer, peer / "home",
                         {QUOR_NET_PEER, peer.string(), role, port, std::to_string(kTicks), "0",
                          (peer / "result.txt").string(), (peer / "progress.txt").string()},
                         peer / "out.txt");
        };
        const double begin = WallSeconds();
        const pid_t hostPid = start(host, "host", portFile.string());
        std::string port;
        for (int32 i = 0; i < 3000 && port.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::ifstream in(portFile);
            std::getline(in, port);
        }
        int status = 0;
        rusage hostUsage {};
        rusage clientUsage {};
        if (port.empty()) {
            ::kill(hostPid, SIGKILL);
            ::wait4(hostPid, &status, 0, &hostUsage);
            std::printf("the host named no port\n");
            ok = false;
            break;
        }
        const pid_t clientPid = start(client, "join", port);
        int clientStatus = 0;
        ::wait4(clientPid, &clientStatus, 0, &clientUsage);
        ::wait4(hostPid, &status, 0, &hostUsage);
        const double wall = WallSeconds() - begin;
        const bool good = WIFEXITED(status) && WEXITSTATUS(status) == 0 && WIFEXITED(clientStatus) &&
                          WEXITSTATUS(clientStatus) == 0;
        if (!good)
            std::printf("a peer failed (host %d, client %d)\n", status, clientStatus);
        ok &= good;
        const double hostCpu = CpuSeconds(hostUsage);
        const double clientCpu = CpuSeconds(clientUsage);
        std::printf("run %d: wall %.1f s, CPU host %.1f s, client %.1f s\n", rep + 1, wall, hostCpu, clientCpu);
        // On a shared machine the busier peer's CPU, else the wall time.
        static const bool cpu = std::getenv("QUOR_BENCH_CPU") && std::atoi(std::getenv("QUOR_BENCH_CPU")) != 0;
        figures.push_back(cpu ? std::max(hostCpu, clientCpu) : wall);
        fs::remove_all(root);
    }
    if (figures.empty())
        figures.push_back(0);
    const Bench::SFigures summary = Bench::Summarise(figures);
    Bench::PrintLine("lock-step run of 10,000 ticks (busier peer's CPU or wall)", "s", summary);
    Bench::Goal("3 two-process lock-step run of 10,000 ticks", Bench::Figure(summary.m_Median, 1, " s"), "<= 30 s",
                ok && summary.m_Median > 0 && summary.m_Median <= 30);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--child")
        return Child(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    const auto wanted = [&](const char* name) { return Bench::Wanted(argc, argv, name); };
    const fs::path folder = fs::temp_directory_path() / ("quor_bench_program_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    QuorTest::CopyGameFolder(QUOR_GAME_DIR, folder / "game");
    if (wanted("start"))
        StartCase(folder);
    if (wanted("frames"))
        FramesCase(folder);
    if (wanted("memory"))
        MemoryCase(folder);
    if (wanted("tick"))
        TickCase(folder);
    if (wanted("lockstep"))
        LockStepCase(folder);
    fs::remove_all(folder);
    return 0;
}
