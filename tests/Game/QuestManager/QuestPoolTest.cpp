// The quest pools, the quest start's first states, the follow-up and
// sub-quest guards, the world's own quest files, the quest log and the quest
// debugger, on the bundled data with the admiral as the quest giver and a
// world quest file of test quests filed into the admiral's quest group.

#include "tests/Game/PlayerTestSupport.h"
#include "tests/Game/QuestManager/QuestWorldSupport.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Player.h"
#include "Game/QuestLog.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPool.h"
#include "Game/QuestManager/QuestPoolList.h"
#include "Game/ThirdMessageList.h"
#include "data/ProfileDefinitions.h"
#include "data/QuestDefinitions.h"
#include "engine/files/ResFile.h"
#include "online/OnlineServices.h"
#include "engine/services/SocketManager.h"
#include "platform/LocalTime.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The admiral's slot in the player list. It also serves as the pool key, as the giver slot in the
// accepting command and as the index into m_SolvedQuestsByPlayer.
constexpr int32 kAdmiralSlot = 1;
// Part of the bundled base rather than of WorldQuests(), so it can still be found after a world
// without its own quest file is loaded.
constexpr int32 kGetWaresQuest = 200010;
constexpr int32 kCycleA = 300001;
constexpr int32 kCycleB = 300002;
// The number is written out again as 300003 in the SubQuests text of WorldQuests(). The two must
// stay equal, or the quest no longer lists itself.
constexpr int32 kOwnSubQuest = 300003;
constexpr int32 kHiddenQuest = 300004;
constexpr int32 kDeniableQuest = 300005;
constexpr int32 kWaitingQuest = 300006;
constexpr int32 kEscortQuest = 300007;
constexpr int32 kDelayedRewardQuest = 300008;
constexpr int32 kOnlyOneQuest = 300009;

// Builds one quest asset. The text in quest lands inside the Quest element, while groups lands
// after it as sibling property groups such as Reward or FollowUpQuest. The sender 30002 is the
// profile that a player needs for a pool of these quests; one test gives it to slot 10 for that
// reason.
std::string Asset(int32 guid, const std::string& quest, const std::string& groups = "")
{
    return "<Asset><Template>Quest</Template><Values><Standard><GUID>" + std::to_string(guid) +
           "</GUID></Standard><Quest><QuestSender>30002</QuestSender>" + quest + "</Quest>" + groups +
           "</Values></Asset>";
}

// Gives a property group for Asset()'s last argument, not for the Quest element.
std::string FollowUp(int32 guid)
{
    return "<FollowUpQuest><FollowUpQuests><Item><FollowUpQuest>" + std::to_string(guid) +
           "</FollowUpQuest><FollowUpQuestTime>1000</FollowUpQuestTime></Item></FollowUpQuests></FollowUpQuest>";
}

// Quests filed into the admiral's group of the bundled quests.
std::string WorldQuests()
{
    // The first two quests name each other, A to B and B to A, which is the smallest cycle that
    // runs through more than one quest.
    return Asset(kCycleA, "", FollowUp(kCycleB)) +
           Asset(kCycleB, "", FollowUp(kCycleA)) +
           Asset(kOwnSubQuest, "",
                 "<SubQuests><SubQuests><Item><SubQuest>300003</SubQuest><AutoStartQuest>1</AutoStartQuest></Item>"
                 "</SubQuests></SubQuests>") +
           Asset(kHiddenQuest, "<IsHiddenQuest>1</IsHiddenQuest>") +
           Asset(kDeniableQuest, "<AllowPlayerToDenyQuest>1</AllowPlayerToDenyQuest>") +
           Asset(kWaitingQuest, "<WaitForMessageTime>5000</WaitForMessageTime>") +
           Asset(kEscortQuest, "", "<EscortShip><MaxWaitingTime>0</MaxWaitingTime></EscortShip>") +
           Asset(kDelayedRewardQuest, "<RewardMoney>100</RewardMoney>",
                 "<GetHonourPoints><HonourPoints>5</HonourPoints></GetHonourPoints>"
                 "<Reward><RewardDelay>3000</RewardDelay></Reward>") +
           Asset(kOnlyOneQuest, "<OnlyOnePlayerMaySolveQuest>1</OnlyOnePlayerMaySolveQuest><RewardMoney>50</RewardMoney>",
                 "<GetHonourPoints><HonourPoints>5</HonourPoints></GetHonourPoints>");
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before the next load reads it. An existing file is replaced. A failed write is not reported here
// and shows up in the caller's checks.
void WriteFile(const char* path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Gives each test a freshly started admiral world. Nobody has met the admiral at first, so tests
// that start quests call Meet() beforehand.
class QuestPoolTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        // The creation parameters are global, so they return to their defaults before the world
        // starts, whatever ran earlier.
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(QuestTest::StartAdmiralQuestWorld(*m_Engine, "QuestWorld", WorldQuests()));
        AdvanceTime(5000);
    }
    // The time source and the creation parameters outlive the fixture. Resetting them here also
    // covers a test that a failed ASSERT ended early.
    void TearDown() override
    {
        Platform::SetLocalTimeSource(nullptr);
        g_GameCreateParameters = CGameCreateParameters();
        CBundledGameTest::TearDown();
    }
    CQuestManager* Manager() { return World()->GetQuestManager(); }
    CQuestPoolList& Pools() { return Manager()->GetQuestPoolList(); }
    CQuestPool* Pool() { return Manager()->GetPool(kAdmiralSlot); }
    // Looks up by the definition's GUID, such as 200010. The instance's m_QuestID is a different
    // number, handed out by the pool list, and the two are not interchangeable.
    CQuestInstance* Quest(int32 guid) { return Pool()->FindByGUID(guid); }
    // The meeting is recorded on the admiral's side, for player 0. Calling SetFoundPlayer with
    // false takes it back, which the first-check test relies on.
    void Meet() { Player(kAdmiralSlot)->SetFoundPlayer(0, CFixedVector3(), true); }
    // A second human who has met the admiral too.
    CPlayer* MeetSecondHuman()
    {
        // Slot 1 belongs to the admiral, so the second human takes slot 2. This leaves
        // m_MainControl.m_HumanSlots alone, and player 0 still needs Meet().
        CPlayer* second = Player(2);
        second->SetType(PLAYERTYPE_HUMAN);
        second->SetActive(true);
        Player(kAdmiralSlot)->SetFoundPlayer(2, CFixedVector3(), true);
        return second;
    }
};

} // namespace

