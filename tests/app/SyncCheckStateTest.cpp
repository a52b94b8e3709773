/*
 * Checks how clients find out that they have drifted apart: a checksum sent per tick, the
 * comparison with the checksum already stored for that tick, the report after a mismatch, and the
 * trace file written from such a report. The fixture runs a real net engine session, so a sent
 * command shows up only after the next game tick has run and the command router has recorded it.
 * The message box is swapped for a recorder. The trace file tests need no session: they serialize
 * a report themselves, hand it to the writer and read the file back.
 */
#include "app/GameNetEngine.h"
#include "app/SyncCheckState.h"
#include "engine/services/SyncTrace.h"

#include "platform/WideString.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

using ZQ::NetComEngine2::CEventMessage;

namespace {

struct SBoxCall {
    std::string text;
    std::string caption;
};

// Global because the box callback is a plain function without access to the fixture; SetUp empties
// it so that one test's boxes do not count in the next.
std::vector<SBoxCall> s_Boxes;

// Copies both texts, so they can still be examined after the caller's buffers are gone.
int32 RecordBox(const char* text, const char* caption, uint32)
{
    s_Boxes.push_back({text, caption});
    return 1;
}

class SyncCheckStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_Boxes.clear();
        // The box hook outlives the fixture, so the previous one is kept for TearDown to put back.
        m_OldBox = SetOutOfSyncMessageBox(&RecordBox);
        ASSERT_TRUE(m_Net.SetUpSession(CGameCreateParameters()));
        m_Net.PollTransmission();
        m_Net.SetCommandRouter([this](const int32* record, int32 slot) {
            // A record is the command, the number of payload ints, then the payload, hence 2 +
            // record[1] ints: {NETCMD_TICK_CHECKSUM, 2, 12, 34} is copied as 4.
            m_Posted.push_back(std::vector<int32>(record, record + 2 + record[1]));
            m_Slots.push_back(slot);
        });
    }
    void TearDown() override { SetOutOfSyncMessageBox(m_OldBox); }

    // Runs one tick and hands back what it delivered.
    std::vector<std::vector<int32>> Deliver()
    {
        // Emptied before the tick, so the result holds this tick's commands alone.
        m_Posted.clear();
        m_Slots.clear();
        EXPECT_TRUE(m_Net.RunGameTick());
        return m_Posted;
    }

    // Feeds one checksum in the serialized form a command has. True means this call found the
    // mismatch; false covers a match, a first checksum for the tick and an ignored one.
    bool Compare(int32 tick, int32 checksum, int32 localTick)
    {
        const std::vector<int32> record = CEventMessage(NETCMD_TICK_CHECKSUM, {tick, checksum}).Serialize();
        return CompareTickChecksum(m_State, m_Net, record.data(), localTick, m_Trace);
    }

    OutOfSyncMessageBoxFn m_OldBox = nullptr;
    CGameNetEngine m_Net;
    // A fixed start second makes the file prefix in the expected messages predictable.
    CSyncCheckState m_State{1700000000};
    CSyncTrace m_Trace;
    std::vector<std::vector<int32>> m_Posted;
    std::vector<int32> m_Slots;
};

// Reads in binary so that line ends and UTF-8 bytes compare exactly; a file that cannot be opened
// gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TEST(SyncCheckStatePrefix, MadeFromTheStartSecond)
{
    EXPECT_STREQ(CSyncCheckState::MakePrefix(1700000000).GetString(), "sync_traces_1700000000_");
    EXPECT_STREQ(CSyncCheckState::MakePrefix(0).GetString(), "sync_traces_0_");
    const CSyncCheckState a(1700000000);
    const CSyncCheckState b(1700000000);
    const CSyncCheckState c(1700000001);
    EXPECT_TRUE(a.m_Prefix == b.m_Prefix);
    EXPECT_FALSE(a.m_Prefix == c.m_Prefix);
    EXPECT_EQ(a.m_Checking, 1);
    EXPECT_TRUE(a.m_Checksums.empty());

    using namespace std::chrono;
    // The clock is read on both sides of the constructor, so the test still holds when the second
    // changes in between.
    const int64 before = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    const CSyncCheckState now;
    const int64 after = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    const std::string prefix = now.m_Prefix.GetString();
    ASSERT_EQ(prefix.rfind("sync_traces_", 0), 0u);
    ASSERT_EQ(prefix.back(), '_');
    // "sync_traces_" is 12 characters and the closing underscore one more: a 23-character prefix
    // leaves 10 digits from position 12.
    const int64 seconds = std::stoll(prefix.substr(12, prefix.size() - 13));
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
}

