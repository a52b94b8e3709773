// A quest instance of the bundled keeper's quest taken through its states by
// SetState: the messages from the keeper's profile, the statistics and the
// usage report of each change; the savegame forms of the instance and of a
// player's record; the reward draw on a known table; and a whole run, saved
// and loaded in the middle, ending alike.

#include "tests/Game/PlayerTestSupport.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Player.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPoolList.h"
#include "Game/QuestManager/QuestReward.h"
#include "Game/SharedRecords.h"
#include "Game/ThirdMessageList.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDefinitions.h"
#include "engine/base/EnumNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace Type = ThirdPartyMessageType;

// The keeper is known by two numbers: the profile GUID 30102, which the quest files name as
// QuestSender, and the player slot 10, which instances and messages carry as their m_PlayerID.
// SetUpWorld ties the two together by giving slot 10 this profile.
constexpr int32 kKeeper = 30102;
constexpr int32 kKeeperSlot = 10;
// The GUID finds the definition and the group goes into Init beside it, while the quest ID 7 names
// one running instance: pools, messages, reports and transaction items refer to the quest by that
// ID and not by its GUID.
constexpr int32 kQuestGUID = 200003;
constexpr int32 kQuestGroup = 200501;
constexpr int32 kQuestID = 7;
// The keeper's texts for the quest messages.
constexpr int32 kStartedText = 31104;
constexpr int32 kFinishedText = 31103;
constexpr int32 kFailedText = 31102;
constexpr int32 kInvitationText = 31105;

// Stands in as the engine's link and keeps each end-of-objective report as a triple of quest ID,
// difficulty and milliseconds, so a test can count the reports and compare a whole one at once.
class CReportingMainControl : public CRecordingMainControl
{
public:
    void ReportObjectiveEnd(int32 questId, int32 difficulty, int32 milliseconds) override
    {
        m_Reports.push_back({questId, difficulty, milliseconds});
    }
    std::vector<std::vector<int32>> m_Reports;
};

// Fixture for a world with the human player 0 and the keeper in slot 10. Tests own their instances
// and register them in the pools by ID; a random index set by hand makes the draws predictable,
// and m_Link collects what the engine reports.
class QuestInstanceTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        ASSERT_TRUE(GetQuestDefinitions()->LoadBase());
        // The engine made by the base set-up gives way to one wired to m_Link, otherwise no report
        // would reach m_Reports. Resetting first destroys the old engine before the new one is
        // built; a plain assignment would have both alive for a moment.
        m_Engine.reset();
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_Link);
        SetUpWorld();
    }
    void TearDown() override
    {
        // Pools() goes through the engine, so the guard covers a set-up that ended without one.
        // The removal works by ID, since the test body's own instance pointer is out of scope by
        // now.
        if (m_Engine)
            Pools().RemoveQuestInstance(kQuestID);
        // The game folder copy is the process's: no world quest file stays.
        std::error_code ignored;
        // The overload with an error code does not throw, and a file that does not exist is no
        // error for it. That matters because only the tests that call WorldQuest write this file.
        std::filesystem::remove("data/maps/FirstIsles_Quests.xml", ignored);
        CBundledGameTest::TearDown();
    }
    // Run from SetUp and again by the test that builds a second engine halfway, so whatever a
    // fresh engine needs for these tests belongs here. The players are in place before the
    // definitions are prepared and before time moves.
    void SetUpWorld()
    {
        CPlayer* human = Player(0);
        human->SetType(PLAYERTYPE_HUMAN);
        human->SetActive(true);
        m_Engine->m_CurPlayerID = 0;
        CPlayer* keeper = Player(kKeeperSlot);
        keeper->SetProfile(kKeeper);
        keeper->SetActive(true);
        keeper->m_FoundPlayer[0] = 1;
        World()->GetQuestManager()->PrepareDefinitions();
        // Moves the clock on from the start of the game, which leaves room for a quest start time
        // set 4000 ms in the past.
        AdvanceTime(5000);
    }
    CQuestPoolList& Pools() { return World()->GetQuestManager()->GetQuestPoolList(); }
    const CQuestDataContainer* Definition() const { return GetQuestDefinitions()->FindByGUID(kQuestGUID); }
    // A pool's instance for the keeper, with player 0 taking part.
    std::unique_ptr<CQuestInstance> MakeInstance()
    {
        auto instance = std::make_unique<CQuestInstance>();
        instance->Init(kQuestID, kKeeperSlot, Definition(), kQuestGroup);
        // The assignment creates the record for player 0, and having a record is what makes a
        // player part of the quest. Player 1 gets none and so does not count as active in any
        // state.
        instance->m_PlayerData[0] = CQuestPlayerData();
        // The pool list receives a plain pointer while the caller keeps the ownership. A test that
        // replaces or drops its instance in mid-run therefore takes it out of the pools first.
        Pools().AddQuestInstance(kQuestID, instance.get());
        return instance;
    }
    // The start as the quest's start would make it: the reward drawn, the
    // player running, the keeper's QUEST_STARTED shown.
    int32 Start(CQuestInstance& quest)
    {
        // The draw moves the engine's random index by two or four places, depending on the
        // variation drawn. Tests that compare the index afterwards count on the rest of the start
        // drawing nothing.
        quest.m_RewardChoices.Draw(quest.GetDefinition(), {});
        quest.m_StartTime = m_Engine->GetGameTime();
        quest.SetState(QuestState::Running, 0);
        // The change from Idle to Running shows no message by itself, so the started message is
        // asked for separately. Its message ID is returned, and the caller treats -1 as no
        // message.
        return quest.ShowQuestMessage(Type::QUEST_STARTED, 0);
    }
    CThirdMessageList* Window() { return m_Engine->GetThirdMessageList(); }
    // Every message of the window, shown or held back by its delay.
    std::vector<const CThirdMessage*> Messages()
    {
        std::vector<const CThirdMessage*> all;
        for (int32 i = 0; i < Window()->GetMessageCount(); ++i)
            all.push_back(Window()->GetMessageAt(i));
        // Delayed messages are appended after the shown ones, so the order of the result, and of
        // Triggers(), is by list and not by the time of posting.
        for (int32 i = 0; i < Window()->GetDelayedCount(); ++i)
            all.push_back(Window()->GetDelayedAt(i));
        return all;
    }
    std::vector<int32> Triggers()
    {
        std::vector<int32> types;
        for (const CThirdMessage* message : Messages())
            types.push_back(message->m_ThirdPartyTrigger);
        return types;
    }

    // One object serves each engine a test builds, so reports of an earlier engine or case stay in
    // the list until the test clears it.
    CReportingMainControl m_Link;
};

} // namespace