TEST_F(QuestPoolTest, TheWorldsQuestsJoinTheBaseAndAMissingFileKeepsTheBase)
{
    EXPECT_NE(GetQuestDefinitions()->FindByGUID(kCycleA), nullptr);
    EXPECT_NE(GetQuestDefinitions()->FindByGUID(kGetWaresQuest), nullptr);
    ASSERT_NE(Quest(kCycleA), nullptr);
    // A world without its own file: only the base; instances of vanished
    // quests hold no definition.
    EXPECT_TRUE(Manager()->LoadWorldDefinitions(u"data/maps/NoSuchWorld.www"));
    // Loading a world drops the quests that the previous world added, while the base quests stay.
    EXPECT_EQ(GetQuestDefinitions()->FindByGUID(kCycleA), nullptr);
    EXPECT_NE(GetQuestDefinitions()->FindByGUID(kGetWaresQuest), nullptr);
    // Compares pointers, not contents: after a reload the instance must point at the definition
    // now in the list, not at one from before it.
    EXPECT_EQ(Quest(kGetWaresQuest)->GetDefinition(), GetQuestDefinitions()->FindByGUID(kGetWaresQuest));
}

// The container and the file beside it hold different GUIDs, 310001 and 310002, so the GUID that
// is found tells which source was read.
TEST_F(QuestPoolTest, AContainerWorldReadsItsOwnEntryAndNeverTheFileBesideIt)
{
    // 200502 is the admiral's quest group. Filing the quest there follows the same layout that the
    // other world files in these tests use.
    const std::string inside = "<AssetList><Groups><Group><GUID>200502</GUID><Assets>" + Asset(310001, "") +
                               "</Assets></Group></Groups></AssetList>";
    ASSERT_TRUE(CResFile::WriteContainerEntry("data/maps/Packed.zqu", "Quests.xml",
                                              reinterpret_cast<const BYTE*>(inside.data()),
                                              static_cast<uint32>(inside.size()), 0));
    WriteFile("data/maps/Packed_Quests.xml", "<AssetList><Groups><Group><GUID>200502</GUID><Assets>" +
                                                 Asset(310002, "") + "</Assets></Group></Groups></AssetList>");
    EXPECT_TRUE(Manager()->LoadWorldDefinitions(u"data/maps/Packed.zqu"));
    EXPECT_NE(GetQuestDefinitions()->FindByGUID(310001), nullptr);
    EXPECT_EQ(GetQuestDefinitions()->FindByGUID(310002), nullptr);
}

