// Upgrade charges, rights and downgrades over game time, with the pacing of
// the worked examples set into the balancing.

#include "Game/Island/Island.h"

#include "tests/Game/GamePropertyTestDoubles.h"
#include "tests/Game/PlayerTestSupport.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"

#include <gtest/gtest.h>

namespace
{

// Steps an island through game time in slices of 100 ms and checks when upgrade charges are
// granted, what spends them, and when queued downgrades are carried out. SetUp() writes known
// pauses into the shared balancing, so that the expected times can be worked out; TearDown() puts
// the old values back. The tests call GrantUpgradeCharges() or ProcessDowngrades() after a time
// step to let the queues react. Charges are capped by the queue of their level; rights are counted
// separately, from buildings and residents.
constexpr int32 kHouse = 102001;
constexpr int32 kUpgraded = 102002;

class UpgradeTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        ASSERT_NE(g_pBalancing, nullptr);
        m_System = System();
        // The pause is the maximum less 10000 per queued building, but at least the minimum: three
        // entries give 120000 - 30000 = 90000, and twenty would give -80000 and so wait 30000.
        System().m_MinUpgradePause = 30000;
        System().m_MaxUpgradePause = 120000;
        System().m_UpgradePausePerBuildingInList = 10000;
        // Houses need their building property to change their type.
        World()->SetPoolManager(new GamePropertyTest::CTestGamePools({PROPERTYTYPE_BUILDING}));
        World()->SetWorldSize(64, 64);
        m_Island = World()->RegisterIsland(0, RECT {0, 0, 64, 64});
        Player(0)->SetType(PLAYERTYPE_HUMAN);
        m_Island->RegisterObject(CIsland::CATEGORY_KONTOR, 0, 9000);
        m_Island->GetWarehouse(0)->ChangeStock(ProductFromName("Wood", -1), 500);
        Player(0)->SetResource(0, 100000);
    }
    void TearDown() override
    {
        // Has to precede the base teardown, since System() goes through g_pBalancing.
        System() = m_System;
        CBundledGameTest::TearDown();
    }
    // The cast gives write access to the shared balancing itself, not to a copy, which is why the
    // old values must be restored.
    static SBalancingUpgradeSystem& System()
    {
        return const_cast<SBalancingUpgradeSystem&>(*g_pBalancing->GetUpgradeSystem());
    }
    CHandle* House(int32 x)
    {
        // 4096 units make a tile; the added 2048 puts the house in the middle of tile x in row 8.
        const CFixedVector3 at(4096 * x + 2048, 0, 4096 * 8 + 2048);
        return GetHandleByHID(World()->CreateObjectHID("", 0, "", 0, &at, 0, kHouse, 0, 0));
    }
    // The game times at which charges of the level were granted, up to the end.
    std::vector<int32> ChargeTimes(int32 level, int32 end)
    {
        std::vector<int32> times;
        int32 last = m_Island->GetUpgradeCharges(0, level);
        while (World()->GetGameTime() < end) {
            AdvanceTime(100);
            m_Island->GrantUpgradeCharges();
            const int32 now = m_Island->GetUpgradeCharges(0, level);
            if (now > last)
                times.push_back(World()->GetGameTime());
            // Spent at once, so that the queue's cap never stops the pacing.
            m_Island->SetLevelValue(CIsland::LEVEL_UPGRADE_CHARGES, 0, level, 0);
            last = 0;
        }
        return times;
    }

    CIsland* m_Island = nullptr;
    SBalancingUpgradeSystem m_System;
};

} // namespace

