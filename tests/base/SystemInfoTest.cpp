// Machine information from tables of processor registers, and the time and process operations.
#include "base/SystemInfo.h"
#include "platform/Clock.h"
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

// Scripted replies for each leaf, in the order in which successive calls receive them.
std::map<uint32, std::vector<Platform::SCpuidRegisters>> g_Leaves;
std::map<uint32, size_t> g_Calls;

// Stands in for the processor instruction. A leaf without a script answers with zeroed registers,
// still reports success and adds no call count.
bool FakeCpuid(uint32 leaf, Platform::SCpuidRegisters& out)
{
    out = Platform::SCpuidRegisters{};
    auto it = g_Leaves.find(leaf);
    if (it == g_Leaves.end())
        return true;
    size_t& call = g_Calls[leaf];
    // After the script runs out, the last reply repeats: with two replies, the third call gets the
    // second one again. A scripted leaf needs at least one reply, or the index would wrap.
    out = it->second[call < it->second.size() ? call : it->second.size() - 1];
    ++call;
    return true;
}

// Builds the reply of leaf 0. The twelve letters lie in the order EBX, EDX, ECX, so "AuthenticAMD"
// splits into "Auth", "enti" and "cAMD". EAX is the highest basic leaf, and 2 lets leaf 2 be
// asked. The text must have at least 12 characters.
Platform::SCpuidRegisters VendorLeaf(const char* text)
{
    Platform::SCpuidRegisters regs;
    regs.m_Eax = 2;
    std::memcpy(&regs.m_Ebx, text, 4);
    std::memcpy(&regs.m_Edx, text + 4, 4);
    std::memcpy(&regs.m_Ecx, text + 8, 4);
    return regs;
}

Platform::SCpuidRegisters Regs(uint32 a, uint32 b, uint32 c, uint32 d)
{
    Platform::SCpuidRegisters regs;
    regs.m_Eax = a;
    regs.m_Ebx = b;
    regs.m_Ecx = c;
    regs.m_Edx = d;
    return regs;
}

// Puts FakeCpuid in place of the processor source for each test and restores the former source
// afterwards, so that later tests do not read these tables. The tables are global and are
// therefore emptied before each test.
class PivraSystemInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Leaves.clear();
        g_Calls.clear();
        m_Previous = Platform::SetCpuidSource(&FakeCpuid);
    }
    void TearDown() override { Platform::SetCpuidSource(m_Previous); }
    Pivra::SystemInfo Gather()
    {
        // Call counts select the scripted reply, so a new gathering has to start again from the
        // first one.
        g_Calls.clear();
        Pivra::SystemInfo info;
        Pivra::GatherSystemInfo(info);
        return info;
    }
    Platform::CpuidSource m_Previous = nullptr;
};