TEST(QuestPlayerDataTest, TheRecordWritesItsRequiredHonourAndOnlyNonZeroValues)
{
    for (const bool binary : {false, true}) {
        CQuestPlayerData zero;
        // Honour is set to 0 on purpose: its element has to appear even then, while the other
        // fields are left out of the record when they are zero.
        zero.m_StartHonourPoints = 0;
        CTestMemoryFile file;
        {
            // The block ends the writing archive before the file's bytes are looked at, so nothing
            // is read from a half-finished write.
            CInOut archive;
            ASSERT_TRUE(archive.Open(&file, false, true, binary));
            archive.BeginElement("v");
            EXPECT_TRUE(SerializeQuestPlayerState(archive, zero));
            archive.EndElement("v");
        }
        EXPECT_EQ(ChildNames(file.Text(), "v", binary), std::vector<std::string> {"m_StartHonourPoints"});

        CQuestPlayerData full;
        // 5 << 40 is 5497558138880, whose lower 32 bits are all zero. If the value were cut to 32
        // bits on the way, it would come back as 0 and the comparison would notice.
        full.m_StartHonourPoints = int64 {5} << 40;
        full.m_QuestLevel = 2;
        full.m_AutoInvitationCallCount = 3;
        full.m_QuestState = QuestState::Invited;
        CTestMemoryFile fullFile;
        {
            CInOut archive;
            ASSERT_TRUE(archive.Open(&fullFile, false, true, binary));
            archive.BeginElement("v");
            SerializeQuestPlayerState(archive, full);
            archive.EndElement("v");
        }
        EXPECT_EQ(ChildNames(fullFile.Text(), "v", binary),
                  (std::vector<std::string> {"m_StartHonourPoints", "m_QuestLevel", "m_AutoInvitationCallCount",
                                             "m_QuestState"}));
        CTestMemoryFile in(fullFile.Text());
        CInOut reader;
        ASSERT_TRUE(reader.Open(&in, true, true, binary));
        ASSERT_TRUE(reader.BeginElement("v"));
        CQuestPlayerData back;
        // Presetting another state makes sure the Invited found afterwards came from the archive
        // and not from the fresh record.
        back.m_QuestState = QuestState::Failed;
        EXPECT_TRUE(SerializeQuestPlayerState(reader, back));
        reader.EndElement("v");
        EXPECT_EQ(back.m_StartHonourPoints, full.m_StartHonourPoints);
        EXPECT_EQ(back.m_QuestLevel, 2);
        EXPECT_EQ(back.m_AutoInvitationCallCount, 3);
        EXPECT_EQ(back.m_QuestState, QuestState::Invited);

        // A record without its state reads state 0; one without honour fails.
        CTestMemoryFile bare(file.Text());
        CInOut bareReader;
        ASSERT_TRUE(bareReader.Open(&bare, true, true, binary));
        ASSERT_TRUE(bareReader.BeginElement("v"));
        CQuestPlayerData stale;
        // Reuses the bytes of the all-zero record, which hold no state element. The preset Failed
        // has to be overwritten with 0; a reader that merely skipped missing elements would leave
        // the old state standing.
        stale.m_QuestState = QuestState::Failed;
        EXPECT_TRUE(SerializeQuestPlayerState(bareReader, stale));
        EXPECT_EQ(stale.m_QuestState, 0);
    }
}

