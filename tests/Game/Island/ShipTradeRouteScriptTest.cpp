// End to end on the bundled map: the test harness plays the ship's route
// script between player 0's Kontor on island 1 and player 1's on island 2,
// with the real walking property, path planner, storages and route, the
// route built and the ship assigned through the players' commands.

#include "tests/Game/Island/PostedMessagesSupport.h"
#include "tests/Game/Island/TradeRouteScriptHarness.h"
#include "tests/Game/Island/WalkingTestSupport.h"

#include "Components2/GOP/HarbourRecord.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Game/IngameMessageFrame.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/EnumNames.h"

#include <filesystem>

using namespace WalkingTest;

namespace
{

const int32 kWood = ProductFromName("Wood", -1);
constexpr int32 kAddStop = 0x70000021;
constexpr int32 kWareSlot = 0x70000028;
// The bound of the ticks of a leg between the islands, turning out of the
// dock and into the next one included.
constexpr int32 kLegTicks = 12000;

class PropertyShipRouteScriptTest : public CWalkingWorld
{
protected:
    // A world command of the player.
    void Send(int32 id, std::vector<int32> args)
    {
        args.insert(args.begin(), {id, static_cast<int32>(args.size())});
        m_World->HandleMessage(args.data(), 0);
    }
    CPropertyShip* ShipOf(int32 hid)
    {
        CHandle* ship = GetHandleByHID(hid, m_World);
        return ship ? static_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    }
    CPropertyTransport* CargoOf(int32 hid)
    {
        CHandle* ship = GetHandleByHID(hid, m_World);
        return ship ? static_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    }
    static int32 Tons(CHandle* kontor, int32 ware) { return kontor->GetCity()->GetStock(ware) / 1000; }

    // Players 0 and 1 trade; player 0's Kontor holds 30 t of wood, player
    // 1's city buys wood up to 30 t; player 0's route loads 10 t at its own
    // Kontor and sells them at player 1's; a ship of player 0 on the sea
    // sails it, starting on open water or, with beside set, at the free
    // water nearest to the own Kontor's dock. The ship's HID.
    int32 StartRoute(bool beside = false)
    {
        m_Engine->GetPlayer(0)->SetTreatyStatus(1, TREATY_TRADEPACT);
        m_Engine->GetPlayer(1)->SetTreatyStatus(0, TREATY_TRADEPACT);
        m_Engine->GetPlayer(0)->SetResource(0, 100000);
        m_Engine->GetPlayer(1)->SetResource(0, 100000);
        m_Own = Kontor(0, 1);
        m_Foreign = Kontor(1, 2);
        EXPECT_TRUE(m_Own && m_Foreign);
        if (!m_Own || !m_Foreign)
            return 0;
        MakeRoom(*m_Own);
        MakeRoom(*m_Foreign);
        m_Own->GetCity()->ChangeStock(kWood, 30000 - m_Own->GetCity()->GetStock(kWood));
        m_Foreign->GetCity()->ChangeStock(kWood, -m_Foreign->GetCity()->GetStock(kWood));
        m_Foreign->GetCity()->SetTradeSlot(0, {kWood, 1, 30, 0});
        // Route -1 creates the route: waypoint 1 at the own Kontor, 2 after it.
        Send(kAddStop, {0, -1, -1, -1, m_Own->m_ID});
        m_Route = m_Engine->GetPlayer(0)->m_tradeRouteManager.m_TradeRoutes.back().m_id;
        Send(kAddStop, {0, m_Route, -1, 1, m_Foreign->m_ID});
        Send(kWareSlot, {0, m_Route, 1, 0, kWood, 10, -1});
        Send(kWareSlot, {0, m_Route, 2, 0, kWood, 10, 1});
        CHandle* ship = Make(kShip, beside ? BesideDock(*m_Own) : Sea(0));
        EXPECT_NE(ship, nullptr);
        if (!ship)
            return 0;
        Command(ship, {OBJECTCMD_TRADE_ROUTE, ship->m_ID, m_Route});
        Command(ship, {OBJECTCMD_TRADE_ROUTE_ACTIVE, ship->m_ID, 1});
        return ship->m_ID;
    }
    // The centre of the ship cell nearest to the Kontor's dock whose disc of
    // a tile is free: a ship there lies beside the harbour.
    CFixedVector2 BesideDock(CHandle& kontor)
    {
        auto* blocking = static_cast<CPropertyBlocking*>(kontor.GetProperty(PROPERTYTYPE_BLOCKING));
        EXPECT_TRUE(blocking && blocking->GetHarbour());
        if (!blocking || !blocking->GetHarbour())
            return Sea(0);
        const CFixedVector2 dock = blocking->GetHarbour()->GetDocks().front().m_ptPosition;
        CFixedVector2 best = Sea(0);
        for (int32 y = 0; y < 2 * m_World->GetHeight(); ++y)
            for (int32 x = 0; x < 2 * m_World->GetWidth(); ++x) {
                const CFixedVector2 p(x * 2048 + 1024, y * 2048 + 1024);
                if (CFixedVector2::Distance(p, dock) < CFixedVector2::Distance(best, dock) &&
                    Planner().IsDiscFree(p, kTile, kShipLayer))
                    best = p;
            }
        return best;
    }
    // The HIDs that every list of ships holds: the players' fleets, every
    // player's routes, and the ships registered at or docked in a Kontor's harbour.
    std::vector<int32> ListedShips()
    {
        std::vector<int32> hids;
        for (int32 player = 0; player < CPlayer::kPlayerCount; ++player)
            if (const CPlayer* p = m_Engine->GetPlayer(player)) {
                hids.insert(hids.end(), p->m_Ships.begin(), p->m_Ships.end());
                for (const CTradeRoute& route : p->m_tradeRouteManager.m_TradeRoutes)
                    hids.insert(hids.end(), route.m_Ships.begin(), route.m_Ships.end());
            }
        for (CHandle* kontor : {m_Own, m_Foreign}) {
            auto* blocking = static_cast<CPropertyBlocking*>(kontor->GetProperty(PROPERTYTYPE_BLOCKING));
            if (CHarbourRecord* harbour = blocking ? blocking->GetHarbour() : nullptr) {
                hids.insert(hids.end(), harbour->GetRegisteredShips().begin(), harbour->GetRegisteredShips().end());
                hids.push_back(harbour->GetReservedShip());
            }
        }
        return hids;
    }

