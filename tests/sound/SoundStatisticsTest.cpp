// The sound manager's debug statistics: the lines the thread rebuilds at
// every step for the debug output's "sound1" and "sound2" channels.

#include "tests/sound/SoundChannelFixture.h"

#include <string>
#include <vector>

namespace {

// Adds only a reader to the channel fixture; each test sets up its own channels, sounds and mode.
class SoundStatisticsTest : public SoundChannelFixture
{
protected:
    // Copies each line into a std::string, so that a whole list compares by value with a literal
    // vector and a mismatch prints readable text.
    std::vector<std::string> Lines()
    {
        std::vector<CZQString> lines;
        Sound().GetStatistics(lines);
        std::vector<std::string> out;
        for (const CZQString& line : lines)
            out.emplace_back(line.GetString());
        return out;
    }
};

} // namespace

TEST_F(SoundStatisticsTest, BeforeTheStartOnlyTheThreadsAbsenceIsReported)
{
    // The mode is set without a Start call, and this one line then stands in place of the summary.
    Sound().SetStatisticsMode(1);
    EXPECT_EQ(Lines(), (std::vector<std::string> {"SoundThread not running..."}));
}

TEST_F(SoundStatisticsTest, ModeOneListsTheSummaryAndEveryChannelButTheUnnamedOnes)
{
    // Both sounds play, but only the first file name contains the back end's named part. Channel 1
    // therefore gets no line and the list jumps from 00 to 02: 4 + 1 + 2 = 7 lines.
    Start(2, 2);
    BackEnd().m_NamedPart = "named";
    const std::string named = Define(1, {.m_File = "named.wav"});
    Define(2, {.m_File = "quiet.wav"});
    Step();
    EXPECT_TRUE(Lines().empty()) << "mode 0 builds nothing";

    Sound().SetStatisticsMode(1);
    Play(1);
    Play(2);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 7u) << "four summary lines, the named channel and two free ones";
    EXPECT_EQ(lines[0], "No Soundsystem");
    // A backward search from position 0 can match only at the start, so the result 0 means "begins
    // with". The measured times that follow are not compared.
    EXPECT_EQ(lines[1].rfind("CPU:  0.00 GetNewMsg: ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(" SoundStatus: "), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2].rfind("ThreadPaused: ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(" [ms] ThreadTime: "), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find(" UsedMem 0.00 [KByte]"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "ListenerPosition: 0.00 0.00 0.00");
    ASSERT_NE(Sound().GetChannelHandle(0), nullptr);
    char expected[512];
    // The volume is read from the live channel, so this checks the line's format and not how the
    // volume is computed.
    std::snprintf(expected, sizeof(expected), "Channel(00):(%3d):(0.00,0.00) %s",
                  Sound().GetChannelHandle(0)->GetEffectiveVolume(), named.c_str());
    EXPECT_EQ(lines[4], expected);
    EXPECT_EQ(lines[5], "Channel(02): -");
    EXPECT_EQ(lines[6], "Channel(03): -");

    // Mode 0 empties the list at once, before any step, and the later step must not fill it again.
    Sound().SetStatisticsMode(0);
    EXPECT_TRUE(Lines().empty());
    Step(10);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(SoundStatisticsTest, ModeTwoListsTheCountsInGuidOrderThenTheGroupInstances)
{
    Start(8, 8);
    TestSound member;
    member.m_Type = 1;
    member.m_MaxCount = 4;
    member.m_MinDistance = 50;
    member.m_SoundGroupID = 7;
    Define(1, member);
    auto* group = new CSoundGroupEntry;
    group->m_SoundID = 1;
    Sound().GetDataBase().SetSoundGroup(7, group);

    const float origin[3] = {0.0f, 0.0f, 0.0f};
    // Guid 9 is added before guid 5, so the expected order 5, 9 cannot come from insertion. The
    // swap has to follow both adds and precede the reading of the lines.
    Sound().AddAmbientGuidCount(9, 1, origin, 0.0f);
    Sound().AddAmbientGuidCount(5, 2, origin, 0.0f);
    Sound().SwapAmbientGuidCounts();
    Sound().SetStatisticsMode(2);
    Play(1, 2.0f, 3.0f);
    EXPECT_EQ(Lines(), (std::vector<std::string> {"AmbientGuid: 5 Count: 2", "AmbientGuid: 9 Count: 1",
                                                  "----------------------------------",
                                                  "SoundGroupID(7) (2.00 3.00) Count:1 SoundHandleID:-1"}));
}

TEST_F(SoundStatisticsTest, TheStatusLineAndTheQueriesPerSecond)
{
    Start(2, 2);
    Define(1, {.m_File = "a.wav"});
    Play(1);
    CZQString line;
    Sound().GetStatusLine(line, false);
    EXPECT_STREQ(line.GetString(),
                 "Uses (MILES) Channels (1+0/2+2) SoundHandleIDs (1) Ambients running (0) "
                 "ListernerPos(  0.00   0.00   0.00)");
    Sound().GetStatusLine(line, true);
    EXPECT_TRUE(line.IsEmpty());

    // The figure belongs to the last completed second. The five queries below show only after the
    // clock has moved 1001 ms, just past one second.
    const int32 before = Sound().GetStatusQueriesPerSecond();
    for (int32 i = 0; i < 5; ++i)
        Sound().GetSoundState(12345);
    EXPECT_EQ(Sound().GetStatusQueriesPerSecond(), before) << "the second has not rolled over";
    m_Clock.Advance(1001);
    EXPECT_EQ(Sound().GetStatusQueriesPerSecond(), 5);
    EXPECT_EQ(Sound().GetStatusQueriesPerSecond(), 5) << "kept until the next second";
}
