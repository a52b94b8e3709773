// A third party's merchant fleet in the program's game: the bundled map's
// harbour guild (player 8) runs the bundled "MerchantFleet" script from its
// own warehouse on the Guild island, which the map starts as the
// warehouse's module; player 0 knows the guild from the map's start trigger
// and trades with it (the treaties start at a trade treaty). The fleet's
// ship sails to player 0's Kontor on the North island through the path
// planner, trades there by the weighted trade slots and sails home. The
// Kontor's goods are those of the set-up's standard warehouse start. Two
// identical runs trade alike.

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/TradeLogEntry.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "app/MainControl.h"
#include "data/AssetDefinitions.h"

#include "LevelStartTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr int64 kTile = 4096;
constexpr int32 kGuildProfile = 30101; // the "Harbour guild" profile, nation Caravan
constexpr int32 kGuild = 8;            // its player in the map's player list
constexpr int32 kGuildWarehouse = 101004;
constexpr int32 kTradeShip = 104001;
constexpr int32 kNorth = 1;
constexpr int32 kGuildIsland = 4;
constexpr int32 kCaravan = 3;
constexpr int32 kTradeSlotCommand = 0x6000000b;

// What one run saw: the tick of the trade, the ship's way, and the trade's
// changes of the Kontor and its owner in that tick.
struct SFleetRun {
    int32 m_TradeTick = -1;
    int64 m_ShipWay = 0;
    int64 m_Tools = 0;
    int64 m_Wood = 0;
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
        // The set-up's standard warehouse start, chosen before the level starts.
        g_GameCreateParameters = CGameCreateParameters();
        g_GameCreateParameters.SetStartWithWarehouse(1);
        EXPECT_TRUE(Start(u"data/maps/FirstIsles.www"));
        if (!Engine() || !Tick())
            return run;
        // The map's guild: its player, its warehouse and the meeting of the
        // start trigger; nobody set them up here.
        const CPlayer* guild = Engine()->GetPlayer(kGuild);
        EXPECT_EQ(Engine()->FindPlayerByProfile(kGuildProfile), kGuild);
        EXPECT_TRUE(guild->m_IsPlayerActive);
        EXPECT_EQ(guild->m_Type, PLAYERTYPE_NEUTRAL);
        EXPECT_EQ(guild->m_NationID, kCaravan);
        CPlayer* human = Engine()->GetPlayer(0);
        EXPECT_EQ(human->GetTreatyStatus(kGuild), TREATY_TRADETREATY);
        const CHandle* home = GetHandleByHID(World()->GetIsland(kGuildIsland)->GetWarehouseHID(kGuild));
        EXPECT_NE(home, nullptr);
        if (!home)
            return run;
        EXPECT_EQ(home->m_GUID, kGuildWarehouse);

        // Player 0 sets its Kontor's trade slots through the router, as its
        // menu does: it sells wood above 5 t at its highest price, 22, and
        // buys tools up to 30 t at 48. It holds the warehouse start's 30 t of
        // wood and 20 t of tools and its start money; nobody on the map makes
        // or uses either good. Only the admiral's delivery quest, running
        // since the start's script made player 0 meet her, takes 5 t of wood
        // from the Kontor and pays 8 t of tools before the fleet comes.
        CWarehouse* city = World()->GetIsland(kNorth)->GetWarehouse(0);
        const int32 tools = ProductFromName("Tools", 0);
        const int32 wood = ProductFromName("Wood", 0);
        m_Control->PostGameCommand(std::vector<int32> {kTradeSlotCommand, 7, kNorth, 0, wood, -1, 5, 22, 0});
        m_Control->PostGameCommand(std::vector<int32> {kTradeSlotCommand, 7, kNorth, 1, tools, 1, 30, 48, 0});
        if (!Tick())
            return run;
        EXPECT_EQ(city->GetTradeSlot(0), (STradeSlot {wood, -1, 5, 22}));
        EXPECT_EQ(city->GetTradeSlot(1), (STradeSlot {tools, 1, 30, 48}));
        EXPECT_EQ(city->GetStock(tools), 20000) << "the warehouse start's tools";
        EXPECT_EQ(city->GetStock(wood), 30000) << "the warehouse start's wood";
        // Player 0 steps its trade treaty with player 1 down by its world
        // command through the router, so that player 1's trade ship keeps away:
        // without a trade treaty towards player 0 its active trade takes
        // the Kontor for no partner.
        EXPECT_EQ(Engine()->GetPlayer(1)->GetTreatyStatus(0), TREATY_TRADETREATY);
        m_Control->PostGameCommand(
            std::vector<int32> {CWorldManager::kCmdStepTreatyDown, 4, 0, 1, TREATY_TRADETREATY, 0});
        if (!Tick())
            return run;
        EXPECT_EQ(Engine()->GetPlayer(1)->GetTreatyStatus(0), TREATY_PEACETREATY);