    // The first stop, then on the way to the second: out of the dock and
    // between the islands. The second stop's waypoint, or -1.
    int32 OnTheWayToTheSecondStop(CTradeRouteScriptHarness& script)
    {
        if (!script.SailToNextStop(kLegTicks).m_Docked)
            return -1;
        return HalfWayToTheNextStop(script);
    }
    // Sets sail from a stop and ticks until half way to the second stop.
    int32 HalfWayToTheNextStop(CTradeRouteScriptHarness& script)
    {
        const int32 waypoint = script.Depart();
        // Half way: half as far from the second Kontor as at the first.
        CHandle* ship = GetHandleByHID(script.GetShip(), m_World);
        auto away = [&] {
            return CFixedVector2::Distance(CFixedVector2(ship->m_Position.m_x, ship->m_Position.m_z),
                                           CFixedVector2(m_Foreign->m_Position.m_x, m_Foreign->m_Position.m_z));
        };
        const auto atFirst = away();
        for (int32 tick = 0; tick < kLegTicks && away() > atFirst / 2; ++tick)
            Tick();
        EXPECT_LE(away(), atFirst / 2) << "half way within the bound";
        EXPECT_TRUE(Walking(ship)->IsMoving());
        EXPECT_EQ(Walking(ship)->m_DockStatus, CPropertyWalking::DOCK_FAR);
        return waypoint;
    }

    // What a stretch of the voyage went through: the ship's position every
    // tick and, per stop, the visit and the cargo, stocks and rating after it.
    struct SVoyage {
        std::vector<CFixedVector3> m_Positions;
        std::vector<CTradeRouteScriptHarness::SVisit> m_Visits;
        std::vector<std::vector<int64>> m_After;
    };
    void Record(SVoyage& voyage, int32 hid, const CTradeRouteScriptHarness::SVisit& visit)
    {
        voyage.m_Visits.push_back(visit);
        const CPropertyShip* ship = ShipOf(hid);
        voyage.m_After.push_back({CargoOf(hid)->GetAmountOf(kWood, 0), Tons(Kontor(0, 1), kWood),
                                  Tons(Kontor(1, 2), kWood), m_Engine->GetPlayer(0)->GetResource(0),
                                  ship->m_tradeRouteEfficiency, ship->m_currentWaypointOnTradeRoute});
    }