TEST_F(SyncCheckStateTest, SendOnlyWhileCheckingWithAnActiveTrace)
{
    // The first row meets every condition; each other row breaks exactly one of them.
    const struct {
        BYTE checking;
        bool active;
        bool disabled;
        bool sent;
    } cases[] = {
        {1, true, false, true}, {0, true, false, false}, {1, false, false, false}, {1, true, true, false},
    };
    for (const auto& c : cases) {
        m_State.m_Checking = c.checking;
        m_Trace.SetActive(c.active);
        EXPECT_EQ(SendTickChecksum(m_State, m_Net, 12, 34, m_Trace, c.disabled), c.sent);
        // Delivered in every round, so a command from one case cannot turn up in the next.
        const auto posted = Deliver();
        if (c.sent) {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0], (std::vector<int32>{NETCMD_TICK_CHECKSUM, 2, 12, 34}));
        } else {
            EXPECT_TRUE(posted.empty());
        }
    }
}

TEST_F(SyncCheckStateTest, EqualChecksumsPassAndTheTableGrowsPastTheTick)
{
    // The first checksum of a tick is only stored. The table grows to 0 + 36000 entries, with -1
    // where no checksum has come in yet.
    EXPECT_FALSE(Compare(0, 555, 0));
    ASSERT_EQ(m_State.m_Checksums.size(), 36000u);
    EXPECT_EQ(m_State.m_Checksums[0], 555);
    EXPECT_EQ(m_State.m_Checksums[1], -1);
    EXPECT_EQ(m_State.m_Checksums[35999], -1);
    EXPECT_FALSE(Compare(0, 555, 0));
    EXPECT_FALSE(Compare(0, 555, 0));

    // A tick beyond the table grows it to tick + 36000.
    EXPECT_FALSE(Compare(36000, 1, 36000));
    // Tick 36000 is one past the last index, 35999, so the table grows to 36000 + 36000 and keeps
    // its old entries.
    EXPECT_EQ(m_State.m_Checksums.size(), 72000u);
    EXPECT_EQ(m_State.m_Checksums[0], 555);

    EXPECT_TRUE(Deliver().empty());
    EXPECT_TRUE(s_Boxes.empty());
    EXPECT_EQ(m_State.m_Checking, 1);
}

TEST_F(SyncCheckStateTest, FirstMismatchSendsTheTraceOnceAndShowsOneMessage)
{
    m_Trace.AddLine(7, CZQStringW(u"random 41"));
    m_Trace.AddLine(7, CZQStringW(u"create 42"));
    m_Trace.AddLine(8, CZQStringW(u"later"));
    EXPECT_FALSE(Compare(7, 100, 7));
    EXPECT_TRUE(Compare(7, 101, 7));
    EXPECT_EQ(m_State.m_Checking, 0);
    // The trace is emptied once its lines have gone into the report.
    EXPECT_EQ(m_Trace.GetTickCount(), 0);

    // Later mismatches and new ticks are ignored.
    EXPECT_FALSE(Compare(7, 102, 7));
    EXPECT_FALSE(Compare(9, 1, 9));
    // Tick 7 had grown the table to 36007 entries, so index 9 exists; -1 shows that the ignored
    // call stored nothing.
    EXPECT_EQ(m_State.m_Checksums[9], -1);

    ASSERT_EQ(s_Boxes.size(), 1u);
    EXPECT_EQ(s_Boxes[0].caption, "Error - Out of Sync");
    EXPECT_EQ(s_Boxes[0].text,
              "The clients are out of sync.\nThe sync traces will be stored in sync_traces_1700000000_*.log.");

    const auto posted = Deliver();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0][0], NETCMD_OUT_OF_SYNC);
    CSyncTraceRecord report;
    // The first two ints are the command and the payload length; Decode takes the payload alone.
    ASSERT_TRUE(report.Decode(std::vector<int32>(posted[0].begin() + 2, posted[0].end())));
    EXPECT_EQ(report.GetSlot(), 0);
    EXPECT_EQ(report.GetTick(), 7);
    // Only the lines of the mismatching tick 7 are reported; the line of tick 8 is left out.
    ASSERT_EQ(report.GetTraces().size(), 2u);
    EXPECT_TRUE(report.GetTraces()[0] == CZQStringW(u"random 41"));
    EXPECT_TRUE(report.GetTraces()[1] == CZQStringW(u"create 42"));

    // Later sends stop too.
    EXPECT_FALSE(SendTickChecksum(m_State, m_Net, 10, 1, m_Trace, false));
}