        const size_t logs = city->GetTradeLog().size();
        CFixedVector3 from;
        int32 shipHID = 0;
        // The first route's delay (a minute) and a voyage of some 50 tiles
        // at a tile and a half a second lie well within the bound.
        for (int32 tick = 0; tick < 3000 && run.m_TradeTick < 0; ++tick) {
            const int64 toolsBefore = city->GetStock(tools);
            const int64 woodBefore = city->GetStock(wood);
            const int64 moneyBefore = human->GetResource(0);
            if (!Tick())
                break;
            if (CHandle* ship = ShipOf(kGuild); ship && shipHID == 0) {
                shipHID = ship->m_ID;
                from = ship->m_Position;
            }
            if (city->GetTradeLog().size() > logs) {
                EXPECT_EQ(human->m_FoundPlayer[kGuild], 1) << "the start trigger's meeting";
                run.m_TradeTick = Engine()->GetGameTime();
                run.m_Tools = city->GetStock(tools) - toolsBefore;
                run.m_Wood = city->GetStock(wood) - woodBefore;
                EXPECT_EQ(toolsBefore, 28000) << "the stocks waited for the fleet, but for the admiral's quest";
                EXPECT_EQ(woodBefore, 25000) << "the stocks waited for the fleet, but for the admiral's quest";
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
        for (int32 tick = 0; tick < 3000 && shipHID != 0 && ShipOf(kGuild); ++tick)
            if (!Tick())
                break;
        run.m_ShipHome = shipHID != 0 && ShipOf(kGuild) == nullptr;
        End();
        return run;
    }
};

} // namespace

// The bundled settings for player 0 (the first fleet level): tools weigh
// 50 + 12 x 20 / 24 = 60 (scaled price 36, range up to 60), wood at its
// highest price 30 + 10 = 40. The admiral's quest has left 28 t of tools and
// 25 t of wood. Pass 0 (a share of 20 %) buys the 2 t of tools the slot lacks
// (less than its share of 12) and sells 8 t of wood (its share); pass 1 (60 %,
// a share of 24) the 12 t of wood left above the slot's 5 t, less than the
// share and the slot capacity of 20; the budgets (800 and 600 coins and more)
// do not bind.
TEST_F(MerchantFleetPathTest, TheMapsGuildFleetSailsToTheKontorTradesByItsSlotsAndSailsHome)
{
    const SFleetRun run = Run();
    ASSERT_GT(run.m_TradeTick, 0) << "the fleet traded";
    EXPECT_GT(run.m_ShipWay, 30) << "the ship sailed from the Guild island to the North one";
    EXPECT_EQ(run.m_Tools, 2000);
    EXPECT_EQ(run.m_Wood, -20000);
    EXPECT_EQ(run.m_Money, -2 * 48 + 20 * 22);
    const int32 tools = ProductFromName("Tools", 0);
    const int32 wood = ProductFromName("Wood", 0);
    EXPECT_EQ(run.m_Lines, (std::vector<std::vector<int64>> {{tools, 2, -96}, {wood, -20, 440}}));
    EXPECT_EQ(run.m_Partner, kGuild);
    EXPECT_TRUE(run.m_ShipHome);

    EndControl();
    StartControl();
    EXPECT_EQ(Run(), run) << "a second run trades alike";
}
