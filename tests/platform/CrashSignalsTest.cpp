#include "platform/CrashSignals.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Platform;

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

} // namespace