TEST_F(PivraSystemInfoTest, VendorTexts)
{
    // Two texts lead to number 0, and a text that is not recognised gives 9.
    const std::pair<const char*, uint32> cases[] = {
        {"AuthenticAMD", 0}, {"AMD ISBETTER", 0}, {"GenuineIntel", 1}, {"Geode By NSC", 2}, {"UMC UMC UMC ", 3},
        {"CyrixInstead", 4}, {"CentaurHauls", 6}, {"TransmetaCPU", 8}, {"SomethingNew", 9},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(Pivra::VendorFromText(text), number) << text;
}

TEST_F(PivraSystemInfoTest, ExtendedLeafRefusalRules)
{
    // The highest extended leaf is 0x80000006, so 0x80000005 lies in range. Each refusal in the
    // table thus comes from vendor, family and model, not from the limit.
    g_Leaves[0x80000000u] = {Regs(0x80000006u, 0, 0, 0)};
    // The rows sit on both sides of each boundary. Vendor 0 in family 5, for example, is refused
    // at model 5 and accepted at model 6, while vendor 9 is accepted even with family 1.
    const struct {
        uint32 vendor, family, model;
        bool available;
    } cases[] = {
        {0, 4, 9, false}, {0, 5, 5, false}, {0, 5, 6, true},  {1, 6, 9, false}, {1, 15, 0, true},
        {4, 5, 3, false}, {4, 6, 4, false}, {4, 6, 5, true},  {6, 5, 7, false}, {6, 5, 8, true},
        {8, 4, 0, false}, {8, 5, 0, true},  {9, 1, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pivra::IsExtendedLeafAvailable(c.vendor, c.family, c.model, 0x80000005u), c.available)
            << c.vendor << " " << c.family << " " << c.model;
    EXPECT_FALSE(Pivra::IsExtendedLeafAvailable(9, 6, 0, 0x80000008u)); // beyond the highest leaf
}

TEST_F(PivraSystemInfoTest, AmdCachesFromExtendedLeaves)
{
    g_Leaves[0] = {VendorLeaf("AuthenticAMD")};
    // In 0x00000F48, bits 8 to 11 give family 15 and bits 4 to 7 give model 4. The flush size in
    // EBX counts units of 8 bytes, so 8 makes a line of 64. Bit 19 of EDX says that this field is
    // valid.
    g_Leaves[1] = {Regs(0x00000F48u, 8u << 8, 0, 1u << 19)}; // family 15, model 4, clflush 8
    g_Leaves[0x80000000u] = {Regs(0x80000008u, 0, 0, 0)};
    // The top bytes hold the level 1 data size in ECX and the instruction size in EDX. They are
    // added: 64 + 32 = 96.
    g_Leaves[0x80000005u] = {Regs(0, 0, 64u << 24, 32u << 24)};
    // The level 2 size is in the upper half of ECX. EDX is 0, which leaves level 3 at -1.
    g_Leaves[0x80000006u] = {Regs(0, 0, 512u << 16, 0)};
    Pivra::SystemInfo info = Gather();
    EXPECT_EQ(info.m_Vendor, 0u);
    EXPECT_EQ(info.m_Family, 15u);
    EXPECT_EQ(info.m_Model, 4u);
    EXPECT_EQ(info.m_Level1CacheKB, 96);
    EXPECT_EQ(info.m_Level2CacheKB, 512);
    EXPECT_EQ(info.m_Level3CacheKB, -1);
    EXPECT_EQ(info.m_CacheLineSize, 64u);
    EXPECT_EQ(g_Calls.count(2), 0u); // no descriptors needed
}

TEST_F(PivraSystemInfoTest, IntelFamilySixReadsDescriptors)
{
    // One call of leaf 2: EAX's low byte 1; descriptor bytes in EAX 1-3, EBX, ECX, EDX.
    const struct {
        // A size of -1 means that nothing was stored, while 0 is a stored answer: 0x40 alone gives
        // level 2 the value 0. Next to 0x43 it must not win, whichever of the two comes first.
        // Level 1 sizes add up, as in the first row.
        std::vector<uint8> descriptors;
        int32 level1, level2, level3;
    } cases[] = {
        {{0x0A, 0x08}, 24, -1, -1},
        {{0x70}, 12, -1, -1},
        {{0x40}, -1, 0, -1},
        {{0x43, 0x40}, -1, 512, -1},
        {{0x40, 0x43}, -1, 512, -1},
        {{0x0A, 0x2C, 0x43}, -1, -1, -1}, // an unknown descriptor stores nothing
        {{0x06, 0x0C, 0x44, 0x29, 0x50, 0x5B}, 24, 1024, 4096},
        {{0x3C, 0x45, 0x8D}, -1, 2048, 3072},
    };
    for (const auto& c : cases) {
        // Byte 0 is the call count and the rest starts as 0, so 15 places remain for descriptors.
        // On a little-endian machine, copying the bytes into words puts byte 0 into the low byte
        // of EAX.
        uint8 bytes[16] = {1};
        for (size_t i = 0; i < c.descriptors.size(); ++i)
            bytes[1 + i] = c.descriptors[i];
        uint32 words[4];
        std::memcpy(words, bytes, 16);
        g_Leaves.clear();
        g_Leaves[0] = {VendorLeaf("GenuineIntel")};
        g_Leaves[1] = {Regs(0x000006F6u, 0, 0, 0)};
        g_Leaves[2] = {Regs(words[0], words[1], words[2], words[3])};
        Pivra::SystemInfo info = Gather();
        EXPECT_EQ(info.m_Level1CacheKB, c.level1) << int(c.descriptors[0]);
        EXPECT_EQ(info.m_Level2CacheKB, c.level2) << int(c.descriptors[0]);
        EXPECT_EQ(info.m_Level3CacheKB, c.level3) << int(c.descriptors[0]);
        EXPECT_EQ(g_Calls.count(0x80000000u), 0u); // never asked
        EXPECT_EQ(info.m_CacheLineSize, 0u);
    }
}

TEST_F(PivraSystemInfoTest, TwoCallsOfLeafTwo)
{
    g_Leaves[0] = {VendorLeaf("GenuineIntel")};
    g_Leaves[1] = {Regs(0x000006F6u, 0, 0, 0)};
    // The low byte 2 of the first reply asks for two calls. Descriptor 0x0A comes from the first
    // and 0x43 from the second, so a single call would miss level 2.
    g_Leaves[2] = {Regs(0x00000A02u, 0, 0, 0), Regs(0x00430000u, 0, 0, 0)};
    Pivra::SystemInfo info = Gather();
    EXPECT_EQ(info.m_Level1CacheKB, 8);
    EXPECT_EQ(info.m_Level2CacheKB, 512);
    EXPECT_EQ(g_Calls[2], 2u);
}

TEST_F(PivraSystemInfoTest, MachineFacts)
{
    // This test wants the real machine, so the fake source is taken out before the information is
    // read.
    Platform::SetCpuidSource(m_Previous);
    const Pivra::SystemInfo& info = Pivra::GetSystemInfo();
    EXPECT_GE(info.m_ProcessorCount, 1u);
    EXPECT_EQ(info.m_ProcessorCountForMask, info.m_ProcessorCount);
    EXPECT_EQ(info.m_AllocationGranularity, 65536u);
    EXPECT_EQ(Pivra::GetAllocationGranularity(), 65536u);
    EXPECT_EQ(info.m_AddressSpan, 0xFFFFFFFFull);
    EXPECT_STREQ(info.m_Roots, "\\\\");
    // The roots are stored as consecutive terminated texts. The first is two backslashes, at 0 and
    // 1, with its terminator at 2, so "/" starts at 3. The extra zero at 5 ends the list.
    EXPECT_STREQ(info.m_Roots + 3, "/");
    EXPECT_EQ(info.m_Roots[5], '\0');
    EXPECT_STREQ(Pivra::GetVersionText(), "3.14.00");
}

TEST(PivraSystemInfoTimeTest, FileTimesAndModuleName)
{
    // File times count steps of 100 nanoseconds from 1601. This value is the start of 1970, and
    // 10000000 steps make one second. Earlier times give negative seconds.
    EXPECT_EQ(Pivra::FileTimeToSeconds(116444736000000000LL), 0);
    EXPECT_EQ(Pivra::FileTimeToSeconds(116444736000000000LL + 10000000LL), 1);
    EXPECT_EQ(Pivra::FileTimeToSeconds(116444736000000000LL - 10000000LL), -1);
    // The limit passed leaves out the terminator, so 4 characters need 5 bytes. The expected text
    // is the name of the test program, which ties this check to the name of the executable.
    char name[5];
    EXPECT_STREQ(Pivra::GetModuleName(name, 4), "test");
    char whole[64];
    EXPECT_STREQ(Pivra::GetModuleName(whole, 63), "test_base");
    int64 stored = 0;
    EXPECT_EQ(Pivra::GetTime(&stored), stored);
    EXPECT_GT(stored, 1600000000);
    Pivra::TimeRecord record;
    EXPECT_TRUE(Pivra::GetLocalTime(record));
    // -1 leaves open whether daylight saving applies. Months count from 1.
    EXPECT_EQ(record.m_DaylightSaving, -1);
    EXPECT_GE(record.m_Month, 1);
}

// A clock that the test sets by hand. At 1000000000 counts per second, one count is one
// nanosecond.
class FakeCounter : public Platform::IClock {
public:
    DWORD GetTickCount() override { return 0; }
    bool QueryPerformanceCounter(int64* count) override
    {
        *count = m_Count;
        return true;
    }
    bool QueryPerformanceFrequency(int64* frequency) override
    {
        *frequency = 1000000000;
        return true;
    }
    void Sleep(DWORD) override {}
    int64 m_Count = 0;
};

TEST(PivraSystemInfoTimeTest, MicrosecondsFromTheCounter)
{
    FakeCounter counter;
    Platform::CScopedClock scoped(&counter);
    counter.m_Count = 123456789;
    EXPECT_EQ(Pivra::GetPerformanceCounter(), 123456789);
    EXPECT_EQ(Pivra::GetPerformanceFrequency(), 1000000000);
    // 123456789 nanoseconds are 123456.789 microseconds, and the fraction is dropped.
    EXPECT_EQ(Pivra::GetMicroseconds(), 123456);
}

TEST(PivraSystemInfoTimeTest, RangesFromTablesOnly)
{
    // A static variable lies in writable memory, so both checks accept it. The literal below can
    // be read but not written, so its write check must fail.
    static int value = 5;
    EXPECT_FALSE(Pivra::IsBadReadRange(&value, sizeof(value)));
    EXPECT_FALSE(Pivra::IsBadWriteRange(&value, sizeof(value)));
    EXPECT_TRUE(Pivra::IsBadReadRange(nullptr, 1));
    EXPECT_TRUE(Pivra::IsBadWriteRange("literal", 1));
}

} // namespace
