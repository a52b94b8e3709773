// A third party's merchant fleet in the program's game: the bundled
// "MerchantFleet" script of the Caravan guild, run from the guild's
// warehouse on the East island, sends a trade ship to player 0's Kontor on
// the North island through the path planner; the ship trades there by the
// weighted trade slots and sails home. Two identical runs trade alike.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Island/TradeLogEntry.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"

#include "LevelStartTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr int64 kTile = 4096;
constexpr int32 kGuild = 30101; // the "Harbour guild" profile, nation Caravan
constexpr int32 kWarehouse = 101001;
constexpr int32 kTradeShip = 104001;
constexpr int32 kNorth = 1;

// What one run saw: the tick of the trade, the ship's way, and the trade's
// changes of the Kontor and its owner in that tick.
struct SFleetRun {
    int32 m_TradeTick = -1;
    int64 m_ShipWay = 0;
    int64 m_Tools = 0;
    int64 m_Wheat = 0;
    int64 m_Money = 0;
    std::vector<std::vector<int64>> m_Lines;
    int32 m_Partner = -1;
    bool m_ShipHome = false;
    bool operator==(const SFleetRun&) const = default;
};

class MerchantFleetPathTest : public CLevelStartFixture {
protected:
    CGameEngine* Engine() const { return m_Control->m_GameEngine; }
    CWorldManager* World() const { return Engine()->GetWorldManager(); }
    CHandle* ShipOf(int32 player) const
    {
        for (CBaseObject* object : AllObjects(*World()))
            if (object->m_GUID == kTradeShip && object->m_PlayerID == player && !object->IsEngineObject() &&
                static_cast<CHandle*>(object)->GetStatus() != CHandle::STATUS_REMOVAL_PENDING)
                return static_cast<CHandle*>(object);
        return nullptr;
    }