TEST_F(QuestInstanceTest, InitTakesTheDefinitionAndTheQueriesReadIt)
{
    auto quest = MakeInstance();
    EXPECT_EQ(quest->m_QuestID, kQuestID);
    EXPECT_EQ(quest->m_PlayerID, kKeeperSlot);
    EXPECT_EQ(quest->GetQuestGUID(), kQuestGUID);
    EXPECT_EQ(quest->GetGroupGUID(), kQuestGroup);
    EXPECT_EQ(quest->m_QuestState, QuestState::Idle);
    EXPECT_EQ(quest->m_QuestInvitationID, -1);
    EXPECT_EQ(quest->GetTask(), nullptr) << "no ship group, no task";
    EXPECT_EQ(quest->GetQuestType(), 0);
    EXPECT_EQ(quest->GetRewardReputation(), 5);
    EXPECT_TRUE(quest->CountsInQuestTally());
    EXPECT_TRUE(quest->ShowsEndEffects());
    EXPECT_FALSE(quest->IsRunning());
    CQuestInstance empty;
    // An instance without Init has no definition, and the query answers -1 instead of reading
    // through it.
    EXPECT_EQ(empty.GetQuestGUID(), -1);
    // Running states and active players.
    const struct {
        int32 state;
        bool running, active;
    } states[] = {{0, false, false}, {1, false, false}, {2, true, true},  {3, true, true},   {4, false, false},
                  {5, false, false}, {6, true, true},   {7, true, true},  {8, false, false}, {9, false, false},
                  {10, true, true},  {11, true, true},  {12, true, true}};
    for (const auto& s : states) {
        quest->m_QuestState = s.state;
        EXPECT_EQ(quest->IsRunning(), s.running) << s.state;
        EXPECT_EQ(quest->HasActivePlayer(0), s.active) << s.state;
        EXPECT_FALSE(quest->HasActivePlayer(1)) << s.state;
    }
    // Counts are kept per player: slot 9 has no entry and reads 0, and the maximum is taken over
    // the players that have one.
    quest->m_CallCountByPlayer[3] = 4;
    EXPECT_EQ(quest->GetCallCount(3), 4);
    EXPECT_EQ(quest->GetCallCount(9), 0);
    EXPECT_EQ(quest->GetMaxCallCount(), 4);
}