// A savegame names the world it was started from; its own quests are read
// again only when that world has them, a user map's from its container.
TEST_F(QuestPoolTest, TheWorldsOwnQuestFileIsFoundBesideItOrInItsContainer)
{
    // The same text goes into the container and into the loose file, because the table below asks
    // whether a quest file exists and not which one wins.
    const std::string inside = "<AssetList><Groups><Group><GUID>200502</GUID><Assets>" + Asset(310003, "") +
                               "</Assets></Group></Groups></AssetList>";
    ASSERT_TRUE(CResFile::WriteContainerEntry("data/maps/Own.zqu", "Quests.xml",
                                              reinterpret_cast<const BYTE*>(inside.data()),
                                              static_cast<uint32>(inside.size()), 0));
    WriteFile("data/maps/Beside_Quests.xml", inside);
    // Beside.www is matched by Beside_Quests.xml, the world's name without its extension plus a
    // suffix. For a path with a bar, the container before the bar decides: Own.zqu has the entry
    // and gives true, Missing.zqu does not exist and gives false.
    const struct {
        const char16_t* m_World;
        bool m_Has;
    } cases[] = {
        {u"data/maps/Beside.www", true},        {u"data/maps/Bare.www", false},
        {u"data/maps/Own.zqu", true},           {u"data/maps/Own.zqu|Map.www", true},
        {u"data/maps/Missing.zqu|Map.www", false}, {u"", false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CQuestManager::HasWorldQuestFile(test.m_World), test.m_Has) << Platform::Utf16ToUtf8(test.m_World);
    // The world inside a user map's container reads the container's quests.
    EXPECT_TRUE(Manager()->LoadWorldDefinitions(u"data/maps/Own.zqu|Map.www"));
    EXPECT_NE(GetQuestDefinitions()->FindByGUID(310003), nullptr);
}

TEST_F(QuestPoolTest, AFollowUpCycleGivesFalseInsteadOfRecursingForever)
{
    CQuestInstance* a = Quest(kCycleA);
    ASSERT_NE(a, nullptr);
    // From A the chain leads to B and back to A. The check has to notice the return and answer
    // false; following the links blindly would not end.
    EXPECT_FALSE(a->CheckFollowUpChain(a->GetDefinition()));
    // Both are follow-ups of each other: the pool never draws them.
    EXPECT_TRUE(a->IsFollowUp());
    EXPECT_FALSE(a->CanStart(false));
    // The bundled honour quest's chain ends: it holds.
    CQuestInstance* honour = Quest(200011);
    ASSERT_NE(honour, nullptr);
    // The counterpart to the cycle: without it, a check that answered false for any chain would
    // pass this test too.
    EXPECT_TRUE(honour->CheckFollowUpChain(honour->GetDefinition()));
}

// The quest is its own auto-started sub-quest, so starting it asks for a second start of the same
// instance while the first is under way.
TEST_F(QuestPoolTest, AQuestAmongItsOwnSubQuestsStartsOnceAndRefusesTheInnerStart)
{
    Meet();
    CQuestInstance* quest = Quest(kOwnSubQuest);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->StartQuest(0), quest->m_QuestID);
    EXPECT_EQ(quest->m_QuestState, QuestState::Running);
    // A count of 2 would mean that the inner start had gone through as well.
    EXPECT_EQ(quest->GetCallCount(0), 1);
    // The sub-quest is still listed under the instance's own id, so code that walks m_SubQuests
    // can come back to the quest it started from.
    EXPECT_EQ(quest->m_SubQuests, std::vector<int32>{quest->m_QuestID});
}

// Pairs each quest with the state right after StartQuest() and with whether the call returns the
// quest's id.
TEST_F(QuestPoolTest, EachKindOfQuestStartsInItsFirstState)
{
    Meet();
    struct SCase {
        int32 m_GUID;
        int32 m_State;
        bool m_Result;
    };
    const SCase cases[] = {
        {kGetWaresQuest, QuestState::Running, true},
        {kHiddenQuest, QuestState::Hidden, true},
        {kEscortQuest, QuestState::EscortOffered, true},
        // Waits for a quiet message list and answers -1.
        {kWaitingQuest, QuestState::WaitingForMessages, false},
        // One human may deny: the offer first.
        {kDeniableQuest, QuestState::Offered, true},
    };
    // The quests are not ended between rounds, so later ones start while the first is running.
    // StartQuest() itself does not hold them to the pool's limit, which the dump test shows as
    // reached with one running quest.
    for (const SCase& c : cases) {
        CQuestInstance* quest = Quest(c.m_GUID);
        ASSERT_NE(quest, nullptr) << c.m_GUID;
        // With -1 the start is not tied to one player: the humans the admiral has met take part.
        // Passing 0 starts it for player 0.
        const int32 result = quest->StartQuest(-1);
        // A result of -1 does not by itself mean a refusal. The waiting quest returns it too,
        // although its state has changed, so callers have to look at m_QuestState to tell the two
        // apart.
        EXPECT_EQ(result, c.m_Result ? quest->m_QuestID : -1) << c.m_GUID;
        EXPECT_EQ(quest->m_QuestState, c.m_State) << c.m_GUID;
        // The participant is entered even for the quest that is still waiting, so the player data
        // exists before the quest runs.
        EXPECT_TRUE(quest->m_PlayerData.count(0)) << c.m_GUID;
    }
    // A start of a running quest changes nothing.
    EXPECT_EQ(Quest(kGetWaresQuest)->StartQuest(-1), -1);
}

TEST_F(QuestPoolTest, AnOfferIsDeniedOrAcceptedByTheCommandsItCarries)
{
    Meet();
    CQuestInstance* quest = Quest(kDeniableQuest);
    ASSERT_EQ(quest->StartQuest(-1), quest->m_QuestID);
    ASSERT_EQ(quest->m_QuestState, QuestState::Offered);
    // An offer is no start yet: no call counted.
    EXPECT_EQ(quest->GetCallCount(0), 0);
    // Denying names the quest by its instance id, while accepting below uses the GUID together
    // with the giver's slot. Swapping the two numbers would address a different quest or none.
    const int32 no[] = {0, quest->m_QuestID};
    EXPECT_TRUE(Manager()->HandleCommand(0x7000002C, no, 2));
    // A denied offer goes back to Idle, not to Failed, and the same instance can be offered again
    // at once, as the next lines do.
    EXPECT_EQ(quest->m_QuestState, QuestState::Idle);

    ASSERT_EQ(quest->StartQuest(-1), quest->m_QuestID);
    ASSERT_EQ(quest->m_QuestState, QuestState::Offered);
    // Yes: the command the offer carries starts it on every participant.
    const int32 yes[] = {kAdmiralSlot, 0, kDeniableQuest};
    EXPECT_TRUE(Manager()->HandleCommand(0x7000001E, yes, 3));
    EXPECT_EQ(quest->m_QuestState, QuestState::Running);
    // The call is counted on acceptance. Two offers were made, yet the count is 1.
    EXPECT_EQ(quest->GetCallCount(0), 1);
}

