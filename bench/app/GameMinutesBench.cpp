// Game minutes of the bundled map with its computer players at work,
// through the program's own start-up and frame loop: the scenario driver
// (tests/app/scenario) runs headless in a copy of the game folder with a
// home of its own, QUOR_BENCH_MINUTES game minutes (3 by default) a
// repetition, drawing one frame in QUOR_BENCH_DRAW_EVERY (10 by default; 1
// draws every frame). Prints the wall time and the driver's CPU time (user and
// system, all its threads) per game minute, and the run's digest, which
// must be the same in every repetition. The wall line is always on the
// real clock: with QUOR_BENCH_CPU=1 the bench clock is this process's own CPU,
// and this process only waits for the driver.

#include "bench/Bench.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ChildrenCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One run of the driver in the folder; its digest line, empty when it failed.
std::string RunMinutes(const fs::path& folder, int minutes, int drawEvery)
{
    const fs::path output = folder / "bench-out.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir((folder / "game").c_str()) != 0)
            ::_exit(120);
        ::setenv("HOME", (folder / "home").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
        ::setenv("QUOR_HEADLESS", "1", 1);
        if (!std::freopen(output.c_str(), "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            ::_exit(121);
        const std::string text = std::to_string(minutes);
        const std::string every = std::to_string(drawEvery);
        ::execl(QUOR_SCENARIO, "quor_scenario", "data/maps/FirstIsles.www", text.c_str(), "--draw-every", every.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(122);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::string();
    std::ifstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("digest ", 0) == 0)
            return line.substr(7);
    return std::string();
}

} // namespace

int main()
{
    const char* text = std::getenv("QUOR_BENCH_MINUTES");
    const int minutes = text && std::atoi(text) > 0 ? std::atoi(text) : 3;
    const char* everyText = std::getenv("QUOR_BENCH_DRAW_EVERY");
    const int drawEvery = everyText && std::atoi(everyText) > 0 ? std::atoi(everyText) : 10;
    const fs::path folder = fs::temp_directory_path() / ("quor_bench_minutes_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "home");
    fs::create_directories(folder / "run");
    fs::copy(QUOR_GAME_DIR, folder / "game", fs::copy_options::recursive);
    // The test programs' small window.
    std::ofstream(folder / "game" / "engine.ini")
        << "<InitFile><ScreenXSize>64</ScreenXSize><ScreenYSize>48</ScreenYSize><ScreenFormat>1</ScreenFormat></InitFile>\n";

    std::vector<double> wall;
    std::vector<double> cpu;
    std::set<std::string> digests;
    bool failed = false;
    for (int rep = 0; rep < Bench::Repetitions(); ++rep) {
        const double cpuBefore = ChildrenCpuSeconds();
        const double start = WallSeconds();
        const std::string digest = RunMinutes(folder, minutes, drawEvery);
        const double seconds = WallSeconds() - start;
        failed |= digest.empty();
        digests.insert(digest);
        wall.push_back(seconds * 1000.0 / minutes);
        cpu.push_back((ChildrenCpuSeconds() - cpuBefore) * 1000.0 / minutes);
    }
    fs::remove_all(folder);
    const std::string name = "bundled map, " + std::to_string(minutes) + " game minutes, one frame in " +
                             std::to_string(drawEvery) + " drawn, per minute";
    Bench::PrintLine(name + " (wall)", "ms", Bench::Summarise(wall));
    Bench::PrintLine(name + " (CPU)", "ms", Bench::Summarise(cpu));
    const double twenty = Bench::Summarise(cpu).m_Median * 20 / 1000;
    Bench::Goal("3 headless scenario, bundled map: CPU for 20 game minutes (one frame in " + std::to_string(drawEvery) +
                    " drawn)",
                Bench::Figure(twenty, 1, " s"), "<= 30 s", !failed && twenty <= 30);
    if (failed)
        std::printf("the scenario driver failed in a repetition\n");
    for (const std::string& digest : digests)
        std::printf("digest %s\n", digest.c_str());
    return failed || digests.size() != 1 ? 1 : 0;
}
