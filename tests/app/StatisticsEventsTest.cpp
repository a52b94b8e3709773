// The game statistics events: each routine's event name and query text for
// the level types, handed to the sink; nothing in the game changes.

#include "Game/GameCreateParameters.h"
#include "app/GameStatistics.h"
#include "app/InitFile.h"
#include "app/MainControl.h"
#include "tests/Game/RecordingDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

// Keeps each event as a name and query pair in the order of arrival, so a test can compare a whole
// run of calls at once. Events pile up until a test clears the list.
class CRecordingSink : public IGameStatisticsSink
{
public:
    void OnEvent(const std::string& name, const std::string& query) override { m_Events.emplace_back(name, query); }
    std::vector<std::pair<std::string, std::string>> m_Events;
};

// The game parameters and the registered sink are process-wide, so both are set before each test
// and put back after it; otherwise one test's level type or sink would leak into the next.
class StatisticsEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_GameCreateParameters = CGameCreateParameters();
        GameStatistics::SetSink(&m_Sink);
    }
    void TearDown() override
    {
        // The sink is a member of the fixture and dies with it, so the statistics must let go of
        // its pointer here.
        GameStatistics::SetSink(nullptr);
        g_GameCreateParameters = CGameCreateParameters();
    }
    CRecordingSink m_Sink;
};

// Takes the build text from the program itself, so the expected queries hold for whatever build
// runs. The cast narrows one character at a time, which is lossless only for plain single-byte
// text.
std::string Version()
{
    CZQStringW text;
    CMainControl::GetBuildCounterString(text);
    std::string narrow;
    for (const char16_t* c = text.GetString(); *c; ++c)
        narrow += static_cast<char>(*c);
    return narrow;
}

} // namespace

TEST_F(StatisticsEventsTest, EachRoutineComposesItsNameAndQuery)
{
    // Types 4 and 5 have names of their own; 0 and 6 both fall to "Custom". The last row's 6 stays
    // in the global parameters and is checked again at the end of the test.
    const struct {
        int32 m_GameType;
        const char* m_LevelType;
    } types[] = {{4, "Campaign"}, {5, "Preset"}, {0, "Custom"}, {6, "Custom"}};
    for (const auto& t : types) {
        m_Sink.m_Events.clear();
        g_GameCreateParameters.m_GameType = t.m_GameType;
        // The two difficulties differ so that the query shows which one was read: type 4 reports
        // LVLDIFFICULTY=2, the other types 1, while OBJDIFFICULTY is 2 for all of them.
        g_GameCreateParameters.m_Difficulty = 1;
        g_GameCreateParameters.m_MissionDifficulty = 2;
        const std::string type = t.m_LevelType;
        const std::string difficulty = t.m_GameType == 4 ? "2" : "1";
        GameStatistics::SendLevelStart(true);
        GameStatistics::SendLevelStop(true, 4, 5);
        // With -1 for the quest, the reason is expected to read "MainQuest lost".
        GameStatistics::SendPlayerDeath(-1);
        GameStatistics::SendObjectiveStart(77, 3);
        // The 3 comes back as PROGRESS, but 125000 appears nowhere in the expected query.
        GameStatistics::SendObjectiveStop(77, 3, 125000);
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"LEVEL_START", "CONTEXT=Single&LVLTYPE=" + type + "&LVLNAME=&LVLDIFFICULTY=" + difficulty +
                                "&ISLOAD=1&CLASS=-1&PROGRESS=-1&ADVSet=-1"},
            {"LEVEL_STOP", "CONTEXT=Single&LVLTYPE=" + type + "&LVLNAME=&LVLDIFFICULTY=" + difficulty +
                               "&ISCOMPLETE=1&PROGRESS=1&ADVSTAT=4&REASON=5"},
            {"PLAYER_DEATH", "VERSION=" + Version() + "&PLAYMODE=Solo&CONTEXT=Single&LVLTYPE=" + type +
                                 "&LVLNAME=&REASON=MainQuest lost"},
            {"OBJECTIVE_START",
             "PLAYMODE=Solo&CONTEXT=Single&OBJTYPE=&OBJNAME=&OBJDIFFICULTY=2&LVLTYPE=" + type + "&LVLNAME="},
            {"OBJECTIVE_STOP", "PLAYMODE=Solo&CONTEXT=Single&OBJTYPE=&OBJNAME=&OBJDIFFICULTY=2&LVLTYPE=" + type +
                                   "&LVLNAME=&PROGRESS=3"},
        };
        // Comparing the whole list checks count, order and text together; the streamed game type
        // tells which row failed.
        EXPECT_EQ(m_Sink.m_Events, expected) << t.m_GameType;
    }
    m_Sink.m_Events.clear();
    GameStatistics::SendGameStart();
    GameStatistics::SendGameStop();
    GameStatistics::SendAwardUnlock(1234, 50);
    // Stops the test here on a wrong count, since the lines below index the list.
    ASSERT_EQ(m_Sink.m_Events.size(), 3u);
    EXPECT_EQ(m_Sink.m_Events[0], std::make_pair(std::string("GAME_START"),
                                                 "PLAYMODE=Solo&VERSION=" + Version() + "&LANGUAGE="));
    EXPECT_EQ(m_Sink.m_Events[1].second,
              "PLAYMODE=Solo&ISCOMPLETE=0&VERSION=" + Version() + "&LANGUAGE=&ADVSTAT=0");
    EXPECT_EQ(m_Sink.m_Events[2], std::make_pair(std::string("AWARD_UNLOCK"),
                                                 std::string("AWDNAME=&PLAYMODE=Solo&AWDPOINTS=50")));
    // Nothing of the game's set-up changed.
    EXPECT_EQ(g_GameCreateParameters.m_GameType, 6);
    EXPECT_EQ(g_GameCreateParameters.m_Difficulty, 1);
}