// A trace longer than a bundle may carry goes out cut after the lines that
// fit, so the report still reaches everybody.
TEST_F(SyncCheckStateTest, ALongTraceIsCutToTheLinesThatFitIntoTheReport)
{
    const std::u16string text(999, u'\u4e2d');
    // A line of 999 characters is expected to use 1000 ints of the limit, so this makes five lines
    // more than fit.
    const int32 lines = static_cast<int32>(CSyncCheckState::kMaxReportTraceInts / 1000) + 5;
    for (int32 i = 0; i < lines; ++i)
        m_Trace.AddLine(3, CZQStringW(text.c_str(), static_cast<int32>(text.size())));
    EXPECT_FALSE(Compare(3, 1, 3));
    EXPECT_TRUE(Compare(3, 2, 3));
    const auto posted = Deliver();
    ASSERT_EQ(posted.size(), 1u);
    CSyncTraceRecord report;
    ASSERT_TRUE(report.Decode(std::vector<int32>(posted[0].begin() + 2, posted[0].end())));
    EXPECT_EQ(report.GetTraces().size(), CSyncCheckState::kMaxReportTraceInts / 1000);
}

TEST_F(SyncCheckStateTest, PeerTicksOutsideTheWindowAreIgnored)
{
    // The window is 36000 ticks to either side, ends included: 14000 and 86000 are taken, 13999
    // and 86001 are not. The distance from here to the smallest int32 does not fit into 32 bits.
    const int32 local = 50000;
    const struct {
        int32 tick;
        bool taken;
    } cases[] = {
        {2147483647, false}, {local + 36001, false}, {local - 36001, false}, {-1, false},
        {-2147483647 - 1, false}, {local + 36000, true}, {local - 36000, true}, {local, true},
    };
    for (const auto& c : cases) {
        const size_t before = m_State.m_Checksums.size();
        EXPECT_FALSE(Compare(c.tick, 9, local));
        if (c.taken) {
            ASSERT_GT(m_State.m_Checksums.size(), static_cast<size_t>(c.tick)) << c.tick;
            EXPECT_EQ(m_State.m_Checksums[static_cast<size_t>(c.tick)], 9) << c.tick;
        } else {
            EXPECT_EQ(m_State.m_Checksums.size(), before) << c.tick;
        }
    }
    // The furthest tick taken is 86000, which grows the table to 122000 entries; this bounds the
    // memory a peer's tick can claim.
    EXPECT_LE(m_State.m_Checksums.size(), static_cast<size_t>(local + 2 * 36000));
    EXPECT_EQ(m_State.m_Checking, 1);
    EXPECT_TRUE(s_Boxes.empty());
}

TEST_F(SyncCheckStateTest, ASecondGameOfTheRunStartsWithAnEmptyTable)
{
    for (int32 tick = 0; tick < 5; ++tick)
        EXPECT_FALSE(Compare(tick, 100 + tick, tick));
    // Without this, tick 0 would compare 200 with the stored 100 and report a mismatch.
    ClearTickChecksums(m_State);
    // The next game's ticks start at 0 again with other checksums.
    for (int32 tick = 0; tick < 5; ++tick)
        EXPECT_FALSE(Compare(tick, 200 + tick, tick));
    EXPECT_EQ(m_State.m_Checking, 1);
    EXPECT_TRUE(s_Boxes.empty());
}

TEST_F(SyncCheckStateTest, TheNextGameStartChecksAgainAfterAMismatch)
{
    m_State.m_TraceFolder = "/home/player/logs/";
    m_Trace.AddLine(3, CZQStringW(u"first game"));
    EXPECT_FALSE(Compare(3, 100, 3));
    EXPECT_TRUE(Compare(3, 101, 3));
    EXPECT_EQ(m_State.m_Checking, 0);
    ClearTickChecksums(m_State);
    // Clearing the table also turns checking back on, which the mismatch had switched off.
    EXPECT_EQ(m_State.m_Checking, 1);
    // The second game's own desynchronisation is seen.
    m_Trace.AddLine(5, CZQStringW(u"second game"));
    EXPECT_FALSE(Compare(5, 7, 5));
    EXPECT_TRUE(Compare(5, 8, 5));
    ASSERT_EQ(s_Boxes.size(), 2u);
    EXPECT_EQ(s_Boxes[1].text, "The clients are out of sync.\nThe sync traces will be stored in "
                               "/home/player/logs/sync_traces_1700000000_*.log.");
}

TEST(SyncTraceFile, TheStatesTraceFolderTakesTheTraces)
{
    CAppTempFolder folder;
    CSyncCheckState state(1700000000);
    // The folder is joined to the file name as plain text, so it must end with a slash.
    state.m_TraceFolder = folder.Path() + "/";
    const std::vector<int32> record =
        CEventMessage(NETCMD_OUT_OF_SYNC, CSyncTraceRecord(5, 1, {CZQStringW(u"x")}).Encode()).Serialize();
    ASSERT_TRUE(WriteSyncTrace(record.data(), 1, state));
    EXPECT_EQ(ReadFile(folder.Path() + "/sync_traces_1700000000_1.log"), "x\n");
}