TEST_F(QuestInstanceTest, EachStateChangeDoesWhatItMeans)
{
    // Each row gives the state before, the state asked for, the triggers expected in the window
    // and the number of reports. Solved and Failed each report once, and a hidden quest that fails
    // still reports but shows the player nothing. Asking for the state it already has does
    // nothing.
    const struct {
        int32 from, to;
        std::vector<int32> messages;
        size_t reports;
    } cases[] = {
        {QuestState::Idle, QuestState::Running, {}, 0},
        {QuestState::Running, QuestState::Invited, {Type::QUEST_INVITATION_STARTED}, 0},
        {QuestState::Running, QuestState::Solved, {Type::QUEST_FINISHED}, 1},
        {QuestState::Running, QuestState::Failed, {Type::QUEST_FAILED}, 1},
        {QuestState::Hidden, QuestState::Failed, {}, 1},
        {QuestState::Running, QuestState::Running, {}, 0},
        {QuestState::Failed, QuestState::Idle, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Pools().RemoveQuestInstance(kQuestID);
        auto quest = MakeInstance();
        quest->m_QuestState = c.from;
        // SetState works for one player, so that player's record has to start from the same state
        // as the instance; setting only the instance would test a different change.
        quest->m_PlayerData[0].m_QuestState = c.from;
        // No time passes between this line and SetState, so the report's duration has to be
        // exactly 4000 ms.
        quest->m_StartTime = m_Engine->GetGameTime() - 4000;
        Window()->ClearMessages();
        m_Link.m_Reports.clear();
        EXPECT_EQ(quest->SetState(c.to, 0), c.to);
        EXPECT_EQ(quest->GetPlayerState(0), c.to);
        EXPECT_EQ(Triggers(), c.messages);
        ASSERT_EQ(m_Link.m_Reports.size(), c.reports);
        if (c.reports) {
            EXPECT_EQ(m_Link.m_Reports[0], (std::vector<int32> {kQuestID, 2, 4000}));
        }
        for (const CThirdMessage* message : Messages()) {
            EXPECT_EQ(message->m_QuestID, kQuestID);
            EXPECT_EQ(message->m_PlayerID, kKeeperSlot);
            if (message->m_ThirdPartyTrigger == Type::QUEST_FINISHED) {
                EXPECT_EQ(message->m_Text, kFinishedText);
                EXPECT_EQ(message->m_HonourBonus, 15);
                EXPECT_EQ(message->m_ReputationBonus, 5);
            }
            if (message->m_ThirdPartyTrigger == Type::QUEST_FAILED) {
                EXPECT_EQ(message->m_Text, kFailedText);
            }
            if (message->m_ThirdPartyTrigger == Type::QUEST_INVITATION_STARTED) {
                EXPECT_EQ(message->m_Text, kInvitationText);
                // The instance remembers which message is its invitation. That ID is what lets a
                // later change of state close this message and leave others alone.
                EXPECT_EQ(quest->m_QuestInvitationID, message->m_ID);
                EXPECT_EQ(quest->m_PlayerData[0].m_AutoInvitationCallCount, 1);
                ASSERT_EQ(message->m_YesAction.size(), 5u);
                EXPECT_EQ(message->m_YesAction[0], 0x7000001D);
            }
        }
        // Taken out of the pools while the instance still lives, since the pointer destroys it at
        // the end of this pass.
        Pools().RemoveQuestInstance(kQuestID);
    }
}

TEST_F(QuestInstanceTest, BackFromTheInvitationTheInvitationCloses)
{
    auto quest = MakeInstance();
    quest->SetState(QuestState::Running, 0);
    quest->SetState(QuestState::Invited, 0);
    ASSERT_NE(quest->m_QuestInvitationID, -1);
    // Going back to Running must both forget the invitation's ID and take the message away.
    // Triggers() looks at shown and delayed messages alike, so an invitation still waiting for its
    // delay would be found too.
    quest->SetState(QuestState::Running, 0);
    EXPECT_EQ(quest->m_QuestInvitationID, -1);
    EXPECT_TRUE(Triggers().empty());
    // A hidden instance whose player is still at 0 counts as hidden.
    quest->m_QuestState = QuestState::Hidden;
    quest->m_PlayerData[0].m_QuestState = 0;
    EXPECT_EQ(quest->SetState(QuestState::Hidden, 0), QuestState::Hidden);
    EXPECT_EQ(quest->m_QuestState, QuestState::Hidden);
    // The record is put back to 0 because the call before may have changed it. Seen from the
    // record alone this would be a change from 0; the instance has to leave Hidden all the same.
    quest->m_PlayerData[0].m_QuestState = 0;
    EXPECT_EQ(quest->SetState(QuestState::Idle, 0), QuestState::Idle);
    EXPECT_EQ(quest->m_QuestState, QuestState::Idle);
}

TEST_F(QuestInstanceTest, TheRewardDrawTakesItsNumbersFromTheTable)
{
    // The Peasant level reached, so the pool's goods are drawable.
    World()->RecordResidentLevelReached(0, 7);
    const uint16* table = CGameEngine::GetRandomTable();
    const int32 fish = ProductFromName("SaltFish", -1);
    const int32 cider = ProductFromName("Cider", -1);
    const int32 tools = ProductFromName("Tools", -1);
    // Forty neighbouring starting points take the draw through many table values, and each pass
    // works out its expectation from the table itself instead of from stored results.
    for (int32 start = 0; start < 40; ++start) {
        m_Engine->SetRandomIndex(start);
        // Mirrors the engine's own draw: the index moves first, wrapping at the table's end, and
        // then the value is read. From start 0 the first draw is table[1]. The lambda keeps its
        // own copy of the index, so the engine's index is untouched by the prediction.
        auto next = [&, index = start]() mutable {
            index = (index + 1) % CGameEngine::kRandomTableSize;
            return static_cast<int32>(table[index]);
        };
        CQuestRewardChoices choices;
        choices.Draw(Definition(), {});
        int32 draws = 1;
        // A roll of 0 to 29 takes the first variation, 30 to 99 the second. The calls to next()
        // below have to stay in the order in which Draw takes its numbers, because moving one
        // would shift each value after it.
        const int32 variation = next() % 100 < 30 ? 0 : 1;
        ASSERT_EQ(choices.m_Variation, variation) << start;
        if (variation == 0) {
            ASSERT_EQ(choices.m_Choices, 1);
            // Peasant "Much": 2000 .. 4000.
            EXPECT_EQ(choices.GetChoice(0).m_RewardMoney, 2000 + next() % 2000);
            EXPECT_TRUE(choices.GetChoice(0).m_RewardProducts.empty());
            draws += 1;
        } else {
            ASSERT_EQ(choices.m_Choices, 2);
            // The remainder is 0 to 499, so this money lies between 500 and 999. It is drawn
            // before the product and the amount.
            EXPECT_EQ(choices.GetChoice(0).m_RewardMoney, 500 + next() % 500);
            // The pool at Peasant: fish weighs 100 (A), cider 60 (B); the first reached by the sum.
            const int32 d = next() % 160;
            // The roll runs from 0 to 159 and the comparison includes 100, so 0 to 100 give fish
            // and 101 to 159 give cider. With < instead, a roll of exactly 100 would predict the
            // wrong product.
            const int32 product = d <= 100 ? fish : cider;
            const int32 base = product == fish ? 40 : 30;
            // The factor is 90 to 109 percent and the division cuts off the fraction. Fish with
            // base 40 comes to 36 to 43, cider with base 30 to 27 to 32; a roll of 7 for fish
            // gives 97 * 40 / 100 = 38.
            const int32 amount = (90 + next() % 20) * base / 100;
            ASSERT_EQ(choices.GetChoice(0).m_RewardProducts.size(), 1u);
            EXPECT_EQ(choices.GetChoice(0).m_RewardProducts[0], (TransActionItem {product, amount, 0, 0}));
            EXPECT_EQ(choices.GetChoice(1).m_RewardMoney, 0);
            EXPECT_EQ(choices.GetChoice(1).m_RewardProducts, (std::vector<TransActionItem> {{tools, 25, 0, 0}}));
            // Money, product and amount cost one number each, on top of the one for the variation.
            // The 25 tools of the second choice are fixed and cost none.
            draws += 3;
        }
        // Checks the number of draws as well as the results: one draw too many would leave this
        // reward right but shift whatever is drawn next.
        EXPECT_EQ(m_Engine->GetRandomIndex(), (start + draws) % CGameEngine::kRandomTableSize) << start;
        EXPECT_TRUE(choices.GetChoice(2).m_RewardProducts.empty());
        // An index outside the choices, here -1 and above it 2, gives an empty reward instead of
        // failing.
        EXPECT_EQ(choices.GetChoice(-1).m_RewardMoney, 0);
    }
}

TEST_F(QuestInstanceTest, WithoutDrawableGoodsThePoolGivesNothingAndDrawsNothing)
{
    // No product level reached: the pool has no weight at Peasant.
    CQuestRewardPoolManager& pools = World()->GetQuestManager()->GetRewardPoolManager();
    // Makes sure the pool exists, so that the empty result below comes from its goods having no
    // weight and not from a missing pool.
    ASSERT_TRUE(pools.HasPool(200102));
    const int32 index = m_Engine->GetRandomIndex();
    EXPECT_EQ(pools.DrawReward(200102, 7, 3, {}), TransActionItem {});
    EXPECT_EQ(pools.DrawReward(999, 7, 3, {}), TransActionItem {});
    // A draw that cannot give anything must not use up a random number either, or later draws
    // would depend on pools that gave nothing.
    EXPECT_EQ(m_Engine->GetRandomIndex(), index);
    // Excluded goods leave the other one.
    World()->RecordResidentLevelReached(0, 7);
    const int32 cider = ProductFromName("Cider", -1);
    for (int32 i = 0; i < 10; ++i) {
        // With fish excluded only cider is left, whatever the roll. The exclusion goes by product:
        // the amount of 1 in the list plays no part in the amount drawn.
        const TransActionItem drawn = pools.DrawReward(200102, 7, 3, {{ProductFromName("SaltFish", -1), 1, 0, 0}});
        EXPECT_EQ(drawn.Product, cider);
        EXPECT_GE(drawn.Amount, 27);
        EXPECT_LE(drawn.Amount, 33);
    }
}

TEST_F(QuestInstanceTest, TheInstanceComesBackFromItsSavegameForm)
{
    World()->RecordResidentLevelReached(0, 7);
    auto quest = MakeInstance();
    Start(*quest);
    quest->m_CallCountByPlayer[0] = 2;
    quest->m_SubQuests = {11, 12};
    quest->m_PlayerData[3].m_StartHonourPoints = 99;
    quest->m_PlayerData[3].m_QuestState = QuestState::Invited;
    // The two items differ in each field and in the sign of the amount, so a field lost or swapped
    // in the savegame shows up in the comparison.
    quest->m_TransActionItems = {{ProductFromName("Tools", -1), -20, 0, kQuestID}, {0, 1, 109014, 0}};
    quest->m_QuestObjectPosition = CFixedVector3(4096, 0, 8192);
    quest->m_LastReachedPlayerID = 3;
    quest->m_AllowedToFinishQuest = false;
    quest->m_CheckPreconditionStartTime[0] = 1200;
    quest->m_Wrecks = {5};
    for (const bool binary : {false, true}) {
        const std::string bytes = WriteMember("Quest", *quest, binary);
        CQuestInstance back;
        ASSERT_TRUE(ReadMember(bytes, "Quest", back, binary));
        EXPECT_EQ(back.m_QuestState, QuestState::Running);
        EXPECT_EQ(back.GetQuestGUID(), kQuestGUID);
        // Compares pointers: the savegame holds only the GUID, and reading looks up the loaded
        // definition by it instead of building another.
        EXPECT_EQ(back.GetDefinition(), Definition());
        EXPECT_EQ(back.m_CallCountByPlayer[0], 2);
        EXPECT_EQ(back.m_SubQuests, quest->m_SubQuests);
        EXPECT_EQ(back.m_PlayerID, kKeeperSlot);
        // Two records, for players 0 and 3. The numbers between them must not turn into records,
        // since having a record means taking part.
        ASSERT_EQ(back.m_PlayerData.size(), 2u);
        EXPECT_EQ(back.m_PlayerData[0].m_QuestState, QuestState::Running);
        EXPECT_EQ(back.m_PlayerData[3].m_StartHonourPoints, 99);
        EXPECT_EQ(back.m_PlayerData[3].m_QuestState, QuestState::Invited);
        EXPECT_EQ(back.m_QuestID, kQuestID);
        EXPECT_EQ(back.m_StartTime, quest->m_StartTime);
        EXPECT_EQ(back.m_QuestObjectPosition.m_x, quest->m_QuestObjectPosition.m_x);
        EXPECT_EQ(back.m_QuestObjectPosition.m_z, quest->m_QuestObjectPosition.m_z);
        EXPECT_EQ(back.m_RewardChoices.m_Variation, quest->m_RewardChoices.m_Variation);
        EXPECT_EQ(back.m_RewardChoices.m_Choices, quest->m_RewardChoices.m_Choices);
        // Goes through all slots up to kMaxChoices, so a slot the draw left unused has to come
        // back just as empty.
        for (int32 c = 0; c < CQuestRewardChoices::kMaxChoices; ++c) {
            EXPECT_EQ(back.m_RewardChoices.m_Rewards[c].m_RewardMoney, quest->m_RewardChoices.m_Rewards[c].m_RewardMoney);
            EXPECT_EQ(back.m_RewardChoices.m_Rewards[c].m_RewardProducts,
                      quest->m_RewardChoices.m_Rewards[c].m_RewardProducts);
        }
        EXPECT_EQ(back.m_TransActionItems, quest->m_TransActionItems);
        EXPECT_EQ(back.m_LastReachedPlayerID, 3);
        EXPECT_FALSE(back.m_AllowedToFinishQuest);
        EXPECT_EQ(back.m_CheckPreconditionStartTime, quest->m_CheckPreconditionStartTime);
        EXPECT_EQ(back.m_Wrecks, quest->m_Wrecks);
    }
    // The element order is the savegame's.
    const std::vector<std::string> names = ChildNames(WriteMember("Quest", *quest, false), "Quest", false);
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], "m_QuestState");
    EXPECT_EQ(names[1], "QuestGUID");
    EXPECT_EQ(names[2], "m_CallCountByPlayer");
    // An unknown quest GUID fails the read.
    std::string bytes = WriteMember("Quest", *quest, false);
    const std::string guid = "<QuestGUID>" + std::to_string(kQuestGUID) + "</QuestGUID>";
    ASSERT_NE(bytes.find(guid), std::string::npos);
    // Swaps in a GUID that no loaded definition has. Without a definition the instance could not
    // answer its queries, so the read as a whole reports failure. This uses the text form, where
    // the element can be replaced as a string.
    bytes.replace(bytes.find(guid), guid.size(), "<QuestGUID>424242</QuestGUID>");
    CQuestInstance lost;
    EXPECT_FALSE(ReadMember(bytes, "Quest", lost, false));
}