namespace
{
// The settings' language tag goes into the query as its two-letter code.
TEST_F(StatisticsEventsTest, TheLanguageGoesAsItsTwoLetterCode)
{
    struct Case {
        const char* m_Tag;
        const char* m_Language;
    };
    // The upper-case "GER" still maps to "de", and the unknown "xyz" passes through unchanged.
    const Case cases[] = {{"eng", "en"}, {"GER", "de"}, {"xyz", "xyz"}};
    CInitFile* previous = g_InitFile;
    CInitFile settings;
    g_InitFile = &settings;
    for (const Case& c : cases) {
        // The tag changes on the same settings object between sends, so a language remembered from
        // the first send would fail the second case.
        settings.m_LanguageTAG = CZQString(c.m_Tag);
        m_Sink.m_Events.clear();
        GameStatistics::SendGameStart();
        ASSERT_EQ(m_Sink.m_Events.size(), 1u);
        EXPECT_EQ(m_Sink.m_Events[0].second,
                  "PLAYMODE=Solo&VERSION=" + Version() + "&LANGUAGE=" + std::string(c.m_Language))
            << c.m_Tag;
    }
    g_InitFile = previous;
}
} // namespace

namespace
{
// The unlocked award goes by its localised text.
TEST_F(StatisticsEventsTest, AnUnlockedAwardIsNamedByItsText)
{
    CTableTextEngine texts;
    texts.m_Texts = {{1234, "Master Builder"}};
    GameStatistics::SendAwardUnlock(1234, 50);
    // The table has no entry 999: the event is still sent, with its points and an empty name.
    GameStatistics::SendAwardUnlock(999, 10);
    ASSERT_EQ(m_Sink.m_Events.size(), 2u);
    EXPECT_EQ(m_Sink.m_Events[0].second, "AWDNAME=Master Builder&PLAYMODE=Solo&AWDPOINTS=50");
    EXPECT_EQ(m_Sink.m_Events[1].second, "AWDNAME=&PLAYMODE=Solo&AWDPOINTS=10") << "a missing text stays empty";
}
} // namespace