    CHandle* m_Own = nullptr;
    CHandle* m_Foreign = nullptr;
    int32 m_Route = -1;
};

} // namespace

TEST_F(PropertyShipRouteScriptTest, TheShipSailsTheTwoStopRouteDocksAtBothKontorsTradesAndRatesIt)
{
    const int32 hid = StartRoute();
    ASSERT_NE(hid, 0);
    // Both harbours lie on the water.
    for (CHandle* kontor : {m_Own, m_Foreign}) {
        auto* blocking = static_cast<CPropertyBlocking*>(kontor->GetProperty(PROPERTYTYPE_BLOCKING));
        ASSERT_TRUE(blocking && blocking->GetHarbour());
        EXPECT_TRUE(blocking->HasEnabledDock()) << kontor->m_ID;
    }
    const int64 moneyBefore = m_Engine->GetPlayer(0)->GetResource(0);
    CTradeRouteScriptHarness script(*m_Engine, hid);
    const CTradeRouteScriptHarness::SVisit atOwn = script.SailToNextStop(kLegTicks);
    EXPECT_EQ(atOwn, (CTradeRouteScriptHarness::SVisit {1, true, 1}));
    EXPECT_EQ(CargoOf(hid)->GetAmountOf(kWood, 0), 10);
    EXPECT_EQ(Tons(m_Own, kWood), 20);
    // Loading at an own Kontor costs nothing.
    EXPECT_EQ(m_Engine->GetPlayer(0)->GetResource(0), moneyBefore);

    const CTradeRouteScriptHarness::SVisit atForeign = script.SailToNextStop(kLegTicks);
    EXPECT_EQ(atForeign, (CTradeRouteScriptHarness::SVisit {2, true, 1}));
    EXPECT_EQ(CargoOf(hid)->GetAmountOf(kWood, 0), 0);
    EXPECT_EQ(Tons(m_Foreign, kWood), 10);
    EXPECT_GT(m_Engine->GetPlayer(0)->GetResource(0), moneyBefore);
    // Docked at the harbour: within a tile of its dock.
    CHandle* ship = GetHandleByHID(hid, m_World);
    auto* blocking = static_cast<CPropertyBlocking*>(m_Foreign->GetProperty(PROPERTYTYPE_BLOCKING));
    const CFixedVector2 dock = blocking->GetHarbour()->GetDocks().front().m_ptPosition;
    EXPECT_LE(CFixedVector2::Distance(dock, CFixedVector2(ship->m_Position.m_x, ship->m_Position.m_z)), kTile);

    // Every planned ton moved: 20 of 20 in slot 0.
    CPropertyShip* property = ShipOf(hid);
    EXPECT_EQ(property->m_tradeRouteEfficiency, 100);
    EXPECT_EQ(property->m_zeroEfficiencyTours, 0);
    const CPropertyShip::TradedAmounts ten {10, 0, 0, 0, 0, 0};
    EXPECT_EQ(property->m_tradedWaresInSlot,
              (std::map<int32, CPropertyShip::TradedAmounts> {{m_Own->m_ID, ten}, {m_Foreign->m_ID, ten}}));
    // The tour starts again at the first stop.
    EXPECT_EQ(property->m_currentWaypointOnTradeRoute, 1);
    EXPECT_EQ(script.SailToNextStop(kLegTicks), (CTradeRouteScriptHarness::SVisit {1, true, 1}));
    EXPECT_EQ(CargoOf(hid)->GetAmountOf(kWood, 0), 10);
    EXPECT_EQ(Tons(m_Own, kWood), 10);
}