TEST_F(QuestPoolTest, TheWaitingQuestStartsOnceTheMessageListIsQuiet)
{
    Meet();
    CQuestInstance* quest = Quest(kWaitingQuest);
    ASSERT_EQ(quest->StartQuest(-1), -1);
    ASSERT_EQ(quest->m_QuestState, QuestState::WaitingForMessages);
    // An empty message list grows quiet by one tick per update.
    CThirdMessageList* messages = m_Engine->GetThirdMessageList();
    messages->ClearMessages();
    // One update adds 100, so from zero it takes 49 updates to reach 4900. The bound of 100 keeps
    // the loop from hanging if the idle time stops growing.
    for (int32 i = 0; i < 100 && messages->GetIdleTime() < 4900; ++i)
        messages->Update();
    // The quest asks for 5000, so this is one tick short of it and the update below must leave it
    // waiting.
    ASSERT_EQ(messages->GetIdleTime(), 4900);
    quest->Update();
    EXPECT_EQ(quest->m_QuestState, QuestState::WaitingForMessages);
    messages->Update();
    // Exactly 5000 is enough: the limit itself counts as quiet.
    ASSERT_EQ(messages->GetIdleTime(), 5000);
    quest->Update();
    EXPECT_EQ(quest->m_QuestState, QuestState::Running);
}

// At frequency 1 the delay is 20000 as it stands. At frequency 2 it becomes 20000 * 150 / 100 =
// 30000.
TEST_F(QuestPoolTest, TheFirstCheckFollowsTheStartTimeScaledForQuestFrequencyTwo)
{
    // "QuestTimeModulator" of the bundled balancing is 150.
    struct SCase {
        int32 m_Frequency;
        int32 m_Delay;
    };
    for (const SCase c : {SCase{1, 20000}, SCase{2, 30000}}) {
        g_GameCreateParameters.m_QuestFrequency = c.m_Frequency;
        // The first round leaves the pool awake with a check time set and the admiral met. All
        // three are undone here, so that the second round goes through the waking step again.
        Pool()->m_State = QuestPoolState::Sleeping;
        Pool()->m_NextCheckTime = -1;
        Player(kAdmiralSlot)->SetFoundPlayer(0, CFixedVector3(), false);
        Pools().Update();
        // As long as no human has been met, an update does not wake the pool.
        EXPECT_EQ(Pool()->m_State, QuestPoolState::Sleeping);
        Meet();
        Pools().Update();
        EXPECT_EQ(Pool()->m_State, QuestPoolState::Default);
        // The delay counts from the game time of the update that woke the pool, not from the start
        // of the world.
        EXPECT_EQ(Pool()->m_NextCheckTime, m_Engine->GetGameTime() + c.m_Delay) << c.m_Frequency;
    }
}

TEST_F(QuestPoolTest, QuestIdsAreNeverReused)
{
    // The ids run without gaps from 1, so the count is also the highest id in use. The last check
    // of this test builds on that.
    const int32 count = Pools().GetQuestCount();
    ASSERT_GT(count, 0);
    // Asking again adds no instance for the quests already there.
    EXPECT_TRUE(Pools().CreatePoolForPlayer(kAdmiralSlot));
    EXPECT_EQ(Pools().GetQuestCount(), count);
    Meet();
    CQuestInstance* quest = Quest(kGetWaresQuest);
    const int32 id = quest->m_QuestID;
    ASSERT_EQ(quest->StartQuest(-1), id);
    // Ends the first run and clears the instance for another one. The id has to survive both
    // steps, since logs and commands refer to the quest by it.
    quest->SetState(QuestState::Failed, -1);
    quest->Reset();
    // Clears the earliest start time, so that a pause after the failed run cannot refuse the
    // restart.
    quest->m_NextAllowedStartTime = 0;
    EXPECT_EQ(quest->StartQuest(-1), id);
    EXPECT_EQ(Pools().GetQuestCount(), count);
    // A second quest giver's instances continue the numbering.
    CPlayer* keeper = Player(10);
    keeper->SetType(PLAYERTYPE_COMPUTER);
    // The profile has to match the quests' sender, 30002, or the new pool would have no first
    // quest to look at.
    keeper->SetProfile(30002);
    keeper->SetActive(true);
    ASSERT_TRUE(Pools().CreatePoolForPlayer(10));
    // Numbering belongs to the list, not to the pool: if the admiral's pool used ids up to n, the
    // next giver's first quest gets n + 1.
    EXPECT_EQ(Manager()->GetPool(10)->GetQuests().front()->m_QuestID, count + 1);
}

TEST_F(QuestPoolTest, ThePoolsComeBackFromTheirSavedForm)
{
    Meet();
    Pools().Update();
    Quest(kGetWaresQuest)->StartQuest(-1);
    const std::string written = WriteMember("m_QuestPoolList", Pools(), false);
    // A separate list, not the manager's own, so the original stays untouched for comparison.
    CQuestPoolList back;
    ASSERT_TRUE(ReadMember(written, "m_QuestPoolList", back, false));
    EXPECT_EQ(back.GetQuestCount(), Pools().GetQuestCount());
    const CQuestPool* pool = back.GetPool(kAdmiralSlot);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->m_State, Pool()->m_State);
    EXPECT_EQ(pool->m_NextCheckTime, Pool()->m_NextCheckTime);
    ASSERT_EQ(pool->GetQuests().size(), Pool()->GetQuests().size());
    const CQuestInstance* quest = pool->FindByGUID(kGetWaresQuest);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->m_QuestID, Quest(kGetWaresQuest)->m_QuestID);
    EXPECT_EQ(quest->m_QuestState, QuestState::Running);
    // Comparing the text of a second save covers all the members that the saved form carries. It
    // cannot reveal a member that is not written; the test after this one deals with such a case.
    EXPECT_EQ(WriteMember("m_QuestPoolList", back, false), written);
}

