// The program as run.sh starts it, headless, with the log file on: the AI's
// log lines show the new game's "Autorun" for player 15 and the computer
// player's "AIMain" for player 1, then AIMain's child module. With the AI
// off in the settings AIMain still starts but is held: its child never does.
// The same log shows the mission script's load and its steps at the end,
// and the start lines of island 1's emitter scripts and house spawners.

#include "AppTestSupport.h"

#include "app/InitFile.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;

struct SRun {
    bool m_Ended = false;
    int m_Status = -1;
    std::string m_Output;
    std::string m_Log;
};

// One headless run of the bundled map with its own settings folder.
SRun RunWithAI(bool enableAI)
{
    SRun run;
    CTempHome home;
    const std::string settingsFolder = home.Path("settings");
    fs::create_directories(settingsFolder);
    CInitFile settings;
    settings.SetDefaults();
    settings.m_IsLogFileOn = 1;
    settings.m_EnableAI = enableAI ? 1 : 0;
    settings.m_FilePath = CZQStringW(CZQString((settingsFolder + "/Engine.ini").c_str()));
    EXPECT_TRUE(settings.Save());
    const fs::path game = QuorTest::GameFolderCopyOf(QUOR_GAME_DIR);
    const fs::path output = home.Path("output.txt");
    const pid_t child = StartProgramHeadless(QUOR_PROGRAM, game.string(), output.string(),
                                             {"/benchmarkinitpath", settingsFolder, "/level", "data/maps/FirstIsles.www"});
    if (child < 0)
        return run;
    int status = 0;
    run.m_Ended = WaitForChildBounded(child, 90, status);
    run.m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    run.m_Output = read(output);
    // The log file is named after the process: "LOGFILE_<pid>.log".
    run.m_Log = read(game / ("LOGFILE_" + std::to_string(child) + ".log"));
    return run;
}

} // namespace

TEST(AILogProgramTest, TheLogShowsTheNewGamesScriptsAndTheMainLoopsChild)
{
    const SRun run = RunWithAI(true);
    ASSERT_TRUE(run.m_Ended) << run.m_Output;
    EXPECT_EQ(run.m_Status, 0) << run.m_Output;
    const size_t autorun = run.m_Log.find("player 15 module Autorun id");
    const size_t main = run.m_Log.find("player 1 module AIMain id");
    ASSERT_NE(autorun, std::string::npos) << run.m_Log;
    ASSERT_NE(main, std::string::npos) << run.m_Log;
    EXPECT_NE(run.m_Log.find(": started", autorun), std::string::npos);
    // The child module that AIMain calls, started after it.
    EXPECT_NE(run.m_Log.find("player 1 module Aiplan id", main), std::string::npos) << run.m_Log;
    // Autorun's walker, found again where its walk ended, by its GUID.
    EXPECT_NE(run.m_Log.find("player 15 module Autorun: Autorun found 105002"), std::string::npos) << run.m_Log;
}

TEST(AILogProgramTest, WithTheAIOffTheMainLoopStartsButItsChildDoesNot)
{
    const SRun run = RunWithAI(false);
    ASSERT_TRUE(run.m_Ended) << run.m_Output;
    EXPECT_EQ(run.m_Status, 0) << run.m_Output;
    EXPECT_NE(run.m_Log.find("player 1 module AIMain id"), std::string::npos) << run.m_Log;
    EXPECT_EQ(run.m_Log.find("module Aiplan"), std::string::npos) << run.m_Log;
}

// The same run's start: the text engine is announced once the bundled
// localisation has been read (the title text of the window is checked by the
// text start-path tests).
TEST(AILogProgramTest, TheLogAnnouncesTheTextEngine)
{
    const SRun run = RunWithAI(true);
    ASSERT_TRUE(run.m_Ended) << run.m_Output;
    EXPECT_EQ(run.m_Status, 0) << run.m_Output;
    EXPECT_NE(run.m_Log.find("Init Textengine"), std::string::npos) << run.m_Log;
}

// The same run's mission script: the bundled map's ".abl" is loaded with its
// trigger count, and the game's end reports as many trigger steps as ticks.
TEST(AILogProgramTest, TheLogShowsTheScriptsLoadAndAStepForEveryTick)
{
    const SRun run = RunWithAI(true);
    ASSERT_TRUE(run.m_Ended) << run.m_Output;
    EXPECT_EQ(run.m_Status, 0) << run.m_Output;
    EXPECT_NE(run.m_Log.find("data/maps/FirstIsles.abl: 8 triggers"), std::string::npos) << run.m_Log;
    const size_t end = run.m_Log.find("Trigger steps run: ");
    ASSERT_NE(end, std::string::npos) << run.m_Log;
    int steps = -1;
    int ticks = -1;
    ASSERT_EQ(std::sscanf(run.m_Log.c_str() + end, "Trigger steps run: %d, ticks simulated: %d", &steps, &ticks), 2);
    EXPECT_GT(steps, 0);
    EXPECT_EQ(steps, ticks);
}

// The same run's ambient population: the market place and the chapel of
// island 1 start their emitter scripts through their start scripts, each
// start script ending with its emitter module's id, and the four houses of
// player 0 start their resident spawners.
TEST(AILogProgramTest, TheLogShowsTheEmitterScriptsOfTheMarketPlaceAndTheChapel)
{
    const SRun run = RunWithAI(true);
    ASSERT_TRUE(run.m_Ended) << run.m_Output;
    EXPECT_EQ(run.m_Status, 0) << run.m_Output;
    // The lines' module texts, lower case: the scripts and the directory
    // spell the names differently.
    std::vector<std::string> lines;
    std::istringstream in(run.m_Log);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        for (char& c : line)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const size_t module = line.find("player ");
        if (module != std::string::npos)
            lines.push_back(line.substr(module));
    }
    const auto startedIds = [&lines](const std::string& who) {
        std::vector<std::string> ids;
        const std::string prefix = who + " id ";
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0 && line.size() > 9 && line.compare(line.size() - 9, 9, ": started") == 0)
                ids.push_back(line.substr(prefix.size(), line.size() - 9 - prefix.size()));
        return ids;
    };
    const std::vector<std::string> starters = startedIds("player 0 module ambient_emitter");
    const std::vector<std::string> emitters = startedIds("player 0 module emitter_gather");
    ASSERT_EQ(starters.size(), 2u) << run.m_Log;
    ASSERT_EQ(emitters.size(), 2u) << run.m_Log;
    for (size_t i = 0; i < 2; ++i) {
        const std::string handOver =
            "player 0 module ambient_emitter id " + starters[i] + ": ended with " + emitters[i];
        EXPECT_EQ(std::count(lines.begin(), lines.end(), handOver), 1) << handOver << "\n" << run.m_Log;
    }
    EXPECT_EQ(startedIds("player 0 module resident_spawn").size(), 4u) << run.m_Log;
}