TEST_F(PropertyShipRouteScriptTest, AfterAnOwnerChangeOnTheWayNoListRouteOrClaimNamesTheOldHid)
{
    const int32 hid = StartRoute();
    ASSERT_NE(hid, 0);
    CTradeRouteScriptHarness script(*m_Engine, hid);
    // Half way to player 1's Kontor the ship changes hands.
    const int32 waypoint = OnTheWayToTheSecondStop(script);
    ASSERT_EQ(waypoint, 2);
    CHandle* ship = GetHandleByHID(hid, m_World);
    ship->ChangeOwner(1, -1);
    const int32 newHID = ship->m_ID;
    ASSERT_NE(newHID, hid);
    script.SetShip(newHID);
    auto check = [&](const char* when) {
        const std::vector<int32> listed = ListedShips();
        EXPECT_EQ(std::count(listed.begin(), listed.end(), hid), 0) << when;
        EXPECT_EQ(GetHandleByHID(hid, m_World), nullptr) << when;
        // The claim went with the ship; the map's two ships keep theirs.
        EXPECT_EQ(m_World->GetShipClaimUsed(0), 2 * 4096) << when;
        EXPECT_EQ(m_World->GetShipClaimUsed(1), 4096) << when;
        const std::vector<int32>& fleet = m_Engine->GetPlayer(1)->m_Ships;
        EXPECT_EQ(std::count(fleet.begin(), fleet.end(), newHID), 1) << when;
    };
    check("at the change");
    // The route is player 0's: the new owner's ship trades nothing on it.
    const CTradeRouteScriptHarness::SVisit visit = script.ArriveAndTrade(waypoint, kLegTicks);
    EXPECT_EQ(visit.m_Traded, 1);
    EXPECT_EQ(CargoOf(newHID)->GetAmountOf(kWood, 0), 10);
    EXPECT_EQ(Tons(m_Foreign, kWood), 0);
    check("after the stop");
    const CTradeRoute* route = m_Engine->GetPlayer(0)->m_tradeRouteManager.FindRoute(m_Route);
    ASSERT_NE(route, nullptr);
    EXPECT_TRUE(route->m_Ships.empty());
}

TEST_F(PropertyShipRouteScriptTest, ASavegameTakenOnTheWayContinuesThroughTheSamePositionsAndTrades)
{
    // Run one: the first stop, half the way toward the second, the save,
    // then on through the second stop and the first again.
    const int32 hid = StartRoute();
    ASSERT_NE(hid, 0);
    CTradeRouteScriptHarness script(*m_Engine, hid);
    const int32 waypoint = OnTheWayToTheSecondStop(script);
    ASSERT_EQ(waypoint, 2);
    const std::string path = (std::filesystem::current_path() / "route_on_the_way.www").string();
    ASSERT_TRUE(m_World->SaveWorldFile(CZQStringW(path.c_str()).GetString(), true, true, false, 6, false));
    const CFixedVector3 savedAt = GetHandleByHID(hid, m_World)->m_Position;
    auto runOn = [&](CTradeRouteScriptHarness& harness) {
        SVoyage voyage;
        auto trace = [&] { voyage.m_Positions.push_back(GetHandleByHID(hid, m_World)->m_Position); };
        Record(voyage, hid, harness.ArriveAndTrade(waypoint, kLegTicks, trace));
        Record(voyage, hid, harness.SailToNextStop(kLegTicks, trace));
        return voyage;
    };
    const SVoyage ran = runOn(script);
    ASSERT_EQ(ran.m_Visits.size(), 2u);
    EXPECT_EQ(ran.m_Visits[0], (CTradeRouteScriptHarness::SVisit {2, true, 1}));
    EXPECT_EQ(ran.m_Visits[1], (CTradeRouteScriptHarness::SVisit {1, true, 1}));

    // Run two: the savegame, through the program's loading path, continues the same way.
    StartMap({}, CZQStringW(path.c_str()).GetString());
    std::filesystem::remove(path);
    CHandle* loaded = GetHandleByHID(hid, m_World);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(CFixedVector3::Equals(loaded->m_Position, savedAt));
    ASSERT_NE(ShipOf(hid), nullptr);
    EXPECT_EQ(ShipOf(hid)->m_currentWaypointOnTradeRoute, waypoint);
    EXPECT_EQ(CargoOf(hid)->GetAmountOf(kWood, 0), 10);
    CTradeRouteScriptHarness again(*m_Engine, hid);
    const SVoyage loadedRun = runOn(again);
    EXPECT_EQ(loadedRun.m_Visits, ran.m_Visits);
    EXPECT_EQ(loadedRun.m_After, ran.m_After);
    ASSERT_EQ(loadedRun.m_Positions.size(), ran.m_Positions.size());
    for (size_t i = 0; i < ran.m_Positions.size(); ++i)
        ASSERT_TRUE(CFixedVector3::Equals(loadedRun.m_Positions[i], ran.m_Positions[i])) << "tick " << i;
}