TEST_F(QuestInstanceTest, AnOlderSaveWithOneCallCountGivesItToEveryPlayer)
{
    auto quest = MakeInstance();
    std::string bytes = WriteMember("Quest", *quest, false);
    const size_t from = bytes.find("<m_CallCountByPlayer>");
    const size_t to = bytes.find("</m_CallCountByPlayer>");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // Cuts from the start of the opening tag to the end of the closing one and puts the single
    // older count in its place. Adding the closing tag's length matters, because find gives only
    // the position where it begins.
    bytes.replace(from, to + std::string("</m_CallCountByPlayer>").size() - from, "<m_CallCount>3</m_CallCount>");
    CQuestInstance back;
    ASSERT_TRUE(ReadMember(bytes, "Quest", back, false));
    for (int32 player = 0; player < 8; ++player)
        EXPECT_EQ(back.GetCallCount(player), 3) << player;
}

TEST_F(QuestInstanceTest, AWholeRunSavedInTheMiddleEndsAlike)
{
    World()->RecordResidentLevelReached(0, 7);
    struct SEnd {
        int32 randomIndex;
        std::vector<int32> triggers;
        int32 state;
        size_t reports;
    };
    // What each run leaves behind: the random index, the messages, the final state and the number
    // of reports. The second run differs from the first only in saving and loading halfway.
    SEnd ends[2] = {};
    for (int32 run = 0; run < 2; ++run) {
        if (run == 1) {
            Pools().RemoveQuestInstance(kQuestID);
            m_Engine.reset();
            m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_Link);
            SetUpWorld();
            World()->RecordResidentLevelReached(0, 7);
        }
        // Both runs start their draws at the same index; without this the two ends could not be
        // compared.
        m_Engine->SetRandomIndex(3);
        m_Link.m_Reports.clear();
        auto quest = MakeInstance();
        const int32 started = Start(*quest);
        ASSERT_NE(started, -1);
        const CThirdMessage* message = Window()->FindMessage(started);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->m_Text, kStartedText);
        EXPECT_EQ(message->m_ThirdPartyTrigger, Type::QUEST_STARTED);
        if (run == 1) {
            // Saved and loaded into a fresh instance in the middle of the run.
            const std::string bytes = WriteMember("Quest", *quest, true);
            // The old instance leaves the pools before the next line destroys it, and the loaded
            // one takes its place under the same ID. It brings its drawn reward along, so no
            // second draw disturbs the random index.
            Pools().RemoveQuestInstance(kQuestID);
            quest = std::make_unique<CQuestInstance>();
            ASSERT_TRUE(ReadMember(bytes, "Quest", *quest, true));
            Pools().AddQuestInstance(kQuestID, quest.get());
        }
        AdvanceTime(30000);
        EXPECT_EQ(quest->SetState(QuestState::Solved, 0), QuestState::Solved);
        EXPECT_GE(quest->m_RewardChoices.m_Choices, 1) << "the player has a reward to choose";
        // Recorded before the failing quest below starts, because that one draws a reward, shows
        // messages and reports an end of its own.
        ends[run] = {m_Engine->GetRandomIndex(), Triggers(), quest->m_QuestState, m_Link.m_Reports.size()};
        m_Link.m_Reports.clear();
        Window()->ClearMessages();
        // The same instance failed instead shows QUEST_FAILED.
        auto failing = MakeInstance();
        failing->m_QuestID = kQuestID;
        Start(*failing);
        // Clears away the started message, so that the failure's own message is the only one left
        // to find.
        Window()->ClearMessages();
        failing->SetState(QuestState::Failed, 0);
        EXPECT_EQ(Triggers(), std::vector<int32> {Type::QUEST_FAILED});
        Window()->ClearMessages();
        Pools().RemoveQuestInstance(kQuestID);
    }
    // The variation at index 4, then its draws: three more for the second variation, one for the first.
    const int32 variation = CGameEngine::GetRandomTable()[4] % 100 < 30 ? 0 : 1;
    EXPECT_EQ(ends[0].randomIndex, 3 + (variation == 0 ? 2 : 4));
    EXPECT_EQ(ends[0].randomIndex, ends[1].randomIndex);
    // The finished message closes the quest's started one.
    EXPECT_EQ(ends[0].triggers, std::vector<int32> {Type::QUEST_FINISHED});
    EXPECT_EQ(ends[0].triggers, ends[1].triggers);
    EXPECT_EQ(ends[0].state, ends[1].state);
    EXPECT_EQ(ends[0].reports, 1u);
    EXPECT_EQ(ends[1].reports, 1u);
}