TEST_F(UpgradeTest, AQueueOfThreeGetsAChargeEvery90SecondsAQueueOfTwentyEvery30)
{
    m_Island->SetAutomaticUpgrade(0, false);
    struct SCase {
        int32 m_Level;
        int32 m_Queue;
        int32 m_Interval;
    };
    // The pause must be exceeded: one tick after it.
    for (const SCase& c : {SCase {5, 3, 90100}, SCase {6, 20, 30100}}) {
        // The IDs belong to no house made here; the queue's length is what counts, and it stays
        // the same because the charges are zeroed and not used for upgrades.
        for (int32 i = 0; i < c.m_Queue; ++i)
            m_Island->QueueUpgrade(c.m_Level, 0, 7000 + i, i);
        // For level 6 the first case's 270300 ms have passed with an empty queue, yet it waits its
        // full pause: idle time before the queue fills doesn't count.
        const int32 start = World()->GetGameTime();
        const std::vector<int32> times = ChargeTimes(c.m_Level, start + 3 * c.m_Interval);
        ASSERT_EQ(times.size(), 3u) << c.m_Level;
        for (int32 i = 0; i < 3; ++i)
            EXPECT_EQ(times[i], start + (i + 1) * c.m_Interval) << c.m_Level << " " << i;
    }
}

TEST_F(UpgradeTest, ChargesNeverExceedTheQueue)
{
    m_Island->SetAutomaticUpgrade(0, false);
    // The queue is empty, so the cap is 0 and the charge is dropped. With one entry the first of
    // two further charges is kept, and the player's counter also shows 1.
    m_Island->AddUpgradeCharges(0, 5, 1);
    EXPECT_EQ(m_Island->GetUpgradeCharges(0, 5), 0);
    m_Island->QueueUpgrade(5, 0, 7001, 1);
    m_Island->AddUpgradeCharges(0, 5, 1);
    m_Island->AddUpgradeCharges(0, 5, 1);
    EXPECT_EQ(m_Island->GetUpgradeCharges(0, 5), 1);
    EXPECT_EQ(Player(0)->GetPlayerCounter(PLAYERCOUNTER_FREEUPGRADERIGHTS), 1);
}

TEST_F(UpgradeTest, PeasantRightsAreHalfOfTheBuildingsLessTheUpgradedOnes)
{
    // 60 peasants meet "MinUpgradeLevel" of the peasants.
    m_Island->ChangeResidents(0, 7, 60, 3);
    int32 hid = 100;
    for (int32 i = 0; i < 6; ++i)
        m_Island->AddResidenceBuilding(7, 0, hid++);
    for (int32 level : {8, 8, 9, 10})
        m_Island->AddResidenceBuilding(level, 0, hid++);
    // Ten buildings count in all, six at level 7 and four above. With 50 percent, for example, 5
    // rights exist and 4 are used, so one upgrade is free.
    const int32 percent = g_pBalancing->GetResidenceUpgradeAmountMaxPercent(8, SFeatureList());
    int32 used = 0;
    int32 total = 0;
    const bool free = m_Island->GetUpgradeRights(7, 0, used, total);
    EXPECT_EQ(used, 4);
    EXPECT_EQ(total, 10 * percent / 100);
    EXPECT_EQ(free, used < total);
    // Without the goal there are no rights at all.
    m_Island->ChangeResidents(0, 7, -60, 3);
    EXPECT_FALSE(m_Island->GetUpgradeRights(7, 0, used, total));
    EXPECT_EQ(total, 0);
    EXPECT_FALSE(m_Island->GetUpgradeRights(5, 0, used, total));
}

TEST_F(UpgradeTest, LevelsThreeAndSixUpgradeAtOnceOthersWaitForTheirCommand)
{
    m_Island->SetAutomaticUpgrade(0, false);
    CHandle* first = House(4);
    CHandle* second = House(10);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    m_Island->QueueUpgrade(3, 0, first->m_ID, 1);
    m_Island->AddUpgradeCharges(0, 3, 1);
    // Even with automatic upgrades off, a charge at level 3 is spent inside AddUpgradeCharges(),
    // which also takes the house from the list. At level 5 the charge waits.
    EXPECT_EQ(first->m_GUID, kUpgraded);
    EXPECT_EQ(m_Island->GetUpgradeCharges(0, 3), 0);
    EXPECT_TRUE(m_Island->GetUpgradeList(0, 3).empty());
    m_Island->QueueUpgrade(5, 0, second->m_ID, 1);
    m_Island->AddUpgradeCharges(0, 5, 1);
    EXPECT_EQ(second->m_GUID, kHouse);
    EXPECT_EQ(m_Island->GetUpgradeCharges(0, 5), 1);
    // The command spends it.
    const std::vector<int32> spend {0x60000007, 4, 0, 0, 5, 0};
    m_Island->HandleMessage(spend.data());
    EXPECT_EQ(second->m_GUID, kUpgraded);
    EXPECT_EQ(m_Island->GetUpgradeCharges(0, 5), 0);
}