TEST_F(QuestPoolTest, ReadInstancesTakeTheirGroupsAgainSoTheGroupsLimitsAndDrawsStillApply)
{
    // The savegame keeps no instance's group; a loaded game that lost them
    // skipped the group draws and went another way than the saved one.
    Meet();
    Pools().Update();
    const std::string written = WriteMember("m_QuestPoolList", Pools(), false);
    CQuestPoolList back;
    ASSERT_TRUE(ReadMember(written, "m_QuestPoolList", back, false));
    // As a loaded game's pools are, once read.
    back.RefreshQuestFlags();
    CQuestPool* pool = back.GetPool(kAdmiralSlot);
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->GetQuests().size(), Pool()->GetQuests().size());
    for (size_t i = 0; i < pool->GetQuests().size(); ++i) {
        // Two lost groups would both be 0 and compare equal, so the original must have a real one
        // first.
        ASSERT_NE(Pool()->GetQuests()[i]->GetGroupGUID(), 0) << i;
        EXPECT_EQ(pool->GetQuests()[i]->GetGroupGUID(), Pool()->GetQuests()[i]->GetGroupGUID()) << i;
    }
    // The random numbers come from a table read through an index. Remembering the index allows the
    // same draws to be repeated for the second pool.
    const int32 start = m_Engine->GetRandomIndex();
    std::vector<CQuestInstance*> original;
    const int32 count = Pool()->CollectCandidates(original, true);
    const int32 afterOriginal = m_Engine->GetRandomIndex();
    // If nothing were drawn, the comparison at the end would hold for a pool without groups as
    // well.
    ASSERT_NE(afterOriginal, start) << "the admiral's groups are drawn";
    // Rewinds to the same starting point. An equal count and an equal final index then show that
    // the read pool made as many draws and found as many candidates.
    m_Engine->SetRandomIndex(start);
    std::vector<CQuestInstance*> read;
    EXPECT_EQ(pool->CollectCandidates(read, true), count);
    EXPECT_EQ(m_Engine->GetRandomIndex(), afterOriginal);
}

TEST_F(QuestPoolTest, TheEasterConditionFollowsTheCalendar)
{
    struct SCase {
        int32 m_Year, m_Month, m_Day;
        bool m_Easter;
    };
    // Easter Sunday of 2025 is 20 April: the 19th, 20th and 21st count, and the 22nd does not.
    const SCase cases[] = {
        {2025, 4, 19, true}, {2025, 4, 20, true},  {2025, 4, 21, true},  {2025, 4, 22, false},
        {2024, 3, 31, true}, {2024, 4, 1, false},  {2024, 3, 30, true},  {2019, 4, 21, true},
        {1500, 4, 19, true}, {1500, 4, 26, false}, {2000, 4, 23, true},  {2000, 4, 30, false},
    };
    for (const SCase& c : cases) {
        Platform::SLocalTime date;
        date.m_Year = c.m_Year;
        date.m_Month = c.m_Month;
        date.m_Day = c.m_Day;
        EXPECT_EQ(Platform::IsEasterDay(date), c.m_Easter) << c.m_Year << "-" << c.m_Month << "-" << c.m_Day;
    }
    // The overload without a date asks the installed source. The lambda captures nothing and fills
    // the whole structure, so the result does not depend on the day the test runs.
    Platform::SetLocalTimeSource([](Platform::SLocalTime& out) {
        out = Platform::SLocalTime();
        out.m_Year = 2025;
        out.m_Month = 4;
        out.m_Day = 20;
        return true;
    });
    EXPECT_TRUE(Platform::IsEasterDay());
    // Replacing the source changes the next answer, so the date is asked for afresh and not
    // remembered from the first call.
    Platform::SetLocalTimeSource([](Platform::SLocalTime& out) {
        out = Platform::SLocalTime();
        out.m_Year = 2025;
        out.m_Month = 7;
        out.m_Day = 1;
        return true;
    });
    EXPECT_FALSE(Platform::IsEasterDay());
}