namespace
{

// A quest of the keeper read beside the map, as a world's own quest file.
const CQuestDataContainer* WorldQuest(const std::string& values)
{
    // The stream is a temporary that closes the file at the end of this statement, so the text is
    // complete on disk before the loader opens it. Opening it this way also replaces what an
    // earlier call wrote.
    std::ofstream("data/maps/FirstIsles_Quests.xml")
        << "<AssetList><Groups><Group><GUID>200502</GUID><Assets><Asset><Template>Quest</Template><Values>" << values
        << "</Values></Asset></Assets></Group></Groups></AssetList>";
    EXPECT_TRUE(GetQuestDefinitions()->LoadBesideWorldFile(u"data/maps/FirstIsles.www"));
    // The values passed in have to carry the GUID 320020, since the lookup is fixed to it. Callers
    // check the result for null before using it.
    return GetQuestDefinitions()->FindByGUID(320020);
}

} // namespace

// An amount choice of a neutral party's quest: the passed class's four
// weights draw the outcome from the table, and the class's percentage scales
// the wanted goods, each still wanting at least one ton.
TEST_F(QuestInstanceTest, AnAmountChoiceDrawsTheOutcomeAndScalesTheWantedGoods)
{
    const CQuestDataContainer* definition =
        WorldQuest("<Standard><GUID>320020</GUID></Standard><Quest><QuestSender>30102</QuestSender></Quest>"
                   "<GetWares><WaresToGet><Wood>5</Wood><Stone>1</Stone></WaresToGet>"
                   "<UserChoosesAmount>1</UserChoosesAmount></GetWares>");
    ASSERT_NE(definition, nullptr);
    // The bundled weights of the class "Low" (Failed, Few, Normal, Many) and its percentage.
    const int32 weights[] = {40, 40, 15, 5};
    const uint16* table = CGameEngine::GetRandomTable();
    // Only a neutral sender turns the quest into an amount choice. The computer type runs the same
    // quest as the counterpart, where nothing may be drawn or scaled.
    for (const int32 type : {PLAYERTYPE_NEUTRAL, PLAYERTYPE_COMPUTER}) {
        Player(kKeeperSlot)->SetType(type);
        for (const int32 index : {0, 7, 21}) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", index " << index);
            CQuestInstance quest;
            quest.Init(kQuestID, kKeeperSlot, definition, 200502);
            quest.m_PlayerData[0] = CQuestPlayerData();
            // Turns the wanted wares into items with negative amounts, here -5 wood and -1 stone.
            // It has to run before Solve, which scales these items.
            quest.BuildTransactionItems();
            ASSERT_EQ(quest.m_TransActionItems.size(), 2u);
            m_Engine->SetRandomIndex(index);
            quest.Solve(0, 0, false);
            if (type != PLAYERTYPE_NEUTRAL) {
                // Not an amount choice: nothing drawn, the goods whole.
                EXPECT_EQ(m_Engine->GetRandomIndex(), index);
                EXPECT_EQ(quest.m_LastRewardChoice, 0);
                EXPECT_EQ(quest.m_TransActionItems[0].Amount, -5);
                continue;
            }
            const int32 r = table[index + 1] % 100;
            int32 outcome = 0;
            // Adds up the weights until the sum exceeds the roll: 0 to 39 give outcome 0, 40 to 79
            // outcome 1, 80 to 94 outcome 2, 95 to 99 outcome 3. The weights sum to 100 and the
            // roll is at most 99, so the loop stops inside the array.
            for (int32 running = weights[0]; running <= r; running += weights[++outcome]) {
            }
            EXPECT_EQ(m_Engine->GetRandomIndex(), index + 1);
            EXPECT_EQ(quest.m_LastRewardChoice, outcome);
            // 50 %: 5 t become 2 t, 1 t stays at least 1 t.
            EXPECT_EQ(quest.m_TransActionItems[0].Amount, -2);
            EXPECT_EQ(quest.m_TransActionItems[1].Amount, -1);
        }
    }
}

