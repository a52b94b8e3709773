// A hidden quest comes into the open when goods or an item of its own reach
// a player: a ship of the player loading goods that carry the quest's id, or
// the player's warehouse receiving such an item. Goods of no quest, of
// another quest, or for a quest that is not hidden change nothing.

#include "tests/Game/Island/CargoTestSupport.h"
#include "tests/Game/QuestManager/QuestWorldSupport.h"

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/QuestManager/QuestPool.h"
#include "Game/QuestManager/QuestPoolList.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using QuestTest::kAdmiralSlot;
constexpr int32 kHiddenQuest = 300104;
constexpr int32 kOpenQuest = 300105;
constexpr int32 kQuestItem = 20005;
constexpr int32 kWood = 1;

std::string Asset(int32 guid, const std::string& quest)
{
    return "<Asset><Template>Quest</Template><Values><Standard><GUID>" + std::to_string(guid) +
           "</GUID></Standard><Quest><QuestSender>30002</QuestSender>" + quest + "</Quest></Values></Asset>";
}

class QuestGoodsArrivalTest : public CCargoTest
{
protected:
    void SetUp() override
    {
        CCargoTest::SetUp();
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(QuestTest::StartAdmiralQuestWorld(
            *m_Engine, "ArrivalWorld", Asset(kHiddenQuest, "<IsHiddenQuest>1</IsHiddenQuest>") + Asset(kOpenQuest, "")));
        AdvanceTime(5000);
        Player(kAdmiralSlot)->SetFoundPlayer(0, CFixedVector3(), true);
    }
    void TearDown() override
    {
        g_GameCreateParameters = CGameCreateParameters();
        CCargoTest::TearDown();
    }
    CQuestManager* Manager() { return World()->GetQuestManager(); }
    CQuestInstance* Quest(int32 guid) { return Manager()->GetPool(kAdmiralSlot)->FindByGUID(guid); }
    CQuestInstance* StartedHidden()
    {
        CQuestInstance* quest = Quest(kHiddenQuest);
        if (!quest || quest->StartQuest(-1) != quest->m_QuestID || quest->m_QuestState != QuestState::Hidden)
            return nullptr;
        return quest;
    }
};

} // namespace

TEST_F(QuestGoodsArrivalTest, GoodsOfAHiddenQuestLoadedOnAShipRevealIt)
{
    CQuestInstance* quest = StartedHidden();
    ASSERT_NE(quest, nullptr);
    CPropertyTransport* cargo = Cargo(MakeShip(0));
    ASSERT_NE(cargo, nullptr);
    // No quest's goods, another quest's goods and an unloading: still hidden.
    cargo->AddGoods(kWood, 1000, false, 0);
    cargo->AddGoods(kWood, 1000, false, quest->m_QuestID + 100);
    cargo->AddGoods(kWood, -1000, false, quest->m_QuestID);
    EXPECT_EQ(quest->m_QuestState, QuestState::Hidden);
    AdvanceTime(1000);
    cargo->AddGoods(kWood, 1000, false, quest->m_QuestID);
    EXPECT_EQ(quest->m_QuestState, QuestState::Running);
    EXPECT_EQ(quest->m_StartTime, World()->GetGameTime());
    // Once open, more goods change nothing.
    cargo->AddGoods(kWood, 1000, false, quest->m_QuestID);
    EXPECT_EQ(quest->m_QuestState, QuestState::Running);
}

TEST_F(QuestGoodsArrivalTest, AnItemOfAHiddenQuestReachingTheWarehouseRevealsIt)
{
    CQuestInstance* quest = StartedHidden();
    ASSERT_NE(quest, nullptr);
    CHandle* kontor = Kontor(0);
    ASSERT_NE(kontor, nullptr);
    CWarehouse* city = kontor->GetCity();
    ASSERT_NE(city, nullptr);
    city->ChangeStock(kQuestItem, 1000, false, 0);
    city->ChangeStock(kQuestItem, -1000, false, quest->m_QuestID);
    EXPECT_EQ(quest->m_QuestState, QuestState::Hidden);
    city->ChangeStock(kQuestItem, 1000, false, quest->m_QuestID);
    EXPECT_EQ(quest->m_QuestState, QuestState::Running);
}

TEST_F(QuestGoodsArrivalTest, GoodsOfAQuestThatIsNotHiddenLeaveItsState)
{
    CQuestInstance* open = Quest(kOpenQuest);
    ASSERT_NE(open, nullptr);
    // Idle: its goods arriving do not start it.
    Cargo(MakeShip(0))->AddGoods(kWood, 1000, false, open->m_QuestID);
    EXPECT_EQ(open->m_QuestState, QuestState::Idle);
    ASSERT_EQ(open->StartQuest(-1), open->m_QuestID);
    ASSERT_EQ(open->m_QuestState, QuestState::Running);
    const int32 started = open->m_StartTime;
    AdvanceTime(1000);
    Kontor(0)->GetCity()->ChangeStock(kQuestItem, 1000, false, open->m_QuestID);
    EXPECT_EQ(open->m_QuestState, QuestState::Running);
    EXPECT_EQ(open->m_StartTime, started);
}
