// The program as a user runs it, ended from outside: SIGTERM (a session or
// service manager), SIGINT (Ctrl+C) and SIGHUP (its terminal closed) end it
// through its normal end, which saves the settings and gives the normal exit
// status. Its start clears what killed saves left.

#include "AppTestSupport.h"

#include "app/SingleInstance.h"
#include "app/UserFolders.h"
#include "gui/definitions/TextContainer.h"
#include "platform/File.h"
#include "platform/WideString.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Waits (at most timeout) until the text appears in the file.
bool WaitForText(const fs::path& path, const std::string& text, std::chrono::seconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (ReadWhole(path).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The exit status, or -1 when the process did not end within the timeout
// (it is killed then).
int WaitForEnd(pid_t child, std::chrono::seconds timeout, int& status)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

// One run of the program in a copy of the game folder, headless, with its
// output in a file; the signal is sent as soon as the program logs its first
// footprint (its handler is in place by then, and a signal that arrives
// during the start-up ends it at its first frame).
struct SRun
{
    bool m_Started = false;
    bool m_Ended = false;
    int m_Status = 0;
    std::string m_Output;
    std::string m_Settings;
    std::string m_Footprints;
};

// prepare runs in the user's folders before the start, check after the end.
SRun RunProgram(int signalNumber, const std::function<void()>& prepare = {}, const std::function<void()>& check = {})
{
    SRun run;
    CTempHome home;
    if (prepare)
        prepare();
    const fs::path game = QuorTest::GameFolderCopyOf(QUOR_GAME_DIR);
    // A setting only the program's end changes: the survey's -2 is saved as -1.
    std::string config = Platform::Utf16ToUtf8(GetConfigFolder().GetString());
    for (char& c : config) {
        if (c == '\\')
            c = '/';
    }
    const fs::path settings = fs::path(config) / "Engine.ini";
    fs::create_directories(settings.parent_path());
    std::ofstream(settings, std::ios::binary) << "<InitFile><TesSurveyTime>-2</TesSurveyTime></InitFile>";
    const fs::path output = home.Path("output.txt");
    const fs::path footprints = game / "MemoryLog.txt";
    fs::remove(footprints);

    const pid_t child = StartProgramHeadless(QUOR_PROGRAM, game.string(), output.string(), {});
    if (child < 0)
        return run;
    run.m_Started = WaitForText(footprints, "Start(Game constructor)", RunBound(60));
    if (run.m_Started)
        ::kill(child, signalNumber);
    run.m_Ended = WaitForEnd(child, RunBound(60), run.m_Status) == 0;
    run.m_Output = ReadWhole(output);
    run.m_Settings = ReadWhole(settings);
    run.m_Footprints = ReadWhole(footprints);
    if (check)
        check();
    return run;
}

class ProgramEndTest : public ::testing::TestWithParam<int>
{
};

TEST_P(ProgramEndTest, SignalEndsTheProgramThroughItsNormalEnd)
{
    const int signalNumber = GetParam();
    const SRun ended = RunProgram(signalNumber);
    ASSERT_TRUE(ended.m_Started && ended.m_Ended) << ended.m_Output;
    ASSERT_TRUE(WIFEXITED(ended.m_Status)) << "ended by signal "
                                           << (WIFSIGNALED(ended.m_Status) ? WTERMSIG(ended.m_Status) : 0) << "\n"
                                           << ended.m_Output;
    EXPECT_NE(ended.m_Output.find("Ending on signal " + std::to_string(signalNumber)), std::string::npos)
        << ended.m_Output;
    EXPECT_NE(ended.m_Settings.find("<TesSurveyTime>-1</TesSurveyTime>"), std::string::npos) << ended.m_Settings;
    EXPECT_NE(ended.m_Settings.find("<GameSpeed>"), std::string::npos) << "every key is written back";
    EXPECT_NE(ended.m_Footprints.find("Game was shut down!"), std::string::npos);
    // The status of a normal end.
    EXPECT_EQ(WEXITSTATUS(ended.m_Status), 0) << ended.m_Output;
}

INSTANTIATE_TEST_SUITE_P(TermIntAndHup, ProgramEndTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

// What killed saves left (the save's partial file and the temporary files of
// its writes) is removed by the next start; other files of the folder stay.
TEST(ProgramStartTest, TheStartRemovesWhatKilledSavesLeft)
{
    struct SFile {
        const char* m_Name;
        bool m_Stays;
    };
    const SFile files[] = {
        {"first.sww.partial", false},
        {"first.sww.partial.tmpA1b2C3", false},
        {"orphan.sww.partial.tmpzzzzzz", false},
        {"first.sww", true},
        {"notes.partial", true},
        {"first.sww.partial.tmpA1b2", true},
        {"first.sww.partial.tmpA1b2C3.old", true},
        {"first.sww.tmpA1b2C3", true},
    };
    fs::path saves;
    std::vector<std::string> left;
    const SRun ended = RunProgram(
        SIGTERM,
        [&] {
            // The documents folder's name is a text (1500007) of the bundled
            // English localisation the program reads at start.
            const CTextContainer texts((std::string(QUOR_GAME_DIR) + "/data/loca/eng/txt/assets.txt").c_str(), "", 1000000, 99999999);
            const std::u16string* name = texts.Find(1500007);
            ASSERT_NE(name, nullptr);
            saves = Platform::ToNativePath(GetSavegamesFolder(CZQStringW(name->c_str())).GetString());
            fs::create_directories(saves);
            for (const SFile& file : files)
                std::ofstream(saves / file.m_Name) << "x";
        },
        [&] {
            for (const SFile& file : files)
                if (fs::exists(saves / file.m_Name))
                    left.push_back(file.m_Name);
        });
    ASSERT_TRUE(ended.m_Started && ended.m_Ended) << ended.m_Output;
    std::vector<std::string> stays;
    for (const SFile& file : files)
        if (file.m_Stays)
            stays.push_back(file.m_Name);
    EXPECT_EQ(left, stays);
}

// A second start while another copy holds the guard ends at once with status
// 255 and one line on standard error that names the lock; it neither starts
// the game nor touches the first copy's lock.
TEST(ProgramStartTest, ASecondStartSaysThatTheGameIsRunningAndEnds)
{
    CTempHome home;
    Platform::InstanceLockHandle running = nullptr;
    ASSERT_TRUE(CreateInstanceMutex(running));
    ASSERT_NE(running, nullptr);
    const fs::path game = QuorTest::GameFolderCopyOf(QUOR_GAME_DIR);
    // The shared copy may hold the footprints of an earlier test's start.
    fs::remove(game / "MemoryLog.txt");
    const fs::path output = home.Path("output.txt");
    const pid_t child = StartProgramHeadless(QUOR_PROGRAM, game.string(), output.string(), {});
    ASSERT_GE(child, 0);
    int status = 0;
    ASSERT_EQ(WaitForEnd(child, RunBound(60), status), 0) << "the second start did not end";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    const std::string said = ReadWhole(output);
    const std::string line = "Quor4 is already running (lock " + Platform::GetInstanceLockPath(kInstanceMutexName) + ")\n";
    EXPECT_EQ(said, line);
    EXPECT_FALSE(fs::exists(game / "MemoryLog.txt")) << "the refused start logged its footprints";
    ReleaseInstanceMutex(running);
    Platform::CloseInstanceLock(running);
}

} // namespace
