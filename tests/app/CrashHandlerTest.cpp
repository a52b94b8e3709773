#include "app/CrashHandler.h"
#include "app/InitFile.h"
#include "engine/services/ZQStackWalker.h"
#include "platform/CrashSignals.h"
#include "platform/StackTrace.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Outside the anonymous namespace so that the stack walk can name it.
__attribute__((noinline)) void CrashHandlerTestRaiseSignal(int signalNumber)
{
    raise(signalNumber);
    // Keeps the call from becoming a tail call that would hide this frame.
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

// A pointer the compiler cannot see through, so the store below is a real fault.
int* volatile g_CrashHandlerTestTarget = nullptr;

// The faulting store is on line 36; the sanitizers must not stop it first.
__attribute__((noinline, no_sanitize("address", "undefined"))) void CrashHandlerTestFault()
{
    int* target = g_CrashHandlerTestTarget;
    *target = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

namespace
{

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::filesystem::path> DumpFiles(const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    const std::filesystem::path dumps = std::filesystem::path(folder) / kCrashDumpFolder;
    std::error_code ec;
    if (!std::filesystem::is_directory(dumps, ec))
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(dumps))
        files.push_back(entry.path());
    return files;
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Runs in the child of a death test: a game folder in folder, the settings,
// the filters, the start-up stack walk.
void PrepareCrash(const std::string& folder, int32 dumpType, bool callStack)
{
    if (chdir(folder.c_str()) != 0)
        _exit(3);
    CInitFile* settings = new CInitFile();
    settings->m_WriteMiniDumps = dumpType;
    settings->m_IsLogFileOn = 2;
    InstallCrashFilters();
    if (callStack)
        EnableCrashCallStack();
    else
        g_CallStackAvailable = 0;
}

TEST(CrashHandlerNames, DumpNamePadsDayAndHourWithSpaces)
{
    Platform::SLocalTime time;
    time.m_Year = 2026;
    time.m_Month = 2;
    time.m_Day = 3;
    time.m_Hour = 5;
    time.m_Minute = 7;
    time.m_Second = 9;
    EXPECT_EQ(FormatCrashDumpName(time), "crashdumps\\Quor4MiniDump_ 3_02_2026__ 5_07_09.dmp");
    time.m_Day = 28;
    time.m_Month = 12;
    time.m_Hour = 23;
    time.m_Minute = 59;
    time.m_Second = 58;
    EXPECT_EQ(FormatCrashDumpName(time), "crashdumps\\Quor4MiniDump_28_12_2026__23_59_58.dmp");
}

TEST(CrashHandlerNames, LogHeader)
{
    Platform::SLocalTime time;
    time.m_Year = 2026;
    time.m_Month = 2;
    time.m_Day = 3;
    time.m_Hour = 5;
    time.m_Minute = 7;
    time.m_Second = 9;
    EXPECT_EQ(FormatCrashLogHeader(time, 4711, "v1.03.3650", 1),
              "\r\n\r\n> 3.02.2026  5:07:09] StackTrace (ThreadID 4711, BuildInfo v1.03.3650, LogFile 1):\r\n\r\n");
}

struct SDumpCase
{
    int32 m_DumpType;
    bool m_DumpFile;
    bool m_Empty;
};

#if defined(QUOR_SANITIZED)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(CrashHandlerDeathTest, CrashWritesTheLogWithStackAndTheDumpOfItsType)
{
    const SDumpCase cases[] = {
        {0, false, false}, {1, true, false}, {2, true, false}, {3, true, false}, {4, true, true},
    };
    for (const SDumpCase& c : cases) {
        SCOPED_TRACE(c.m_DumpType);
        CAppTempFolder folder;
        EXPECT_EXIT(
            {
                PrepareCrash(folder.Path(), c.m_DumpType, true);
                CrashHandlerTestRaiseSignal(SIGSEGV);
            },
            ::testing::ExitedWithCode(255), "");

        const std::string log = ReadWhole(std::filesystem::path(folder.Path()) / "QuorCrash.log");
        EXPECT_EQ(CountOf(log, "] StackTrace (ThreadID "), 1u);
        EXPECT_EQ(log.rfind("\r\n\r\n>", 0), 0u);
        EXPECT_NE(log.find(", BuildInfo v1.03.3650, LogFile 2):\r\n\r\n"), std::string::npos);
        // The walk names the frames, the crashing function among them.
        EXPECT_NE(log.find("CrashHandlerTestRaiseSignal"), std::string::npos) << log;

        const std::vector<std::filesystem::path> dumps = DumpFiles(folder.Path());
        ASSERT_EQ(dumps.size(), c.m_DumpFile ? 1u : 0u);
        if (!c.m_DumpFile)
            continue;
        EXPECT_EQ(dumps[0].filename().string().rfind("Quor4MiniDump_", 0), 0u);
        EXPECT_EQ(dumps[0].extension(), ".dmp");
        const std::string bytes = ReadWhole(dumps[0]);
        if (c.m_Empty) {
            EXPECT_TRUE(bytes.empty());
            continue;
        }
        Platform::SCrashDumpSummary summary;
        ASSERT_TRUE(Platform::ReadCrashDump(bytes, summary));
        EXPECT_EQ(summary.m_DumpType, c.m_DumpType);
        EXPECT_EQ(summary.m_Signal, SIGSEGV);
        EXPECT_TRUE(summary.m_HasRegisters);
        EXPECT_GT(summary.m_FrameCount, 0);
        EXPECT_GT(summary.m_ModuleCount, 0);
        // A sanitizer build leaves the memory ranges out: the sanitizers
        // keep their marks in the stack and their shadow among the ranges.
        if (kSanitized)
            continue;
        EXPECT_EQ(summary.m_MemoryRangeCount > 0, c.m_DumpType >= 2);
        if (c.m_DumpType == 3) {
            EXPECT_GT(summary.m_MemoryRangeCount, 1);
        }
    }
}

TEST(CrashHandlerDeathTest, WithoutAStartupStackWalkOnlyTheDumpIsWritten)
{
    CAppTempFolder folder;
    EXPECT_EXIT(
        {
            PrepareCrash(folder.Path(), 1, false);
            CrashHandlerTestRaiseSignal(SIGBUS);
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.Path()) / "QuorCrash.log"));
    EXPECT_EQ(DumpFiles(folder.Path()).size(), 1u);
}

TEST(CrashHandlerDeathTest, RealFaultAndUnhandledExceptionAreHandled)
{
    {
        CAppTempFolder folder;
        EXPECT_EXIT(
            {
                PrepareCrash(folder.Path(), 0, true);
                volatile int* volatile nowhere = nullptr;
                *nowhere = 1;
            },
            ::testing::ExitedWithCode(255), "");
        EXPECT_EQ(CountOf(ReadWhole(std::filesystem::path(folder.Path()) / "QuorCrash.log"), "StackTrace"), 1u);
    }
    {
        CAppTempFolder folder;
        EXPECT_EXIT(
            {
                PrepareCrash(folder.Path(), 0, true);
                std::thread([] { throw 42; }).join();
            },
            ::testing::ExitedWithCode(255), "");
        EXPECT_EQ(CountOf(ReadWhole(std::filesystem::path(folder.Path()) / "QuorCrash.log"), "StackTrace"), 1u);
    }
}

TEST(CrashHandlerDeathTest, TwoThreadsCrashingTogetherGiveOneEntryAndOneDump)
{
    CAppTempFolder folder;
    EXPECT_EXIT(
        {
            PrepareCrash(folder.Path(), 1, true);
            std::atomic<int> ready{0};
            auto crash = [&ready] {
                ready.fetch_add(1);
                while (ready.load() < 2) {
                }
                CrashHandlerTestRaiseSignal(SIGSEGV);
            };
            std::thread first(crash);
            std::thread second(crash);
            first.join();
            second.join();
        },
        ::testing::ExitedWithCode(255), "");
    const std::string log = ReadWhole(std::filesystem::path(folder.Path()) / "QuorCrash.log");
    EXPECT_EQ(CountOf(log, "] StackTrace (ThreadID "), 1u);
    // The entry was written to its end: the walk's frames follow the header.
    EXPECT_NE(log.find("CrashHandlerTestRaiseSignal"), std::string::npos) << log;
    EXPECT_EQ(DumpFiles(folder.Path()).size(), 1u);
}

// The start-up's walk costs no symbol reading: the debug information is read
// by the first crash walk (the death tests below read its source lines).
// The information is read once per process, so the steps run in a process of
// their own (a re-started test program), whatever ran before in this one.
TEST(CrashHandler, StartupStackWalkSetsTheFlagWithoutReadingSymbols)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Each step that goes wrong leaves with its own code and says so.
            auto say = [](const std::string& line) {
                const std::string whole = line + "\n";
                [[maybe_unused]] const ssize_t written = write(2, whole.data(), whole.size());
            };
            auto check = [&say](bool holds, int code, const char* what) {
                if (!holds) {
                    say("step " + std::to_string(code) + " failed: " + what);
                    _exit(code);
                }
            };
            check(!Platform::IsDebugInformationRead(), 10, "nothing read before the walk");
            g_CallStackAvailable = 0;
            check(EnableCrashCallStack(), 11, "the start-up walk succeeds");
            check(g_CallStackAvailable == 1, 12, "the walk sets the flag");
            check(!Platform::IsDebugInformationRead(), 13, "the start-up walk reads no symbols");
            CZQString text;
            CZQStackWalker* walker = CZQStackWalker::Instance();
            walker->m_OutputText = &text;
            const bool shown = walker->ShowCallstack();
            walker->m_OutputText = nullptr;
            check(shown, 14, "the call stack is shown");
            check(Platform::IsDebugInformationRead(), 15, "showing it reads the symbols");
            if (std::string(text.GetString()).find("CrashHandlerTest.cpp") == std::string::npos) {
                say(text.GetString());
                check(false, 16, "the shown stack names this file");
            }
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

TEST(CrashHandlerDeathTest, TheLogNamesTheSourceLineOfTheFaultFirst)
{
    CAppTempFolder folder;
    EXPECT_EXIT(
        {
            PrepareCrash(folder.Path(), 0, true);
            CrashHandlerTestFault();
        },
        ::testing::ExitedWithCode(255), "");
    const std::string log = ReadWhole(std::filesystem::path(folder.Path()) / "QuorCrash.log");
    // The walk starts at the faulting instruction of the signal's context:
    // the handler's own frames do not come before it.
    const size_t fault = log.find("CrashHandlerTest.cpp (36): CrashHandlerTestFault");
    ASSERT_NE(fault, std::string::npos) << log;
    EXPECT_EQ(log.find("HandleCrash"), std::string::npos) << log;
    EXPECT_EQ(log.find("OnCrashSignal"), std::string::npos) << log;
    // The caller follows with the line of its call.
    EXPECT_NE(log.find("CrashHandlerTest.cpp (", fault + 1), std::string::npos) << log;
}

TEST(CrashHandlerNames, ConsoleLinesEndWithOneBlankLine)
{
    EXPECT_EQ(FormatConsoleLines({}), "");
    EXPECT_EQ(FormatConsoleLines({CZQString("one")}), "one\r\n\r\n");
    EXPECT_EQ(FormatConsoleLines({CZQString("one"), CZQString("two")}), "one\r\ntwo\r\n\r\n");
}

// Below the fault above, whose line the log must name.
#include "app/Console.h"

#include <chrono>

namespace
{
// Lets a test hold the console's lock from another thread.
class CHeldConsole : public CConsole
{
public:
    void HoldLock() { m_TextBufferLock.Lock(); }
};
} // namespace

// The console's visible lines come after the header, each ended by CR LF
// and the last by a blank line, before the stack.
TEST(CrashHandlerDeathTest, TheLogHoldsTheConsolesVisibleLinesBeforeTheStack)
{
    CAppTempFolder folder;
    EXPECT_EXIT(
        {
            PrepareCrash(folder.Path(), 0, true);
            CConsole* console = new CConsole(nullptr);
            console->Init(640, 132);
            console->Print("alpha");
            console->Print("beta");
            CrashHandlerTestRaiseSignal(SIGSEGV);
        },
        ::testing::ExitedWithCode(255), "");
    const std::string log = ReadWhole(std::filesystem::path(folder.Path()) / "QuorCrash.log");
    const size_t header = log.find("LogFile 2):\r\n\r\n");
    ASSERT_NE(header, std::string::npos) << log;
    const size_t lines = header + std::string("LogFile 2):\r\n\r\n").size();
    EXPECT_EQ(log.substr(lines, 15), "alpha\r\nbeta\r\n\r\n");
    EXPECT_GT(log.find("CrashHandlerTestRaiseSignal"), lines);
}

// A lock that another thread keeps does not stop the log or the exit.
TEST(CrashHandlerDeathTest, AHeldConsoleLockLeavesTheLinesOutButNotTheLog)
{
    CAppTempFolder folder;
    EXPECT_EXIT(
        {
            PrepareCrash(folder.Path(), 0, true);
            CHeldConsole* console = new CHeldConsole();
            console->Init(640, 132);
            console->Print("alpha");
            std::atomic<bool> held {false};
            std::thread holder([&] {
                console->HoldLock();
                held = true;
                for (;;)
                    std::this_thread::sleep_for(std::chrono::seconds(1));
            });
            holder.detach();
            while (!held)
                std::this_thread::yield();
            CrashHandlerTestRaiseSignal(SIGSEGV);
        },
        ::testing::ExitedWithCode(255), "");
    const std::string log = ReadWhole(std::filesystem::path(folder.Path()) / "QuorCrash.log");
    EXPECT_NE(log.find("] StackTrace (ThreadID "), std::string::npos);
    EXPECT_EQ(log.find("alpha"), std::string::npos);
    EXPECT_NE(log.find("CrashHandlerTestRaiseSignal"), std::string::npos) << log;
}