TEST_F(QuestPoolTest, TheQuestLogKeepsEntriesAndOrdersReminders)
{
    Meet();
    CQuestLog log;
    // No quest has this id. The log ignores it instead of keeping an entry that leads nowhere.
    log.AddQuest(9999);
    EXPECT_TRUE(log.GetQuests().empty());
    CQuestInstance* first = Quest(kGetWaresQuest);
    CQuestInstance* second = Quest(kEscortQuest);
    // The quests start before they are logged, because an entry takes over the call count, which
    // is 1 after the first start.
    first->StartQuest(0);
    second->StartQuest(0);
    log.AddQuest(first->m_QuestID);
    log.AddQuest(second->m_QuestID);
    ASSERT_EQ(log.GetQuests().size(), 2u);
    EXPECT_TRUE(log.GetQuests()[0].TextShown);
    EXPECT_FALSE(log.GetQuests()[1].TextShown);
    EXPECT_EQ(log.GetLoggedQuestAt(0).id, first->m_QuestID);
    // Instance ids stay the same when a quest is restarted, so the call count is what tells one
    // run from the next.
    EXPECT_EQ(log.GetLoggedQuestAt(0).callCount, 1);
    // A position past the end gives an entry with id -1 rather than a failure.
    EXPECT_EQ(log.GetLoggedQuestAt(5).id, -1);
    // Automatic reminders after manual ones, whatever the order of switching.
    log.SetReminder(log.GetLoggedQuestAt(0), true, true);
    // The last argument marks a reminder as automatic. The automatic one was switched on first,
    // yet the manual one takes position 0 below.
    log.SetReminder(log.GetLoggedQuestAt(1), true, false);
    EXPECT_EQ(log.GetEntryAt(0), log.GetLoggedQuestAt(1));
    EXPECT_EQ(log.GetEntryAt(1), log.GetLoggedQuestAt(0));
    EXPECT_TRUE(log.IsReminder(log.GetLoggedQuestAt(0)));
    // Switching off works although the automatic flag differs from the one it was switched on
    // with.
    log.SetReminder(log.GetLoggedQuestAt(0), false, false);
    EXPECT_FALSE(log.IsReminder(log.GetLoggedQuestAt(0)));

    const std::string written = WriteMember("m_QuestLog", log, false);
    CQuestLog back;
    ASSERT_TRUE(ReadMember(written, "m_QuestLog", back, false));
    EXPECT_EQ(WriteMember("m_QuestLog", back, false), written);
    EXPECT_EQ(back.GetLoggedQuestAt(1), log.GetLoggedQuestAt(1));
}

TEST_F(QuestPoolTest, TheDebuggerChannelIsClosedUnlessEnabledAndRefusesChangesInANetworkGame)
{
    CSocketManager* sockets = CSocketManager::Instance();
    // The world's own manager leaves the channel to the managers made here.
    sockets->Unregister(Manager());
    // The manager looks at this setting while it is being constructed, so it has to be set before
    // each block creates one.
    sockets->SetChannelEnabled(CQuestManager::kDebugChannel, false);
    {
        CQuestManager closed;
        EXPECT_EQ(sockets->GetListenPort(CQuestManager::kDebugChannel), -1);
        EXPECT_FALSE(closed.IsEnabled());
    }
    sockets->SetChannelEnabled(CQuestManager::kDebugChannel, true);
    {
        CQuestManager open;
        // Drops any registration that the constructor made for the enabled channel, so that the
        // port checked below comes from the explicit OpenSocket() call.
        sockets->Unregister(&open);
        // On a free port, so that parallel runs do not meet; loopback only.
        ASSERT_TRUE(open.OpenSocket(CQuestManager::kDebugChannel, SOCKET_PROTOCOL_TCP, 0));
        EXPECT_NE(sockets->GetListenPort(CQuestManager::kDebugChannel), -1);
    }
    // The manager's destructor gives the channel back. The block exists to end its lifetime before
    // this check.
    EXPECT_EQ(sockets->GetListenPort(CQuestManager::kDebugChannel), -1);

    Meet();
    CQuestInstance* quest = Quest(kGetWaresQuest);
    const int32 restart[] = {1, 1, kGetWaresQuest};
    // Two human slots make this a network game. There a restart on one machine alone would let the
    // games drift apart, so the message must leave the quest idle.
    m_MainControl.m_HumanSlots = 2;
    Manager()->OnMessage(0, restart);
    EXPECT_EQ(quest->m_QuestState, QuestState::Idle);
    m_MainControl.m_HumanSlots = 1;
    // The same message works with one human, which shows that the refusal above came from the
    // number of humans and not from a malformed message.
    Manager()->OnMessage(0, restart);
    EXPECT_EQ(quest->m_QuestState, QuestState::Running);
}

