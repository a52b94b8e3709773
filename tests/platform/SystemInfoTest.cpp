/*
 * Checks the memory figures, system facts, local time and debug output of the platform layer. The
 * status parser is fed fixed text, so its results can be compared exactly, while live values are
 * only held to broad limits. Local time is tested both from the system and from a pinned source.
 */
#include "platform/SystemInfo.h"

#include "platform/DebugOutput.h"
#include "platform/LocalTime.h"

#include <gtest/gtest.h>

#include <string>

using namespace Platform;

namespace {

TEST(SystemInfo, ParsesProcessStatus)
{
    const std::string status = "Name:\tquor\n"
                               "VmPeak:\t  300000 kB\n"
                               "VmSize:\t  250000 kB\n"
                               "VmHWM:\t    9000 kB\n"
                               "VmRSS:\t    8000 kB\n"
                               "VmData:\t   12345 kB\n"
                               "VmStk:\t     132 kB\n";
    SProcessMemory memory;
    // The file's kB are units of 1024 bytes. VmSize, VmRSS, VmHWM and VmData fill the virtual,
    // resident, peak and private figures in that order; VmPeak is present to show that it is not
    // taken for VmSize.
    ASSERT_TRUE(ParseProcessStatus(status, memory));
    EXPECT_EQ(memory.m_Virtual, 250000u * 1024u);
    EXPECT_EQ(memory.m_Resident, 8000u * 1024u);
    EXPECT_EQ(memory.m_PeakResident, 9000u * 1024u);
    EXPECT_EQ(memory.m_Private, 12345u * 1024u);
}

TEST(SystemInfo, StatusWithoutFiguresLeavesOutputAlone)
{
    struct SCase {
        const char* m_Text;
        bool m_Ok;
    } cases[] = {
        {"", false},
        {"Name:\tkthread\nState:\tS (sleeping)\n", false}, // kernel threads have no Vm lines
        {"VmSizeX:\t 10 kB\nVmRSS \t 10 kB\n", false},    // near misses of the names
        {"VmSize:\t kB\n", false},                        // no number
        {"VmRSS:\t 1 kB\n", true},
    };
    // One usable figure is enough for success, as the VmRSS row shows. The 77 is a marker that a
    // failed parse must leave in place.
    for (const SCase& c : cases) {
        SProcessMemory memory;
        memory.m_Virtual = 77;
        EXPECT_EQ(ParseProcessStatus(c.m_Text, memory), c.m_Ok) << c.m_Text;
        if (!c.m_Ok) {
            EXPECT_EQ(memory.m_Virtual, 77u);
        }
    }
}

TEST(SystemInfo, LiveFigures)
{
    SProcessMemory memory;
    ASSERT_TRUE(GetProcessMemory(memory));
    EXPECT_GT(memory.m_Resident, 0u);
    // Resident pages are part of the virtual address space, so the second figure cannot be the
    // larger one.
    EXPECT_GE(memory.m_Virtual, memory.m_Resident);
    EXPECT_GT(GetPhysicalMemoryMiB(), 0u);
    EXPECT_FALSE(GetOSName().empty());
    EXPECT_GT(GetProcessId(), 0);
    EXPECT_TRUE(IsLargeAddressAware());
    std::string brand = GetProcessorBrand();
    EXPECT_EQ(brand.find('\0'), std::string::npos);
}

bool Pinned(SLocalTime& out)
{
    out = SLocalTime {2001, 2, 3, 4, 5, 6};
    return true;
}

TEST(LocalTime, PinnedAndSystemTime)
{
    SLocalTime now;
    ASSERT_TRUE(GetLocalTime(now));
    EXPECT_GE(now.m_Year, 2020);
    EXPECT_GE(now.m_Month, 1);
    EXPECT_LE(now.m_Month, 12);
    EXPECT_GE(now.m_Day, 1);
    EXPECT_LE(now.m_Day, 31);

    SetLocalTimeSource(&Pinned);
    SLocalTime pinned;
    EXPECT_TRUE(GetLocalTime(pinned));
    // The source is taken out again before the comparisons, so later tests do not read the pinned
    // time.
    SetLocalTimeSource(nullptr);
    EXPECT_EQ(pinned.m_Year, 2001);
    EXPECT_EQ(pinned.m_Second, 6);
}

TEST(DebugOutput, GoesToStandardError)
{
    testing::internal::CaptureStderr();
    OutputDebugString("line one\n");
    // A null pointer must add nothing: the captured text holds only the first call's line.
    OutputDebugString(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "line one\n");
}

} // namespace