TEST_F(UpgradeTest, OneDowngradePerPlayerAndPauseTheFirstDueEntry)
{
    System().m_MinDowngradePause = 5000;
    System().m_MaxDowngradePause = 40000;
    System().m_DowngradePausePerBuildingInList = 1000;
    System().m_DowngradeWaitingTime = 30000;
    CHandle* houses[3] = {House(4), House(10), House(16)};
    for (CHandle* house : houses)
        ASSERT_NE(house, nullptr);
    // The last argument orders the list: 10, 20, 30 puts the second house first, then the third,
    // then the first.
    m_Island->QueueDowngrade(0, houses[0]->m_ID, 30);
    m_Island->QueueDowngrade(0, houses[1]->m_ID, 10);
    m_Island->QueueDowngrade(0, houses[2]->m_ID, 20);
    const std::list<SUpgradeQueueEntry>* list = m_Island->GetDowngradeListForChange(0);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(list->front().hid, houses[1]->m_ID);
    auto pending = [&](CHandle* house) { return house->GetStatus() == CHandle::STATUS_REMOVAL_PENDING; };
    // Pause of three entries: 40000 - 3000.
    while (World()->GetGameTime() < 37000) {
        AdvanceTime(100);
        m_Island->ProcessDowngrades();
    }
    // At exactly 37000 the pause is reached but not exceeded; the next step, at 37100, carries out
    // one entry.
    EXPECT_EQ(list->size(), 3u);
    AdvanceTime(100);
    m_Island->ProcessDowngrades();
    EXPECT_EQ(list->size(), 2u);
    EXPECT_TRUE(pending(houses[1]));
    EXPECT_FALSE(pending(houses[2]));
    // The next pause (two entries) starts now.
    for (int32 t = 0; t <= 38000; t += 100) {
        // Two entries give 40000 - 2000 = 38000, and 381 steps make 38100, just past it.
        AdvanceTime(100);
        m_Island->ProcessDowngrades();
    }
    EXPECT_EQ(list->size(), 1u);
    EXPECT_TRUE(pending(houses[2]));
    EXPECT_FALSE(pending(houses[0]));
}

TEST_F(UpgradeTest, WhileTheTriggerEngineBlocksUpgradesNothingAdvances)
{
    CTriggerEngine triggers;
    triggers.m_Upgradeblocked = true;
    m_Island->SetAutomaticUpgrade(0, false);
    m_Island->QueueUpgrade(5, 0, 7001, 1);
    CHandle* house = House(4);
    ASSERT_NE(house, nullptr);
    m_Island->QueueDowngrade(0, house->m_ID, 1);
    // 200000 ms go well beyond the 110000 ms upgrade pause of a single entry, so the missing
    // charge comes from the block.
    for (int32 t = 0; t < 200000; t += 100) {
        AdvanceTime(100);
        m_Island->GrantUpgradeCharges();
        m_Island->ProcessDowngrades();
    }
    EXPECT_EQ(m_Island->GetUpgradeCharges(0, 5), 0);
    EXPECT_EQ(house->GetStatus(), CHandle::STATUS_NORMAL);
    triggers.m_Upgradeblocked = false;
    // One step is enough, because the time spent blocked counts towards the pause.
    AdvanceTime(100);
    m_Island->GrantUpgradeCharges();
    EXPECT_EQ(m_Island->GetUpgradeCharges(0, 5), 1);
}