TEST_F(QuestPoolTest, AGroupsPercentageIsDrawnOncePerCallAndPassesAtOrBelowIt)
{
    // A quest giver of the world's own profiles, with one percentage for the
    // admiral's group; the group's quests are all drawn together.
    auto giver = [&](int32 slot, int32 guid, int32 percentage) {
        // The limit of 9 running quests leaves plenty of room, so the percentage is what decides
        // whether candidates turn up.
        const std::string text =
            "<Group><Assets><Asset><Template>ComputerOpponent</Template><Values><Standard><Name>"
            "Giver</Name><GUID>" + std::to_string(guid) + "</GUID></Standard><Quest><QuestGroups><Item><Group>200502"
            "</Group><MaxRunningQuests>9</MaxRunningQuests><Percentage>" + std::to_string(percentage) +
            "</Percentage></Item></QuestGroups></Quest></Values></Asset></Assets></Group>";
        WriteFile("data/maps/QuestWorld_AIProfiles.xml", text);
        // The world's profiles must be loaded before SetProfile() refers to the new GUID. EXPECT
        // is used because a fatal ASSERT needs a function returning void, and this lambda returns
        // the pool.
        EXPECT_TRUE(CProfileDefinitions::GetInstance()->LoadWorldOverrides(u"data/maps/QuestWorld.www"));
        CPlayer* player = Player(slot);
        player->SetType(PLAYERTYPE_COMPUTER);
        player->SetProfile(guid);
        player->SetActive(true);
        player->SetFoundPlayer(0, CFixedVector3(), true);
        EXPECT_TRUE(Pools().CreatePoolForPlayer(slot));
        Manager()->GetPool(slot)->RefreshQuestFlags();
        return Manager()->GetPool(slot);
    };
    // The next draw from a table index, without using it up.
    auto peek = [&](int32 index) {
        // The index is set again after the draw because NextRandom() moves it on. The remainder by
        // 100 puts the draw between 0 and 99.
        m_Engine->SetRandomIndex(index);
        const uint32 value = m_Engine->NextRandom();
        m_Engine->SetRandomIndex(index);
        return static_cast<int32>(value % 100u);
    };
    int32 zeroAt = -1;
    int32 fiftyAt = -1;
    // Searches the table for the first positions that draw exactly 0 and exactly 50, so that the
    // boundary cases do not depend on fixed table contents.
    for (int32 index = 0; index < 4096 && (zeroAt == -1 || fiftyAt == -1); ++index) {
        if (peek(index) == 0 && zeroAt == -1)
            zeroAt = index;
        if (peek(index) == 50 && fiftyAt == -1)
            fiftyAt = index;
    }
    ASSERT_NE(zeroAt, -1);
    ASSERT_NE(fiftyAt, -1);
    struct SCase {
        int32 m_Percentage;
        int32 m_Index;
        bool m_Passes;
    };
    // A group passes when its draw is at or below the percentage: a draw of 50 passes at 50 but
    // not at 49. A percentage of 0 therefore still passes on a draw of 0, and -1 is what shuts a
    // group out completely.
    const SCase cases[] = {
        {100, fiftyAt, true}, {50, fiftyAt, true}, {49, fiftyAt, false},
        {0, zeroAt, true},    {0, fiftyAt, false}, {-1, zeroAt, false},
    };
    int32 slot = 11;
    for (const SCase& c : cases) {
        // Each case gets a slot and a profile of its own, starting with slot 11 and GUID 39011, so
        // no pool carries anything over from the case before.
        CQuestPool* pool = giver(slot, 39000 + slot, c.m_Percentage);
        ++slot;
        // Measures where the index stands after exactly one draw, then rewinds so that
        // CollectCandidates() starts from the same place.
        m_Engine->SetRandomIndex(c.m_Index);
        m_Engine->NextRandom();
        const int32 afterOneDraw = m_Engine->GetRandomIndex();
        m_Engine->SetRandomIndex(c.m_Index);
        std::vector<CQuestInstance*> candidates;
        const int32 count = pool->CollectCandidates(candidates, true);
        EXPECT_EQ(count > 0, c.m_Passes) << c.m_Percentage << " at " << c.m_Index;
        // The group is drawn once, however many of its quests there are.
        EXPECT_EQ(m_Engine->GetRandomIndex(), afterOneDraw) << c.m_Percentage;
        // More than one candidate is needed to prove the point: with a single quest, one draw per
        // group and one per quest would look the same.
        if (c.m_Passes) {
            EXPECT_GT(count, 1);
        }
    }
}

TEST_F(QuestPoolTest, ADelayedRewardPaysMoneyAtOnceAndEndsAfterTheDelay)
{
    Meet();
    CQuestInstance* quest = Quest(kDelayedRewardQuest);
    ASSERT_EQ(quest->StartQuest(0), quest->m_QuestID);
    // Taken after the start, so the later comparisons show just what the reward pays.
    const int64 gold = Player(0)->GetResource(0);
    quest->Update();
    EXPECT_EQ(quest->GetPlayerState(0), QuestState::Running);
    // Resource 1 holds the honour points. The 5 added here meet the quest's goal exactly; the
    // update before this line shows that it was not met by the start alone.
    Player(0)->AddResource(1, 5);
    quest->Update();
    EXPECT_EQ(Player(0)->GetResource(0), gold + 100);
    EXPECT_EQ(quest->m_QuestState, QuestState::RewardPending);
    // Stops at 2900 of the 3000 delay, one step short. The 100 that follow bring it to exactly
    // 3000, which is enough to end the quest.
    AdvanceTime(2900);
    quest->Update();
    EXPECT_EQ(quest->m_QuestState, QuestState::RewardPending);
    AdvanceTime(100);
    quest->Update();
    EXPECT_EQ(quest->m_QuestState, QuestState::Solved);
    // The pool notes the end when the delay is over, not when the money was paid.
    EXPECT_EQ(Pool()->m_LastFunctionQuestEndTime, m_Engine->GetGameTime());
    EXPECT_EQ(Player(0)->GetResource(0), gold + 100) << "the money is paid once";
}

TEST_F(QuestPoolTest, WhenOnlyOnePlayerMaySolveTheLowerIdSolvesAndTheOtherFails)
{
    CPlayer* second = MeetSecondHuman();
    Meet();
    CQuestInstance* quest = Quest(kOnlyOneQuest);
    ASSERT_EQ(quest->StartQuest(-1), quest->m_QuestID);
    ASSERT_EQ(quest->m_PlayerData.size(), 2u);
    EXPECT_EQ(quest->GetCallCount(0), 1);
    EXPECT_EQ(quest->GetCallCount(2), 1);
    const int64 gold0 = Player(0)->GetResource(0);
    const int64 gold2 = second->GetResource(0);
    // Both players reach the goal before the single update below, so the order of solving is
    // decided inside Update() and not by who earned the points first.
    Player(0)->AddResource(1, 5);
    second->AddResource(1, 5);
    quest->Update();
    EXPECT_EQ(Player(0)->GetResource(0), gold0 + 50);
    EXPECT_EQ(second->GetResource(0), gold2);
    // Solved quests are counted per quest giver, at the giver's slot. The player who lost out gets
    // neither the money nor the count.
    EXPECT_EQ(Player(0)->m_SolvedQuestsByPlayer[kAdmiralSlot], 1);
    EXPECT_EQ(second->m_SolvedQuestsByPlayer[kAdmiralSlot], 0);
    // This quest has no reward delay, so it is over within the same update and its player data is
    // already cleared.
    EXPECT_TRUE(quest->m_PlayerData.empty());
    EXPECT_FALSE(quest->IsRunning());
}