TEST_F(SyncCheckStateTest, ShortChecksumRecordIsIgnored)
{
    // The payload has the tick but no checksum; reading one would run past the end of the record.
    const std::vector<int32> record = CEventMessage(NETCMD_TICK_CHECKSUM, {3}).Serialize();
    EXPECT_FALSE(CompareTickChecksum(m_State, m_Net, record.data(), 3, m_Trace));
    EXPECT_TRUE(m_State.m_Checksums.empty());
}

TEST(SyncTraceFile, WritesTheTextFormUnderPrefixAndSlot)
{
    CAppTempFolder folder;
    const std::string dir = folder.Path() + "/";
    const CSyncCheckState state(1700000000);
    const WCHAR umlaut[] = {u'G', 0x00FC, u'l', 0};
    const std::vector<int32> record =
        CEventMessage(NETCMD_OUT_OF_SYNC, CSyncTraceRecord(5, 2, {CZQStringW(u"a b"), CZQStringW(umlaut)}).Encode())
            .Serialize();
    ASSERT_TRUE(WriteSyncTrace(record.data(), 2, state, dir));
    // Each trace ends with a newline, and U+00FC becomes the bytes C3 BC. The escape \xBC ends at
    // 'l' because that is no hex digit.
    EXPECT_EQ(ReadFile(dir + "sync_traces_1700000000_2.log"), "a b\nG\xC3\xBCl\n");

    // A report without lines still produces a file, holding a fixed text with no newline.
    const std::vector<int32> none = CEventMessage(NETCMD_OUT_OF_SYNC, CSyncTraceRecord(5, 1, {}).Encode()).Serialize();
    ASSERT_TRUE(WriteSyncTrace(none.data(), 1, state, dir));
    EXPECT_EQ(ReadFile(dir + "sync_traces_1700000000_1.log"), "no traces");
}

TEST(SyncTraceFile, RefusesForeignSlotsAndBrokenRecords)
{
    CAppTempFolder folder;
    const std::string dir = folder.Path() + "/";
    const CSyncCheckState state(1700000000);
    // The report names slot 3 but is handed over as coming from slot 1, so it is refused.
    const std::vector<int32> foreign =
        CEventMessage(NETCMD_OUT_OF_SYNC, CSyncTraceRecord(5, 3, {CZQStringW(u"x")}).Encode()).Serialize();
    EXPECT_FALSE(WriteSyncTrace(foreign.data(), 1, state, dir));
    const std::vector<int32> broken = CEventMessage(NETCMD_OUT_OF_SYNC, {1, 5, 3, 1}).Serialize();
    EXPECT_FALSE(WriteSyncTrace(broken.data(), 1, state, dir));
    // Here both slots agree on -1, so comparing them is not enough: a negative slot must be
    // refused by itself.
    const std::vector<int32> negative =
        CEventMessage(NETCMD_OUT_OF_SYNC, CSyncTraceRecord(5, -1, {}).Encode()).Serialize();
    EXPECT_FALSE(WriteSyncTrace(negative.data(), -1, state, dir));
    // A refusal must come before the file is opened, or an empty one would be left behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(SyncTraceFile, SizeIsCapped)
{
    CAppTempFolder folder;
    const std::string dir = folder.Path() + "/";
    const CSyncCheckState state(1);
    // Two-byte UTF-8 characters, so the cut must fall between characters.
    std::u16string line(1000, static_cast<WCHAR>(0x00E9));
    // 600 lines of 2001 bytes, newline included, give 1200600 bytes; this must stay above
    // kMaxTraceFileBytes for the cut to happen.
    std::vector<CZQStringW> traces(600, CZQStringW(line.c_str()));
    const std::vector<int32> record =
        CEventMessage(NETCMD_OUT_OF_SYNC, CSyncTraceRecord(5, 0, traces).Encode()).Serialize();
    ASSERT_TRUE(WriteSyncTrace(record.data(), 0, state, dir));
    const std::string text = ReadFile(dir + "sync_traces_1_0.log");
    EXPECT_LE(text.size(), CSyncCheckState::kMaxTraceFileBytes);
    // The cut may give up at most 3 bytes, enough to step back to the start of a character but not
    // to drop a whole line.
    EXPECT_GT(text.size(), CSyncCheckState::kMaxTraceFileBytes - 4);
    EXPECT_TRUE(Platform::IsValidUtf8(text.data(), static_cast<ptrdiff_t>(text.size())));
}
