// The world manager's trade-route commands with their argument lists, and
// the strategy map's notifications, which only the local player's routes
// give while the window is shown.

#include "TradeRouteSupport.h"

#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr int32 kAddStop = 0x70000021;
constexpr int32 kAddPosition = 0x70000022;
constexpr int32 kCreate = 0x70000023;
constexpr int32 kDelete = 0x70000024;
constexpr int32 kDeleteWaypoint = 0x70000026;
constexpr int32 kRename = 0x70000027;
constexpr int32 kWareSlot = 0x70000028;

class RouteCommandTest : public CTradeRouteGameTest
{
protected:
    void Send(int32 id, const std::vector<int32>& args)
    {
        std::vector<int32> record {id, static_cast<int32>(args.size())};
        record.insert(record.end(), args.begin(), args.end());
        World()->HandleMessage(record.data(), 0);
    }
    const CTradeRoute* Route(int32 player, int32 id) { return Routes(player).FindRoute(id); }
    std::vector<int32> Ids(int32 player, int32 id)
    {
        std::vector<int32> ids;
        if (const CTradeRoute* route = Route(player, id))
            route->GetWaypointIDs(ids);
        return ids;
    }
};

} // namespace

TEST_F(RouteCommandTest, CreateStopsAtTheRouteLimit)
{
    const int32 limit = g_pBalancing->GetMaxPlayerTraderouteCount();
    ASSERT_GT(limit, 0);
    for (int32 i = 0; i < limit + 2; ++i)
        Send(kCreate, {1});
    EXPECT_EQ(Routes(1).GetRouteCount(), limit);
    EXPECT_EQ(Routes(1).m_idCounter, limit);
    Send(kCreate, {30});
    Send(kCreate, {-1});
    Send(kCreate, {});
    EXPECT_EQ(Routes(0).GetRouteCount(), 0);
}

TEST_F(RouteCommandTest, StopsAndPositionsAreAddedMovedAndRemoved)
{
    const int32 w0 = Warehouse(1, 0);
    const int32 w1 = Warehouse(2, 1);
    // Route -1 creates a route first; a0 player, a1 route, a2 waypoint, a3 after, a4 HID.
    Send(kAddStop, {0, -1, -1, -1, w0});
    ASSERT_NE(Route(0, 1), nullptr);
    EXPECT_EQ(Ids(0, 1), (std::vector<int32> {1}));
    EXPECT_EQ(Route(0, 1)->m_Waypoints[0].m_kontorID.HID, w0);
    // Free positions sign-extended: (a4, a5) as x and z.
    Send(kAddPosition, {0, 1, -1, 1, -40960, 81920});
    Send(kAddPosition, {0, 1, -1, 2, 12288, -4096});
    const CTradeRouteWaypoint& position = Route(0, 1)->m_Waypoints[1];
    EXPECT_EQ(position.m_waypointType, CTradeRouteWaypoint::TYPE_POSITION);
    EXPECT_TRUE(CFixedVector3::Equals(position.m_waypointLocation, CFixedVector3(-40960, 0, 81920)));
    EXPECT_EQ(position.m_kontorID, CKontorIdentifier());
    EXPECT_EQ(Ids(0, 1), (std::vector<int32> {1, 2, 3}));
    // A stop added after them with the clearing flag removes the free positions around it.
    Send(kAddStop, {0, 1, -1, 3, w1});
    EXPECT_EQ(Ids(0, 1), (std::vector<int32> {1, 4}));
    EXPECT_EQ(Route(0, 1)->m_Waypoints[1].m_kontorID.HID, w1);
    // Moving an existing waypoint to a free position keeps its place.
    Send(kAddPosition, {0, 1, 4, -1, 4096, 4096});
    EXPECT_EQ(Ids(0, 1), (std::vector<int32> {1, 4}));
    EXPECT_EQ(Route(0, 1)->m_Waypoints[1].m_waypointType, CTradeRouteWaypoint::TYPE_POSITION);
    Send(kAddStop, {0, 1, 4, -1, w1});
    EXPECT_EQ(Route(0, 1)->m_Waypoints[1].m_waypointType, CTradeRouteWaypoint::TYPE_STOP);
    // Deleting a stop takes its free positions first: a0 player, a1 route, a2 waypoint.
    Send(kAddPosition, {0, 1, -1, 4, 8192, 8192});
    EXPECT_EQ(Ids(0, 1), (std::vector<int32> {1, 4, 5}));
    Send(kDeleteWaypoint, {0, 1, 4});
    EXPECT_EQ(Ids(0, 1), (std::vector<int32> {1}));
    // Unknown routes, waypoints and players change nothing.
    Send(kDeleteWaypoint, {0, 1, 99});
    Send(kDeleteWaypoint, {0, 5, 1});
    Send(kAddStop, {0, 5, -1, -1, w0});
    Send(kAddStop, {40, -1, -1, -1, w0});
    EXPECT_EQ(Ids(0, 1), (std::vector<int32> {1}));
    EXPECT_EQ(Routes(0).GetRouteCount(), 1);
}

