#include "platform/CrashSignals.h"

#include "platform/StackTrace.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

using namespace Platform;

// Outside the anonymous namespace so that the frames can name it.
__attribute__((noinline)) void CrashSignalsTestRaise()
{
    raise(SIGSEGV);
    // Keeps the call from becoming a tail call that would hide this frame.
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

namespace
{

// Writes a dump into a fresh temporary file and returns its bytes.
std::string DumpBytes(const SCrashInfo* info, int32 dumpType, bool& written)
{
    char name[] = "/tmp/quor_dump_test_XXXXXX";
    const int file = mkstemp(name);
    EXPECT_GE(file, 0);
    written = WriteCrashDump(file, info, dumpType);
    std::string bytes;
    lseek(file, 0, SEEK_SET);
    char buffer[65536];
    for (ssize_t got; (got = read(file, buffer, sizeof(buffer))) > 0;)
        bytes.append(buffer, static_cast<size_t>(got));
    close(file);
    unlink(name);
    return bytes;
}

struct STypeCase
{
    int32 m_Type;
    bool m_Empty;
    bool m_Memory;
};

#if defined(QUOR_SANITIZED)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(CrashDump, EachTypeWritesItsSectionsAndOtherTypesNothing)
{
    const STypeCase cases[] = {
        {0, true, false}, {1, false, false}, {2, false, true}, {3, false, true}, {4, true, false}, {-1, true, false},
    };
    SCrashInfo info;
    info.m_Signal = 11;
    info.m_ThreadId = 1234;
    for (const STypeCase& c : cases) {
        SCOPED_TRACE(c.m_Type);
        testing::internal::CaptureStdout();
        bool written = false;
        const std::string bytes = DumpBytes(&info, c.m_Type, written);
        const std::string excluded = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(written);
        if (c.m_Empty) {
            EXPECT_TRUE(bytes.empty());
            continue;
        }
        SCrashDumpSummary summary;
        ASSERT_TRUE(ReadCrashDump(bytes, summary));
        EXPECT_TRUE(summary.m_Complete);
        EXPECT_EQ(summary.m_DumpType, c.m_Type);
        EXPECT_EQ(summary.m_Signal, 11);
        EXPECT_EQ(summary.m_ThreadId, 1234u);
        // No machine context was given.
        EXPECT_FALSE(summary.m_HasRegisters);
        EXPECT_GT(summary.m_FrameCount, 0);
        EXPECT_GT(summary.m_ModuleCount, 0);
        // A sanitizer build leaves the memory ranges out: the sanitizers
        // keep their marks in the stack and their shadow among the ranges.
        EXPECT_EQ(summary.m_MemoryRangeCount > 0, c.m_Memory && !kSanitized);
        // Only the stack-only dump leaves modules out, and names each one.
        if (c.m_Type == 2) {
            EXPECT_EQ(excluded.rfind("Excluding module: ", 0), 0u) << excluded;
        } else {
            EXPECT_TRUE(excluded.empty());
        }
    }
}

TEST(CrashDump, ReaderRejectsDamagedDumps)
{
    bool written = false;
    const std::string bytes = DumpBytes(nullptr, 1, written);
    ASSERT_TRUE(written);
    SCrashDumpSummary summary;
    ASSERT_TRUE(ReadCrashDump(bytes, summary));
    EXPECT_FALSE(ReadCrashDump(bytes.substr(0, bytes.size() - 1), summary));
    EXPECT_FALSE(ReadCrashDump(bytes.substr(0, 20), summary));
    std::string wrongMagic = bytes;
    wrongMagic[0] = 'X';
    EXPECT_FALSE(ReadCrashDump(wrongMagic, summary));
    std::string hugeSection = bytes;
    // The first section's size field, right after the 36-byte header and tag.
    for (size_t i = 40; i < 48; ++i)
        hugeSection[i] = '\xff';
    EXPECT_FALSE(ReadCrashDump(hugeSection, summary));
}

TEST(CrashDump, FailedWritesAreReported)
{
    const int file = open("/dev/full", O_WRONLY);
    if (file < 0)
        GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(WriteCrashDump(file, nullptr, 1));
    close(file);
}

// The filters below run in the child of a death test; exit codes tell the
// parent what they saw.
constexpr int kSeenRight = 42;
std::atomic<int> s_FilterCalls{0};

// The filter runs on the crash-report thread, not in the crashing thread's
// signal handler, and gets the crashing thread's frames.
int32 CheckingFilter(const SCrashInfo* info)
{
    if (!info || info->m_Signal != SIGSEGV)
        _exit(10);
    if (info->m_ThreadId == GetCurrentThreadId())
        _exit(11);
    if (!info->m_Frames || info->m_FrameCount <= 0 || !info->m_FramesExact)
        _exit(12);
    for (int32 i = 1; i < info->m_FrameCount; ++i) {
        SStackFrameInfo frame;
        if (ResolveStackFrame(static_cast<const char*>(info->m_Frames[i]) - 1, frame) &&
            frame.m_Function.find("CrashSignalsTestRaise") != std::string::npos)
            _exit(kSeenRight);
    }
    _exit(13);
}

// A crash inside the report reaches the filter again, which then ends.
int32 CrashingFilter(const SCrashInfo*)
{
    if (s_FilterCalls.fetch_add(1) == 0)
        raise(SIGSEGV);
    _exit(kSeenRight);
}

// A second crashing thread waits for the report instead of running the
// filter on its own thread while the first crash is still being written.
int32 SlowFilter(const SCrashInfo* info)
{
    if (s_FilterCalls.fetch_add(1) != 0 || info->m_ThreadId == GetCurrentThreadId())
        _exit(14);
    const timespec pause{0, 200 * 1000 * 1000};
    nanosleep(&pause, nullptr);
    _exit(kSeenRight);
}

int32 ReturningFilter(const SCrashInfo*)
{
    return 0;
}

void CrashOnThreads(int count)
{
    std::atomic<int> ready{0};
    auto crash = [&ready, count] {
        ready.fetch_add(1);
        while (ready.load() < count) {
        }
        CrashSignalsTestRaise();
    };
    std::thread first(crash);
    std::thread second;
    if (count > 1)
        second = std::thread(crash);
    first.join();
    if (second.joinable())
        second.join();
}

struct SFilterCase
{
    const char* m_Name;
    CrashFilter m_Filter;
    int m_Threads;
    std::function<bool(int)> m_Ending;
};

TEST(CrashSignalsDeathTest, FilterRunsOnTheReportThreadAndTheProcessEndsAsItSays)
{
    const SFilterCase cases[] = {
        {"checking", &CheckingFilter, 1, ::testing::ExitedWithCode(kSeenRight)},
        {"crashing", &CrashingFilter, 1, ::testing::ExitedWithCode(kSeenRight)},
        {"two crashes", &SlowFilter, 2, ::testing::ExitedWithCode(kSeenRight)},
        // A filter that returns leaves the ending to the signal.
        {"returning", &ReturningFilter, 1, ::testing::KilledBySignal(SIGSEGV)},
    };
    for (const SFilterCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        EXPECT_EXIT(
            {
                SetUnhandledCrashFilter(c.m_Filter);
                CrashOnThreads(c.m_Threads);
            },
            c.m_Ending, "");
    }
}

} // namespace
