// The program as run.sh starts it, headless: the bundled map runs its two
// seconds and ends with status 0 after the start's and the end's memory-log
// lines; a truncated copy of it runs the failure path, tells the popup's
// text and ends with a failure status.

#include "AppTestSupport.h"

#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace
{

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct SRun
{
    bool m_Ended = false;
    int m_Status = -1;
    std::string m_Output;
    std::string m_Footprints;
};

// One headless run with "/level <level>" in the copy of the game folder.
SRun RunLevel(const char* level)
{
    SRun run;
    CTempHome home;
    const fs::path game = QuorTest::GameFolderCopyOf(QUOR_GAME_DIR);
    const fs::path output = home.Path("output.txt");
    const fs::path footprints = game / "MemoryLog.txt";
    fs::remove(footprints);
    const pid_t child = StartProgramHeadless(QUOR_PROGRAM, game.string(), output.string(), {"/level", level});
    if (child < 0)
        return run;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            run.m_Ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!run.m_Ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    run.m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.m_Output = ReadWhole(output);
    run.m_Footprints = ReadWhole(footprints);
    return run;
}

// Whether the texts stand in this order in the text.
bool InOrder(const std::string& text, std::initializer_list<const char*> wanted)
{
    size_t at = 0;
    for (const char* line : wanted) {
        at = text.find(line, at);
        if (at == std::string::npos)
            return false;
    }
    return true;
}

} // namespace

TEST(InitGameProgramTest, TheBundledMapRunsAndEndsWithZero)
{
    const SRun run = RunLevel("data/maps/FirstIsles.www");
    ASSERT_TRUE(run.m_Ended) << run.m_Output;
    EXPECT_EQ(run.m_Status, 0) << run.m_Output;
    EXPECT_TRUE(InOrder(run.m_Footprints, {"Start to init Game", "new GameEngine", "Before Preload", "After Preload",
                                           "InitMenu", "StartLevel", "Game was shut down!"}))
        << run.m_Footprints;
}

TEST(InitGameProgramTest, ATruncatedMapRunsTheFailurePathAndEndsWithAFailureStatus)
{
    const fs::path game = QuorTest::GameFolderCopyOf(QUOR_GAME_DIR);
    const std::string map = ReadWhole(game / "data/maps/FirstIsles.www");
    std::ofstream(game / "data/maps/Truncated.www", std::ios::binary) << map.substr(0, map.size() / 2);
    const SRun run = RunLevel("data/maps/Truncated.www");
    ASSERT_TRUE(run.m_Ended) << run.m_Output;
    EXPECT_NE(run.m_Status, 0) << run.m_Output;
    EXPECT_NE(run.m_Output.find("Popup 124309"), std::string::npos) << run.m_Output;
    EXPECT_TRUE(InOrder(run.m_Footprints, {"Start to init Game", "new GameEngine", "Game was shut down!"}))
        << run.m_Footprints;
    EXPECT_EQ(run.m_Footprints.find("StartLevel"), std::string::npos);
}