TEST_F(RouteCommandTest, RenameTakesTheCharactersBeforeTheTerminatingZero)
{
    Send(kCreate, {0});
    Send(kRename, {0, 1, 'A', 'b', 0});
    EXPECT_EQ(Route(0, 1)->m_Name, CZQStringW(u"Ab"));
    Send(kRename, {0, 1, 0});
    EXPECT_TRUE(Route(0, 1)->m_Name.IsEmpty());
    Send(kRename, {0, 1, 0x00FC, 0x10041, 0});
    EXPECT_EQ(Route(0, 1)->m_Name, CZQStringW(u"\u00fcA")) << "one 16-bit unit each";
    Send(kRename, {0, 1});
    EXPECT_EQ(Route(0, 1)->m_Name, CZQStringW(u"\u00fcA")) << "too short";
}

TEST_F(RouteCommandTest, WareSlotsAreSetTakenFreeAndRemovedUpToSix)
{
    Send(kAddStop, {0, -1, -1, -1, Warehouse(2, 1)});
    const CTradeRouteWaypoint* stop = &Route(0, 1)->m_Waypoints[0];
    // a0 player, a1 route, a2 waypoint, a3 slot, a4 ware, a5 amount, a6 direction.
    Send(kWareSlot, {0, 1, 1, 2, 5, -30, -1});
    EXPECT_EQ(stop->m_ware[2], (STradeSlot {5, -1, 30, 0}));
    for (int32 ware = 10; ware < 16; ++ware)
        Send(kWareSlot, {0, 1, 1, -1, ware, 20, 1});
    EXPECT_EQ(stop->m_ware[0].m_productType, 10);
    EXPECT_EQ(stop->m_ware[1].m_productType, 11);
    EXPECT_EQ(stop->m_ware[2].m_productType, 5) << "a set slot is not free";
    EXPECT_EQ(stop->m_ware[5].m_productType, 14);
    // The seventh setting has no place; 15 was refused.
    for (const STradeSlot& slot : stop->m_ware)
        EXPECT_NE(slot.m_productType, 15);
    // Ware -1 removes the slot; the later ones move down.
    Send(kWareSlot, {0, 1, 1, 0, -1, 0, 0});
    EXPECT_EQ(stop->m_ware[0].m_productType, 11);
    EXPECT_EQ(stop->m_ware[5], STradeSlot {});
    // The threshold stays; slots above 5 and unknown waypoints change nothing.
    Routes(0).FindWaypoint(1, 1)->m_ware[0].m_priceThreshold = 44;
    Send(kWareSlot, {0, 1, 1, 0, 8, 7, 1});
    EXPECT_EQ(stop->m_ware[0], (STradeSlot {8, 1, 7, 44}));
    Send(kWareSlot, {0, 1, 1, 6, 9, 7, 1});
    Send(kWareSlot, {0, 1, 2, 0, 9, 7, 1});
    Send(kWareSlot, {0, 1, 1, 0, 9, 7});
    EXPECT_EQ(stop->m_ware[0].m_productType, 8);
}

TEST_F(RouteCommandTest, DeletingARouteTakesItsLivingShipsOffFirst)
{
    CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 12, 12);
    ASSERT_NE(ShipOf(ship), nullptr);
    Send(kCreate, {0});
    Send(kCreate, {0});
    ASSERT_TRUE(ship->AssignTradeRoute(1));
    Routes(0).FindRoute(1)->m_Ships.push_back(999999);
    Send(kDelete, {0, 1});
    EXPECT_EQ(Route(0, 1), nullptr);
    EXPECT_EQ(ShipOf(ship)->m_tradeRouteID, -1);
    EXPECT_EQ(Routes(0).m_idCounter, 2);
    Send(kCreate, {0});
    EXPECT_NE(Route(0, 3), nullptr) << "ids are not reused";
    Send(kDelete, {0, 1});
    Send(kDelete, {0});
    EXPECT_EQ(Routes(0).GetRouteCount(), 2);
}

// The map is told whether it is shown or not: it decides on the GUI side.
TEST_F(RouteCommandTest, OnlyTheLocalPlayersRoutesNotifyTheMap)
{
    const int32 w0 = Warehouse(1, 0);
    m_Engine->m_CurPlayerID = 0;
    Send(kCreate, {0});
    EXPECT_EQ(m_Map->m_Notes, (std::vector<std::string> {"created 1"})) << "window hidden";
    m_Map->m_Notes.clear();
    m_MainControl.m_ShownWindow = "STRATEGYMAP";
    Send(kCreate, {1});
    Send(kAddStop, {1, 1, -1, -1, w0});
    EXPECT_TRUE(m_Map->m_Notes.empty()) << "another player";
    Send(kAddStop, {0, -1, -1, -1, w0});
    Send(kAddPosition, {0, 2, -1, -1, 4096, 4096});
    Send(kWareSlot, {0, 2, 1, -1, 5, 10, 1});
    Send(kRename, {0, 2, 'X', 0});
    Send(kDeleteWaypoint, {0, 2, 2});
    Send(kDeleteWaypoint, {0, 2, 1});
    Send(kDelete, {0, 1});
    EXPECT_EQ(m_Map->m_Notes, (std::vector<std::string> {"created 2", "stop 1 2", "stop 2 2", "slot 0 1 2", "entry 1",
                                                          "removed 2 -1", "removed 2 0", "deleted 0 1"}));
}