// The drawn outcome of an amount choice is the reward that pays: its goods
// join the wanted ones, scaled by the passed class's percentage, and a
// scaled reward still gives (it never turns into a charge of one).
TEST_F(QuestInstanceTest, AnAmountChoicePaysTheDrawnOutcomesGoodsScaledAndStillGiven)
{
    const CQuestDataContainer* definition =
        WorldQuest("<Standard><GUID>320020</GUID></Standard><Quest><QuestSender>30102</QuestSender></Quest>"
                   "<GetWares><WaresToGet><Wood>5</Wood></WaresToGet>"
                   "<UserChoosesAmount>1</UserChoosesAmount></GetWares>");
    ASSERT_NE(definition, nullptr);
    Player(kKeeperSlot)->SetType(PLAYERTYPE_NEUTRAL);
    // Class "Low": weights 40, 40, 15, 5 and 50 %. Outcome k gives 2k + 1
    // of a ware and k x 100 money.
    const int32 weights[] = {40, 40, 15, 5};
    constexpr int32 kWare = 10;
    const uint16* table = CGameEngine::GetRandomTable();
    for (const int32 index : {0, 7, 21, 40}) {
        SCOPED_TRACE(testing::Message() << "index " << index);
        CQuestInstance quest;
        quest.Init(kQuestID, kKeeperSlot, definition, 200502);
        quest.m_PlayerData[0] = CQuestPlayerData();
        quest.BuildTransactionItems();
        ASSERT_EQ(quest.m_TransActionItems.size(), 1u);
        // The rewards are filled in by hand instead of drawn, so each outcome is known beforehand.
        // Outcome 0 gives 1 of the ware and no money, outcome 3 gives 7 and 300 money.
        quest.m_RewardChoices.m_Choices = 4;
        for (int32 k = 0; k < 4; ++k) {
            TransActionItem goods;
            goods.Product = kWare;
            goods.Amount = 2 * k + 1;
            quest.m_RewardChoices.m_Rewards[k].m_RewardProducts = {goods};
            quest.m_RewardChoices.m_Rewards[k].m_RewardMoney = k * 100;
        }
        const int64 money = Player(0)->GetResource(0);
        m_Engine->SetRandomIndex(index);
        quest.Solve(0, 0, false);
        const int32 r = table[index + 1] % 100;
        int32 outcome = 0;
        for (int32 running = weights[0]; running <= r; running += weights[++outcome]) {
        }
        EXPECT_EQ(quest.m_LastRewardChoice, outcome);
        // The money tells which outcome was paid, and it is paid in full: the class's percentage
        // applies to the goods only.
        EXPECT_EQ(Player(0)->GetResource(0) - money, outcome * 100);
        // The wanted wood stays in front and the reward's goods are appended behind it with a
        // positive amount, which marks them as given and not taken.
        ASSERT_EQ(quest.m_TransActionItems.size(), 2u);
        EXPECT_EQ(quest.m_TransActionItems[0].Amount, -2);
        EXPECT_EQ(quest.m_TransActionItems[1].Product, kWare);
        // 50 % of 1, 3, 5, 7: 1 (at least one), 1, 2, 3.
        EXPECT_EQ(quest.m_TransActionItems[1].Amount, std::max((2 * outcome + 1) / 2, 1));
    }
}

