// The mission script's quest ids against the real quest manager: the quest
// command's six commands, the starts with an area, an object or islands, the
// ping objects, and the condition that reads a quest's state.

#include "Game/Ablauf/TriggerEngine.h"
#include "tests/Game/Ablauf/TriggerLines.h"

#include "tests/Game/PlayerTestSupport.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPool.h"
#include "Game/QuestManager/QuestPoolList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int32 kAdmiralSlot = 1;
constexpr int32 kQuest = 200010; // the bundled quest for wares
constexpr int32 kOtherQuest = 300021;

std::string PlainQuest(int32 guid)
{
    return "<Asset><Template>Quest</Template><Values><Standard><GUID>" + std::to_string(guid) +
           "</GUID></Standard><Quest><QuestSender>30002</QuestSender></Quest></Values></Asset>";
}

class TriggerQuestIdsTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        g_GameCreateParameters = CGameCreateParameters();
        std::ofstream("data/maps/QuestWorld_Quests.xml", std::ios::binary)
            << "<AssetList><Groups><Group><GUID>200502</GUID><Assets>" + PlainQuest(kOtherQuest) +
                   "</Assets></Group></Groups></AssetList>";
        ASSERT_TRUE(Manager()->LoadWorldDefinitions(u"data/maps/QuestWorld.www"));
        CPlayer* human = Player(0);
        human->SetType(PLAYERTYPE_HUMAN);
        human->SetActive(true);
        m_Engine->m_CurPlayerID = 0;
        CPlayer* admiral = Player(kAdmiralSlot);
        admiral->SetType(PLAYERTYPE_COMPUTER);
        admiral->SetProfile(30002);
        admiral->SetActive(true);
        Manager()->PrepareDefinitions();
        Manager()->CreatePools();
        Manager()->GetQuestPoolList().RefreshQuestFlags();
        AdvanceTime(5000);
        admiral->SetFoundPlayer(0, CFixedVector3(), true);
        m_Triggers = std::make_unique<CTriggerEngine>();
        m_Triggers->SetGameEngine(m_Engine.get());
        ASSERT_NE(Quest(kQuest), nullptr);
        ASSERT_NE(Quest(kOtherQuest), nullptr);
    }
    void TearDown() override
    {
        m_Triggers.reset();
        g_GameCreateParameters = CGameCreateParameters();
        CBundledGameTest::TearDown();
    }
    CQuestManager* Manager() { return World()->GetQuestManager(); }
    CQuestInstance* Quest(int32 guid) { return Manager()->FindQuestByGUID(guid); }
    bool Do(int32 id, const std::string& parameters) { return TriggerLines::Do(*m_Triggers, id, parameters); }
    bool Test(int32 id, const std::string& parameters) { return TriggerLines::Test(*m_Triggers, id, parameters); }
    static std::string Line(int32 command, int32 guid, int32 player)
    {
        return std::to_string(command) + ";" + std::to_string(guid) + ";" + std::to_string(player);
    }

    std::unique_ptr<CTriggerEngine> m_Triggers;
};

} // namespace

TEST_F(TriggerQuestIdsTest, TheQuestCommandDrivesTheQuestInstance)
{
    CQuestInstance* quest = Quest(kQuest);
    const std::string guid = std::to_string(kQuest);
    struct SCase
    {
        int32 command;
        int32 state;    // the instance's state after
        bool allowed;   // its permission to finish after
        bool running;   // condition 440 with 0 for player 0
    };
    // One quest's life in order: each row acts on what the row before left.
    const SCase cases[] = {
        {0, QuestState::Running, true, true},  // started for player 0
        {2, QuestState::Running, false, true}, // may not finish
        {3, QuestState::Running, true, true},  // may again
        {9, QuestState::Running, true, true},  // an unknown command does nothing
        {1, QuestState::Idle, true, false},    // reset while running
        {1, QuestState::Idle, true, false},    // a reset of an idle quest does nothing
        {0, QuestState::Running, true, true},
        {4, QuestState::Failed, true, false},  // failed for player 0
    };
    for (const SCase& row : cases) {
        EXPECT_TRUE(Do(885, Line(row.command, kQuest, 0)));
        EXPECT_EQ(quest->m_QuestState, row.state) << "command " << row.command;
        EXPECT_EQ(quest->m_AllowedToFinishQuest, row.allowed) << "command " << row.command;
        EXPECT_EQ(Test(440, guid + ";0;0"), row.running) << "command " << row.command;
        EXPECT_EQ(Test(440, guid + ";0;3"), !row.allowed) << "command " << row.command;
    }
    EXPECT_TRUE(Test(440, guid + ";0;2"));
    EXPECT_FALSE(Test(440, guid + ";0;1"));

    // Solved for the player, also when it was not running; condition 440
    // then reads the solved state.
    CQuestInstance* other = Quest(kOtherQuest);
    Do(885, Line(5, kOtherQuest, 0));
    EXPECT_EQ(other->m_QuestState, QuestState::Solved);
    EXPECT_TRUE(Test(440, std::to_string(kOtherQuest) + ";0;1"));
    EXPECT_FALSE(Test(440, std::to_string(kOtherQuest) + ";0;2"));
    EXPECT_FALSE(Test(440, std::to_string(kOtherQuest) + ";0;9"));

    // A quest GUID that names no quest: true, no change, and 440 fails.
    EXPECT_TRUE(Do(885, Line(0, 999999, 0)));
    EXPECT_FALSE(Test(440, "999999;0;0"));
    EXPECT_FALSE(Test(440, "999999;0;2"));
}

TEST_F(TriggerQuestIdsTest, StartsWithAnObjectOrIslandsAndThePingObjects)
{
    // 887: the object's HID becomes the quest's object, for the local player.
    const CFixedVector3 at(4096 * 10, 0, 4096 * 10);
    const int32 hid = World()->CreateObjectHID("", 0, "", 0, &at, 0, 103001, 0, 0);
    ASSERT_GT(hid, 0);
    CGOPManager::GetInstance()->SetObjectName(hid, "Target");
    CQuestInstance* quest = Quest(kQuest);
    EXPECT_TRUE(Do(887, std::to_string(kQuest) + ";Nobody"));
    EXPECT_EQ(quest->m_QuestState, QuestState::Idle) << "no object, no start";
    EXPECT_TRUE(Do(887, std::to_string(kQuest) + ";Target"));
    EXPECT_EQ(quest->m_QuestState, QuestState::Running);
    EXPECT_TRUE(quest->HasActivePlayer(0));
    EXPECT_EQ(quest->m_QuestObjectID, hid);

    // 889: the group's objects join the ping list once.
    m_Triggers->m_UnitContainer["Pings"] = {hid};
    Do(889, std::to_string(kQuest) + ";Pings");
    Do(889, std::to_string(kQuest) + ";Pings");
    EXPECT_EQ(quest->m_PingObjects, std::vector<int32> {hid});
    Do(889, std::to_string(kQuest) + ";NoGroup");
    EXPECT_EQ(quest->m_PingObjects, std::vector<int32> {hid});

    // 888 without the island group: no start.
    CQuestInstance* other = Quest(kOtherQuest);
    EXPECT_TRUE(Do(888, std::to_string(kOtherQuest) + ";NoIsles"));
    EXPECT_EQ(other->m_QuestState, QuestState::Idle);
}
