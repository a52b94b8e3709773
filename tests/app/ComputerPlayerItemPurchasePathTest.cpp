// The computer player's item purchase in the program's game on the bundled
// map: the map's free harbour (player 11, a third party of type 3 on the
// Market island) offers an item; player 1's first item check only
// schedules, and once its "BuyItemInvervall" has passed a free cargo ship of
// it sails with a BuyItem task to the harbour's Kontor, takes the item there
// and brings it into player 1's main warehouse. Once its
// "BuyAchievementIntervall" has passed it buys the harbour's title for
// honour. A game saved on the voyage goes on alike.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIShipTask.h"
#include "Game/KIEngine/AIPlayerInterface/AITransportManager.h"
#include "Game/Player.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataEconomy.h"
#include "data/ProfileDataRelations.h"

#include "ComputerPlayerPathSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int32 kParty = 11;        // the map's free harbour
constexpr int32 kPartyIsland = 6;   // the Market island
constexpr int32 kLetter = 20003;    // "Letter of the envoy", the harbour's item
constexpr int32 kVoyageTicks = 9000;

class ComputerPlayerItemPurchasePathTest : public CComputerPlayerPathFixture {
protected:
    bool TickUntil(const std::function<bool()>& condition, int32 limit)
    {
        for (int32 tick = 0; tick < limit; ++tick) {
            if (condition())
                return true;
            if (!Tick())
                return false;
        }
        return condition();
    }
    CAIHonourUsage& Honour() const { return Computer()->m_HonourUsage; }
    int32 Now() const { return World()->GetGameTime(); }
    CWarehouse* CityOf(int32 player) const
    {
        const CHandle* warehouse = GetHandleByHID(World()->GetIslandObject(player), World());
        return warehouse ? warehouse->GetCity() : nullptr;
    }
    // The ship with a BuyItem task at the free harbour; 0 while none has one
    // (a task at the player's own warehouse fetches an item of its own).
    int32 BuyingShip() const
    {
        for (const auto& [hid, task] : Computer()->m_ShipTaskManager.m_ShipTasks)
            if (task.m_Task == SHIPTASK_BUYITEM && task.m_TargetPlayerID == kParty)
                return hid;
        return 0;
    }
    // The harbour's item in all of player 1's warehouses.
    int32 KeptByPlayer() const
    {
        int32 kept = 0;
        for (const auto& entry : World()->GetIslands())
            if (const CWarehouse* warehouse = entry.second ? entry.second->GetWarehouse(kPlayer) : nullptr)
                kept += warehouse->GetStock(kLetter);
        return kept;
    }
    int32 Cargo(int32 ship) const
    {
        const CHandle* handle = GetHandleByHID(ship, World());
        const auto* cargo =
            handle ? dynamic_cast<const CPropertyTransport*>(handle->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
        return cargo ? cargo->GetAmountOf(kLetter, 0) : -1;
    }
    // The level start until the first item check has run.
    void StartUntilScheduled(int32& interval)
    {
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
        ASSERT_NE(Computer(), nullptr);
        const CProfileDataItemUsage* usage = Computer()->GetProfile()->GetItemUsage();
        ASSERT_NE(usage, nullptr);
        interval = usage->GetBuyItemInvervall();
        ASSERT_GT(interval, 0);
        ASSERT_TRUE(TickUntil([&] { return Honour().m_NextItemBuyTime != 0; }, 40));
    }
};

TEST_F(ComputerPlayerItemPurchasePathTest, TheFirstCheckSchedulesAndAfterTheIntervalACargoShipBringsTheHarboursItemHome)
{
    int32 interval = 0;
    StartUntilScheduled(interval);
    // The map's free harbour: a third party of type 3 with its Kontor.
    const CPlayer* party = m_Control->m_GameEngine->GetPlayer(kParty);
    ASSERT_NE(party, nullptr);
    EXPECT_TRUE(party->IsActive());
    EXPECT_EQ(party->m_Type, PLAYERTYPE_HARBOUR);
    EXPECT_EQ(World()->GetPlayerMainIsland(kParty), kPartyIsland);
    ASSERT_NE(CityOf(kParty), nullptr);

    // The first check only scheduled: one interval after the second it ran.
    const int32 scheduled = Honour().m_NextItemBuyTime;
    EXPECT_LE(scheduled, Now() + interval);
    EXPECT_GT(scheduled, Now() + interval - 1000);
    EXPECT_EQ(BuyingShip(), 0);

    // The harbour's first round put its item into its Kontor.
    ASSERT_TRUE(TickUntil([&] { return CityOf(kParty)->GetStock(kLetter) > 0; }, 40));
    int32 offeredBy = -1;
    int32 offered = 0;
    ASSERT_TRUE(Honour().FindBestItemOffer(offeredBy, offered));
    EXPECT_EQ(offeredBy, kParty);
    EXPECT_EQ(offered, kLetter);

    // Nothing sails before the interval has passed.
    ASSERT_TRUE(TickUntil([&] { return BuyingShip() != 0 || Now() >= scheduled; }, interval / 100 + 100));
    EXPECT_EQ(BuyingShip(), 0) << "a ship sailed before " << scheduled;
    ASSERT_TRUE(TickUntil([&] { return BuyingShip() != 0; }, 20));
    const int32 ship = BuyingShip();
    const CAIShipTask& task = Computer()->m_ShipTaskManager.m_ShipTasks.at(ship);
    EXPECT_EQ(task.m_TargetPlayerID, kParty);
    EXPECT_EQ(task.m_ItemGUID, kLetter);
    EXPECT_EQ(task.m_State, CAIShipTask::STATE_GOTOKONTOR);
    EXPECT_GT(Honour().m_NextItemBuyTime, scheduled) << "the next purchase is scheduled";

    // At the harbour's Kontor the ship takes the item aboard.
    const int32 partyStock = CityOf(kParty)->GetStock(kLetter);
    const int32 homeStock = KeptByPlayer();
    ASSERT_TRUE(TickUntil([&] { return Cargo(ship) > 0; }, kVoyageTicks)) << "the ship never took the item";
    EXPECT_EQ(Cargo(ship), 1);
    const int32 taken = partyStock - CityOf(kParty)->GetStock(kLetter);
    EXPECT_GT(taken, 0) << "the item left the harbour's Kontor";
    EXPECT_EQ(Computer()->m_ShipTaskManager.m_ShipTasks.at(ship).m_State, CAIShipTask::STATE_GOHOME);

    // Home, the item goes into the main warehouse and the task ends. When
    // the player's East Kontor and its routes come up during the voyage
    // (when depends on the rounds' pace), another of its ship tasks may
    // take the ship and unload the item at a Kontor of its own: it stays
    // the player's all the same.
    const int32 mainStock = CityOf(kPlayer)->GetStock(kLetter);
    ASSERT_TRUE(TickUntil([&] { return Cargo(ship) == 0; }, kVoyageTicks)) << "the ship never unloaded";
    EXPECT_EQ(KeptByPlayer(), homeStock + taken);
    // The task's end unloads the item at home in the same step.
    if (BuyingShip() == 0) {
        EXPECT_EQ(CityOf(kPlayer)->GetStock(kLetter), mainStock + taken) << "not in the main warehouse";
    }
    EXPECT_TRUE(TickUntil([&] { return BuyingShip() == 0; }, kVoyageTicks));
    End();
}

TEST_F(ComputerPlayerItemPurchasePathTest, AfterItsIntervalItBuysTheHarboursTitleForHonour)
{
    constexpr int32 kKnight = 106001; // the title the harbour lists, 10 honour
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_NE(Computer(), nullptr);
    const int32 interval = Computer()->GetProfile()->GetHonourUsage()->GetBuyAchievementIntervall();
    ASSERT_GT(interval, 0);
    ASSERT_TRUE(TickUntil([&] { return Honour().m_NextCheckAchievementTime != 0; }, 40));
    const int32 scheduled = Honour().m_NextCheckAchievementTime;
    EXPECT_EQ(World()->GetGuidCount(kPlayer, kKnight), 0) << "the first check only schedules";
    CPlayer* player = m_Control->m_GameEngine->GetPlayer(kPlayer);
    int64 before = 0;
    ASSERT_TRUE(TickUntil(
        [&] {
            if (World()->GetGuidCount(kPlayer, kKnight) > 0)
                return true;
            before = player->GetResource(1);
            return false;
        },
        interval / 100 + 200));
    EXPECT_GE(Now(), scheduled);
    EXPECT_EQ(before - player->GetResource(1), 10) << "paid in honour";
    EXPECT_GT(Honour().m_NextCheckAchievementTime, scheduled);
    End();
}

TEST_F(ComputerPlayerItemPurchasePathTest, AGameSavedOnTheVoyageGoesOnAlike)
{
    int32 interval = 0;
    StartUntilScheduled(interval);
    ASSERT_TRUE(TickUntil([&] { return CityOf(kParty) && CityOf(kParty)->GetStock(kLetter) > 0; }, 40));
    ASSERT_TRUE(TickUntil([&] { return BuyingShip() != 0; }, interval / 100 + 200));
    const int32 ship = BuyingShip();
    for (int32 tick = 0; tick < 50; ++tick)
        ASSERT_TRUE(Tick());
    std::filesystem::create_directories("savegames");
    ASSERT_TRUE(WriteSavegame("savegames/itempurchase.sww", true));
    std::vector<std::string> ranTexts;
    const std::vector<STickRecord> ran = RecordTicks(40, &ranTexts);
    End();
    ASSERT_TRUE(Start(u"savegames/itempurchase.sww"));
    ASSERT_NE(Computer(), nullptr);
    EXPECT_EQ(BuyingShip(), ship) << "the task is saved with the fleet";
    std::vector<std::string> loadedTexts;
    const std::vector<STickRecord> again = RecordTicks(40, &loadedTexts);
    ExpectSameTicksAfterLoad(ran, ranTexts, again, loadedTexts);
    End();
}

} // namespace