// A sub-quest that is one of the game's victory conditions tells the
// player through the game message queue when it is solved.
TEST_F(QuestInstanceTest, ASolvedVictorySubQuestPostsItsGameMessage)
{
    CGameMessageQueue* queue = m_Engine->GetMessageQueue();
    ASSERT_NE(queue, nullptr);
    ASSERT_NE(g_Balancing, nullptr);
    // The set-up's "quests finished" victory names the quest at its second choice.
    constexpr int32 guid = 320020;
    // The balancing record is shared and normally read-only; the cast lets the test name its own
    // quest there. Both this entry and the global game parameters outlast the test, so their old
    // values are kept and put back at the end.
    auto& setup = const_cast<SBalancingGameCreateParameters&>(*g_Balancing->GetGameCreateParameters());
    const int32 oldGUID = setup.m_VCQuestsFinished[1];
    const CGameCreateParameters oldParameters = g_GameCreateParameters;
    setup.m_VCQuestsFinished[1] = guid;
    // The 1 selects the second choice of this condition, the same entry of m_VCQuestsFinished that
    // was just overwritten. The lookup that follows confirms the quest really counts as a victory
    // condition before anything is solved.
    g_GameCreateParameters.SetVictoryCondition(CGameCreateParameters::VC_QUESTS_FINISHED, 1);
    const std::vector<int32> victory = g_GameCreateParameters.GetVictoryConditionQuests();
    EXPECT_NE(std::find(victory.begin(), victory.end(), guid), victory.end());
    ASSERT_NE(WorldQuest("<Standard><GUID>320020</GUID></Standard><Quest><QuestSender>30102</QuestSender></Quest>"),
              nullptr);
    AdvanceTime(5000);
    // The same quest is solved twice, and only the sub-quest flag differs. Victory condition or
    // not, a quest without the flag must post nothing, hence the final comparison of posted with
    // sub.
    for (const bool sub : {false, true}) {
        SCOPED_TRACE(sub);
        queue->Clear();
        CQuestInstance quest;
        quest.Init(kQuestID, kKeeperSlot, GetQuestDefinitions()->FindByGUID(guid), 200502);
        quest.m_PlayerData[0] = CQuestPlayerData();
        quest.m_IsSubQuest = sub;
        quest.Solve(0, 0, false);
        bool posted = false;
        for (int32 i = 0; i < queue->GetMessageCount(); ++i) {
            CGameMessage message;
            ASSERT_TRUE(queue->GetMessage(i, message));
            // Solving may post other messages too, so the queue is searched for this ID instead of
            // being expected to hold a single entry.
            if (message.m_MsgId == 198261) {
                posted = true;
                EXPECT_EQ(message.m_titleID, 137763);
                EXPECT_EQ(message.m_HID, kQuestID);
                EXPECT_EQ(message.m_menuID, CZQString("QUESTMENU"));
            }
        }
        EXPECT_EQ(posted, sub);
    }
    setup.m_VCQuestsFinished[1] = oldGUID;
    g_GameCreateParameters = oldParameters;
}

// A solved victory quest ends the game with its solver as the winner; a
// solved defeat quest names none, and its loser's later victory is refused.
TEST_F(QuestInstanceTest, ASolvedWinQuestMakesItsSolverTheWinner)
{
    const CQuestDataContainer* win = WorldQuest(
        "<Standard><GUID>320020</GUID></Standard><Quest><QuestSender>30102</QuestSender><QuestType>WinQuest</QuestType>"
        "</Quest>");
    ASSERT_NE(win, nullptr);
    // Puts each player present in slots 0 to 7 back to an undecided game, so that the statuses
    // checked below can only come from solving the quest.
    for (int32 id = 0; id < 8; ++id)
        if (CPlayer* player = Player(id))
            player->m_GameEndStatus = CGameEngine::GAMEEND_NONE;
    EXPECT_EQ(m_Engine->GetWinner(), -1);
    {
        CQuestInstance quest;
        quest.Init(kQuestID, kKeeperSlot, win, 200502);
        // The solver is player 1 and not the human in slot 0, which shows that the win goes to the
        // player passed to Solve. Player 0 is marked as lost by the same call.
        quest.m_PlayerData[1] = CQuestPlayerData();
        quest.Solve(1, 0, false);
    }
    EXPECT_EQ(Player(1)->m_GameEndStatus, CGameEngine::GAMEEND_WON);
    EXPECT_EQ(m_Engine->GetWinner(), 1);
    EXPECT_EQ(Player(0)->m_GameEndStatus, CGameEngine::GAMEEND_LOST);
    {
        CQuestInstance quest;
        quest.Init(kQuestID, kKeeperSlot, win, 200502);
        // A second instance of the same quest, now solved by player 0, who has already lost. The
        // winner must stay player 1.
        quest.m_PlayerData[0] = CQuestPlayerData();
        quest.Solve(0, 0, false);
    }
    EXPECT_EQ(m_Engine->GetWinner(), 1) << "a player that lost does not win";
}