// A quest that is no longer valid fails for each of its players, not only
// as a whole.
TEST_F(QuestPoolTest, AQuestNoLongerValidFailsForEveryTakingPartPlayer)
{
    MeetSecondHuman();
    Meet();
    CQuestInstance* quest = Quest(kGetWaresQuest);
    ASSERT_EQ(quest->StartQuest(-1), quest->m_QuestID);
    ASSERT_EQ(quest->m_PlayerData.size(), 2u);
    // An update while the giver is still active shows that both players are running normally, so
    // the failure below comes from the giver's departure.
    quest->Update();
    EXPECT_EQ(quest->GetPlayerState(0), QuestState::Running);
    EXPECT_EQ(quest->GetPlayerState(2), QuestState::Running);
    // The quest giver has left the game.
    Player(kAdmiralSlot)->SetActive(false);
    quest->Update();
    EXPECT_EQ(quest->m_QuestState, QuestState::Failed);
    // The player data is still there after this failure, unlike in the solved case above, so each
    // player's own state can be read.
    for (const int32 id : {0, 2})
        EXPECT_EQ(quest->m_PlayerData.at(id).m_QuestState, QuestState::Failed) << id;
}

TEST_F(QuestPoolTest, TheDumpNamesTheStateTheLimitAndTheRunningQuests)
{
    Meet();
    Pools().Update();
    Quest(kGetWaresQuest)->StartQuest(0);
    Pools().Update();
    std::vector<CZQString> lines;
    Pools().Dump(lines);
    std::vector<std::string> text;
    for (const CZQString& line : lines)
        text.emplace_back(line.GetString());
    // Guards the fixed indices below; a shorter dump would otherwise be read past its end.
    ASSERT_GE(text.size(), 5u);
    EXPECT_EQ(text[0], "State = Default");
    // Just the beginning is compared, because the check time that follows depends on the game
    // time.
    EXPECT_EQ(text[1].find("Admiral of the south(1) Default NextCheckTime:"), 0u) << text[1];
    EXPECT_EQ(text[2], "RunningQuests 1/1 MAX RUNNING QUESTS REACHED");
    EXPECT_EQ(text[3], "Running:");
    // The dump names quests by GUID, not by instance id.
    EXPECT_EQ(text[4], "(200010);");
    EXPECT_EQ(text.back(), std::string(45, '-'));
}

// A helper quest may start only in a game of one human whose profile wants
// helper quests and has not played this one; its end notes it as played.
TEST_F(QuestPoolTest, AHelperQuestFollowsTheLocalProfile)
{
    constexpr int32 kHelperQuest = 300020;
    WriteFile("data/maps/HelperWorld_Quests.xml", "<AssetList><Groups><Group><GUID>200502</GUID><Assets>" +
                                                      Asset(kHelperQuest, "<QuestType>HelperQuest</QuestType>") +
                                                      "</Assets></Group></Groups></AssetList>");
    ASSERT_TRUE(Manager()->LoadWorldDefinitions(u"data/maps/HelperWorld.www"));
    // A free-standing instance outside any pool, so no pool update can start or end it between the
    // checks. Its definition is looked up after the load, which replaces the world's quests.
    CQuestInstance quest;
    quest.Init(99, kAdmiralSlot, GetQuestDefinitions()->FindByGUID(kHelperQuest), 200502);
    ASSERT_TRUE(quest.IsHelperQuest());
    Meet();
    EXPECT_FALSE(quest.CanStart(false)) << "no profile";
    // The quest is not handed this object and still sees its current profile, so it has to stay
    // alive until the last check.
    CPlayerProfiles profiles(nullptr);
    profiles.m_Profiles[1] = CPlayerProfile();
    profiles.m_CurrentProfileID = 1;
    CPlayerProfile& profile = profiles.m_Profiles[1];
    EXPECT_FALSE(quest.CanStart(false)) << "the profile wants none";
    profile.m_HelperQuestsEnabled = true;
    // From here one condition at a time is broken and put right again, so each refusal has a
    // single cause.
    EXPECT_TRUE(quest.CanStart(false));
    m_MainControl.m_HumanSlots = 2;
    EXPECT_FALSE(quest.CanStart(false)) << "two humans";
    // Back to one human, so that the final refusal cannot come from the number of players.
    m_MainControl.m_HumanSlots = 1;
    quest.EndQuest();
    EXPECT_TRUE(CPlayerProfiles::HasHelperQuest(&profile, kHelperQuest));
    // Rules out a pause after the end as the reason, which leaves the note in the profile to
    // refuse the start.
    quest.m_NextAllowedStartTime = 0;
    EXPECT_FALSE(quest.CanStart(false)) << "played already";
}
