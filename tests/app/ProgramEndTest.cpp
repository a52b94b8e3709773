// The program as a user runs it, ended from outside: SIGTERM (a session or
// service manager) and SIGINT (Ctrl+C) end it through its normal end, which
// saves the settings and gives the normal exit status.

#include "AppTestSupport.h"

#include "app/UserFolders.h"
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

class ProgramEndTest : public ::testing::TestWithParam<int>
{
};

TEST_P(ProgramEndTest, SignalEndsTheProgramThroughItsNormalEnd)
{
    const int signalNumber = GetParam();
    CTempHome home;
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

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        if (::chdir(game.c_str()) != 0)
            ::_exit(120);
        ::setenv("QUOR_HEADLESS", "1", 1);
        ::execl(QUOR_PROGRAM, "Quor4", static_cast<char*>(nullptr));
        ::_exit(121);
    }
    // The handler is in place before the first footprint; a signal that
    // arrives during the start-up ends the program at its first frame.
    const bool started = WaitForText(footprints, "Start(Game constructor)", std::chrono::seconds(60));
    if (started)
        ::kill(child, signalNumber);
    int status = 0;
    ASSERT_EQ(WaitForEnd(child, std::chrono::seconds(60), status), 0) << ReadWhole(output);
    ASSERT_TRUE(started) << ReadWhole(output);

    const std::string printed = ReadWhole(output);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                   << printed;
    EXPECT_EQ(WEXITSTATUS(status), 0) << printed;
    EXPECT_NE(printed.find("Ending on signal " + std::to_string(signalNumber)), std::string::npos) << printed;
    const std::string saved = ReadWhole(settings);
    EXPECT_NE(saved.find("<TesSurveyTime>-1</TesSurveyTime>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<GameSpeed>"), std::string::npos) << "every key is written back";
    EXPECT_NE(ReadWhole(footprints).find("Game was shut down!"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(TermAndInt, ProgramEndTest, ::testing::Values(SIGTERM, SIGINT));

} // namespace