    SFleetRun Run()
    {
        SFleetRun run;
        EXPECT_TRUE(Start(u"data/maps/FirstIsles.www"));
        if (!Engine())
            return run;
        // The guild joins the game as a profile party does; player 0 has met
        // it and trades with it.
        const int32 guild = Engine()->GetOrActivateProfilePlayer(kGuild);
        EXPECT_GE(guild, 2);
        if (guild < 0)
            return run;
        CPlayer* human = Engine()->GetPlayer(0);
        human->m_FoundPlayer[guild] = 1;
        human->SetTreatyStatus(guild, TREATY_TRADETREATY);
        Engine()->GetPlayer(guild)->SetTreatyStatus(0, TREATY_TRADETREATY);
        // The guild's warehouse on the East island's southern shore: its
        // harbour lies on open water.
        const CFixedVector3 at(104 * kTile + kTile / 2, 0, 42 * kTile + kTile / 2);
        CHandle* home = GetHandleByHID(World()->CreateObjectHID("", 0, "", guild, &at, 0, kWarehouse, 0, 0));
        EXPECT_NE(home, nullptr);
        if (!home)
            return run;

        // Player 0's Kontor buys up to 10 t of tools at 48 and sells wheat
        // above 2 t at 10; it holds 20 t of wheat and 1000 coins.
        CWarehouse* city = World()->GetIsland(kNorth)->GetWarehouse(0);
        const int32 tools = ProductFromName("Tools", 0);
        const int32 wheat = ProductFromName("Wheat", 0);
        STradeSlot sell;
        sell.m_productType = wheat;
        sell.m_tradeType = -1;
        sell.m_quantity = 2;
        sell.m_priceThreshold = 10;
        city->SetTradeSlot(0, sell);
        STradeSlot buy;
        buy.m_productType = tools;
        buy.m_tradeType = 1;
        buy.m_quantity = 10;
        buy.m_priceThreshold = 48;
        city->SetTradeSlot(1, buy);
        city->ChangeStock(tools, -city->GetStock(tools));
        city->ChangeStock(wheat, 20000 - city->GetStock(wheat));
        human->SetResource(0, 1000);

        CKIControlEngine* ai = Engine()->GetKIControlEngine();
        const int32 fleet = ai->StartKIModuleFromString(guild, "MerchantFleet()", home->m_ID);
        EXPECT_GT(fleet, 0);
        const size_t logs = city->GetTradeLog().size();
        CFixedVector3 from;
        int32 shipHID = 0;
        // The first route's delay (at most a minute) and a voyage of some
        // 70 tiles at a tile and a half a second lie well within the bound.
        for (int32 tick = 0; tick < 3000 && run.m_TradeTick < 0; ++tick) {
            const int64 toolsBefore = city->GetStock(tools);
            const int64 wheatBefore = city->GetStock(wheat);
            const int64 moneyBefore = human->GetResource(0);
            if (!Tick())
                break;
            if (CHandle* ship = ShipOf(guild); ship && shipHID == 0) {
                shipHID = ship->m_ID;
                from = ship->m_Position;
            }
            if (city->GetTradeLog().size() > logs) {
                run.m_TradeTick = Engine()->GetGameTime();
                run.m_Tools = city->GetStock(tools) - toolsBefore;
                run.m_Wheat = city->GetStock(wheat) - wheatBefore;
                run.m_Money = human->GetResource(0) - moneyBefore;
                const CTradeLogEntry& log = city->GetTradeLog().front();
                run.m_Partner = log.GetTradePartner();
                for (const auto& line : log.GetLines())
                    run.m_Lines.push_back({line.ware, line.amount, line.gold});
                if (CHandle* ship = GetHandleByHID(shipHID)) {
                    run.m_ShipWay = (std::abs(ship->m_Position.m_x - from.m_x) +
                                     std::abs(ship->m_Position.m_z - from.m_z)) /
                                    kTile;
                    // At the Kontor's harbour, four tiles in front of it.
                    const CHandle* kontor = GetHandleByHID(World()->GetIsland(kNorth)->GetWarehouseHID(0));
                    EXPECT_LT(std::abs(ship->m_Position.m_x - kontor->m_Position.m_x) +
                                  std::abs(ship->m_Position.m_z - kontor->m_Position.m_z),
                              10 * kTile);
                }
            }
        }
        // The ship sails home and goes.
        for (int32 tick = 0; tick < 3000 && shipHID != 0 && ShipOf(guild); ++tick)
            if (!Tick())
                break;
        run.m_ShipHome = shipHID != 0 && ShipOf(guild) == nullptr;
        End();
        return run;
    }
};

} // namespace

// The bundled settings for player 0: tools weigh 50 + 12 x 20 / 24 = 60,
// wheat 40 + 2 x 20 / 6 = 46. Pass 0 (a share of 20 %) buys the 10 t of
// tools the slot asks for and sells 9 t of wheat; pass 1 (60 %) the 9 t of
// wheat left above the slot's 2 t; the budgets (800 and 600 coins and more)
// do not bind.
TEST_F(MerchantFleetPathTest, TheGuildsFleetSailsToTheKontorTradesByItsSlotsAndSailsHome)
{
    const SFleetRun run = Run();
    ASSERT_GT(run.m_TradeTick, 0) << "the fleet traded";
    EXPECT_GT(run.m_ShipWay, 40) << "the ship sailed from the East island to the North one";
    EXPECT_EQ(run.m_Tools, 10000);
    EXPECT_EQ(run.m_Wheat, -18000);
    EXPECT_EQ(run.m_Money, -10 * 48 + 18 * 10);
    const int32 tools = ProductFromName("Tools", 0);
    const int32 wheat = ProductFromName("Wheat", 0);
    EXPECT_EQ(run.m_Lines, (std::vector<std::vector<int64>> {{tools, 10, -480}, {wheat, -18, 180}}));
    EXPECT_GE(run.m_Partner, 2) << "the guild's slot";
    EXPECT_TRUE(run.m_ShipHome);

    EndControl();
    StartControl();
    EXPECT_EQ(Run(), run) << "a second run trades alike";
}