// The route's trades float over the world for the local player: the sale at
// the foreign Kontor shows its money at the ship, and the partner's side (the
// wood it took in) is not the ship owner's line; at the own Kontor the free
// loading shows nothing.
TEST_F(PropertyShipRouteScriptTest, TheLocalShipsRouteTradesShowTheirLinesAtTheShip)
{
    ASSERT_EQ(m_Engine->m_CurPlayerID, 0);
    const int32 hid = StartRoute();
    ASSERT_NE(hid, 0);
    CIngameMessageFrame* frame = m_Engine->GetIngameMessageFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(g_pGUIBalancing, nullptr);
    // What was posted since the last call, as texts with their place.
    auto posted = [&] { return QuorTest::TakePostedMessages(*frame); };
    posted();
    const auto near = [](const CIngameMessage& message, const CHandle* object) {
        return QuorTest::FloatsOver(message, object);
    };
    const std::string woodIcon =
        "[AUTOSIZE_ICONGUID " + std::to_string(g_pGUIBalancing->GetProductIconGUID(kWood)) + "]";
    const std::string goldIcon =
        "[AUTOSIZE_ICONGUID " + std::to_string(g_pGUIBalancing->GetFrequentlyUsedIcons().m_GoldCostIcon) + "]";

    CTradeRouteScriptHarness script(*m_Engine, hid);
    ASSERT_EQ(script.SailToNextStop(kLegTicks), (CTradeRouteScriptHarness::SVisit {1, true, 1}));
    CHandle* ship = GetHandleByHID(hid, m_World);
    // At its own Kontor the local player is the warehouse's owner: the wood
    // it gave is shown only as money, and loading there cost nothing.
    EXPECT_TRUE(posted().empty());

    ASSERT_EQ(script.SailToNextStop(kLegTicks), (CTradeRouteScriptHarness::SVisit {2, true, 1}));
    const auto atForeign = posted();
    ASSERT_EQ(atForeign.size(), 1u);
    EXPECT_NE(atForeign[0].first.find(goldIcon), std::string::npos) << atForeign[0].first;
    EXPECT_EQ(atForeign[0].first.find(woodIcon), std::string::npos) << "the sold wood is the partner's line";
    EXPECT_TRUE(near(atForeign[0].second, ship));
}

// A ship that starts beside the first stop's harbour, as the bundled start
// places one, docks there, loads and then heads for the second stop.
TEST_F(PropertyShipRouteScriptTest, AShipBesideTheFirstStopDocksLoadsAndHeadsForTheSecondStop)
{
    const int32 hid = StartRoute(true);
    ASSERT_NE(hid, 0);
    CHandle* ship = GetHandleByHID(hid, m_World);
    auto* blocking = static_cast<CPropertyBlocking*>(m_Own->GetProperty(PROPERTYTYPE_BLOCKING));
    const CFixedVector2 dock = blocking->GetHarbour()->GetDocks().front().m_ptPosition;
    EXPECT_LE(CFixedVector2::Distance(dock, CFixedVector2(ship->m_Position.m_x, ship->m_Position.m_z)), 4 * kTile);
    CTradeRouteScriptHarness script(*m_Engine, hid);
    EXPECT_EQ(script.SailToNextStop(kLegTicks), (CTradeRouteScriptHarness::SVisit {1, true, 1}));
    EXPECT_EQ(CargoOf(hid)->GetAmountOf(kWood, 0), 10);
    EXPECT_EQ(Tons(m_Own, kWood), 20);
    EXPECT_EQ(ShipOf(hid)->m_currentWaypointOnTradeRoute, 2);
    // Out of the dock and half way to the second Kontor.
    EXPECT_EQ(HalfWayToTheNextStop(script), 2);
    EXPECT_EQ(script.ArriveAndTrade(2, kLegTicks), (CTradeRouteScriptHarness::SVisit {2, true, 1}));
    EXPECT_EQ(Tons(m_Foreign, kWood), 10);
}
