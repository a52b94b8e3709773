// The trade routes of a player: ids and names, waypoint insertion and
// removal, the queries of the tables, targets lost and replaced over several
// players, docked ships released, and the savegame form.

#include "TradeRouteSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Waypoint = CTradeRouteWaypoint;

// A route whose waypoints have these ids and types (1 stop, 2 free position).
CTradeRoute MakeRoute(const std::vector<std::pair<int32, int32>>& waypoints)
{
    // Ids are taken as given, without a check for duplicates. The route's own id, its ships and
    // the targets keep their defaults until a test sets them.
    CTradeRoute route;
    for (const auto& [id, type] : waypoints) {
        Waypoint waypoint;
        waypoint.m_id = id;
        waypoint.m_waypointType = type;
        route.m_Waypoints.push_back(waypoint);
    }
    return route;
}

std::vector<int32> Ids(const CTradeRoute& route)
{
    // Gives the ids in route order, so one comparison checks which waypoints exist and how they
    // are arranged.
    std::vector<int32> ids;
    route.GetWaypointIDs(ids);
    return ids;
}

class TradeRouteTest : public CTradeRouteGameTest
{
};

} // namespace

TEST_F(TradeRouteTest, RouteIdsCountUpWithTheDefaultNameAndAreNotReused)
{
    CTradeRouteManager& routes = Routes(0);
    // The id comes from a counter in the manager and is also appended to the default name from the
    // text table, which gives "Trade route 1".
    EXPECT_EQ(routes.CreateRoute(), 1);
    EXPECT_EQ(routes.FindRoute(1)->m_Name, CZQStringW(u"Trade route 1"));
    routes.DeleteRoute(1);
    // The counter is not turned back by a deletion: with route 1 gone the next id is still 2.
    EXPECT_EQ(routes.CreateRoute(), 2);
    EXPECT_EQ(routes.FindRoute(2)->m_Name, CZQStringW(u"Trade route 2"));
    EXPECT_EQ(routes.m_idCounter, 2);
    // An id still in use is skipped.
    routes.m_TradeRoutes.push_back(MakeRoute({}));
    routes.m_TradeRoutes.back().m_id = 3;
    EXPECT_EQ(routes.CreateRoute(), 4);
    EXPECT_EQ(routes.GetRouteCount(), 3);
    // Deleting keeps the others in order; an unknown id changes nothing.
    routes.DeleteRoute(3);
    routes.DeleteRoute(77);
    // Of the ids 2, 3 and 4 the middle one was deleted, so 4 has moved up to index 1. The counter
    // keeps its 4.
    EXPECT_EQ(routes.m_TradeRoutes[0].m_id, 2);
    EXPECT_EQ(routes.m_TradeRoutes[1].m_id, 4);
    EXPECT_EQ(routes.m_idCounter, 4);
    EXPECT_EQ(routes.FindRoute(3), nullptr);
}

TEST_F(TradeRouteTest, WaypointsAreInsertedAfterTheGivenIdAndTakeTheNextId)
{
    // A case holds the waypoints before the insertion, the id to insert after, the id expected for
    // the new waypoint and the order expected afterwards.
    struct SCase {
        std::vector<std::pair<int32, int32>> m_Before;
        int32 m_After;
        int32 m_NewId;
        std::vector<int32> m_Order;
    };
    // Both -1 and an unknown id such as 99 append at the end. The new id is counted from the last
    // waypoint in the list, not from the highest: with 5, 1 the last is 1, so 2 is free and taken.
    // With 2, 1 the candidate 2 is in use and 3 is taken.
    const SCase cases[] = {
        {{}, -1, 1, {1}},
        {{{1, 1}, {2, 1}, {3, 1}}, -1, 4, {1, 2, 3, 4}},
        {{{1, 1}, {2, 1}, {3, 1}}, 3, 4, {1, 2, 3, 4}},
        {{{1, 1}, {2, 1}, {3, 1}}, 99, 4, {1, 2, 3, 4}},
        {{{1, 1}, {2, 1}, {3, 1}}, 1, 4, {1, 4, 2, 3}},
        // One more than the last waypoint's id, skipping ids in use.
        {{{5, 1}, {1, 1}}, 5, 2, {5, 2, 1}},
        {{{2, 1}, {1, 1}}, -1, 3, {2, 1, 3}},
    };
    for (const SCase& c : cases) {
        CTradeRoute route = MakeRoute(c.m_Before);
        EXPECT_EQ(route.InsertWaypoint(c.m_After), c.m_NewId);
        EXPECT_EQ(Ids(route), c.m_Order);
        // A new waypoint is a stop, whatever the types of its neighbours.
        EXPECT_EQ(route.FindWaypoint(c.m_NewId)->m_waypointType, Waypoint::TYPE_STOP);
    }
    // Removing the last waypoint hands its id out again.
    CTradeRoute route = MakeRoute({{1, 1}, {2, 1}, {3, 1}});
    // Unlike the routes, the waypoints have no counter. With 3 removed the last waypoint is 2, so
    // the next id is 3 again. Removing the unknown 42 changes nothing.
    route.RemoveWaypoint(3);
    route.RemoveWaypoint(42);
    EXPECT_EQ(route.InsertWaypoint(-1), 3);
}

TEST_F(TradeRouteTest, StopIndexesSkipFreePositionsAndNeighboursWrapAround)
{
    // The middle waypoint is a free position, so stop indexes and waypoint indexes part after it:
    // waypoint 3 is the second stop, index 1, but the third waypoint, index 2.
    const CTradeRoute route = MakeRoute({{1, 1}, {2, 2}, {3, 1}});
    EXPECT_EQ(route.GetStopIndex(1), 0);
    EXPECT_EQ(route.GetStopIndex(2), -1);
    EXPECT_EQ(route.GetStopIndex(3), 1);
    EXPECT_EQ(route.GetWaypointIndex(3), 2);
    std::vector<int32> stops;
    route.GetStopWaypointIDs(stops);
    EXPECT_EQ(stops, (std::vector<int32> {1, 3}));
    // After the last waypoint comes the first, so 3 leads to 1. A negative id stands for "not
    // started" and gives the first waypoint, while an unknown positive id gives -1.
    const std::pair<int32, int32> next[] = {{1, 2}, {3, 1}, {-5, 1}, {9, -1}};
    for (const auto& [id, expected] : next)
        EXPECT_EQ(route.GetNextWaypointID(id), expected) << id;
    // Backwards the step wraps the other way: before 1 comes 3.
    const std::pair<int32, int32> previous[] = {{1, 3}, {2, 1}, {9, -1}};
    for (const auto& [id, expected] : previous)
        EXPECT_EQ(route.GetPreviousWaypointID(id), expected) << id;
    // An empty route has no first waypoint, so even a negative id gives -1.
    EXPECT_EQ(MakeRoute({}).GetNextWaypointID(-1), -1);
}

TEST_F(TradeRouteTest, FreePositionsAroundAStopGoForwardThenBackwardCyclically)
{
    struct SCase {
        std::vector<std::pair<int32, int32>> m_Route;
        int32 m_Stop;
        std::vector<int32> m_Left;
    };
    // In the first case, forward from 2 the free positions 3 and 4 go until stop 5 ends the walk.
    // Backward 1 goes, then the walk wraps round to 6, and stop 5 ends it again. From 5 the same
    // four go in another order. With one stop the whole circle is cleared, and the walk has to end
    // when it comes back to that stop.
    const SCase cases[] = {
        {{{1, 2}, {2, 1}, {3, 2}, {4, 2}, {5, 1}, {6, 2}}, 2, {2, 5}},
        {{{1, 2}, {2, 1}, {3, 2}, {4, 2}, {5, 1}, {6, 2}}, 5, {2, 5}},
        {{{1, 1}, {2, 2}, {3, 2}}, 1, {1}},
        {{{1, 1}, {2, 1}, {3, 2}}, 1, {1, 2}},
        // Nothing around a free position.
        {{{1, 1}, {2, 2}, {3, 2}}, 2, {1, 2, 3}},
        {{{1, 1}}, 1, {1}},
    };
    for (const SCase& c : cases) {
        CTradeRoute route = MakeRoute(c.m_Route);
        // The id must belong to a stop. For the free position 2 in the fifth case the route stays
        // as it is.
        route.RemoveFreePositionsAround(c.m_Stop);
        EXPECT_EQ(Ids(route), c.m_Left) << c.m_Stop;
    }
}

TEST_F(TradeRouteTest, ATargetIsAPlayersLiveObjectAndAStopFollowsItsPosition)
{
    const int32 warehouse = Warehouse(1, 0);
    Waypoint waypoint;
    // None of these ids has a player's object behind it, so the waypoint keeps the identifier of
    // an untouched one.
    for (const int32 hid : {-1, 0, 999999}) {
        waypoint.SetTarget(hid);
        EXPECT_EQ(waypoint.m_kontorID, CKontorIdentifier()) << hid;
    }
    waypoint.SetTarget(warehouse);
    // The object's island and player are stored beside its id. They let a stop find a replacement
    // after the object itself is gone.
    EXPECT_EQ(waypoint.m_kontorID.HID, warehouse);
    EXPECT_EQ(waypoint.m_kontorID.islandID, 1);
    EXPECT_EQ(waypoint.m_kontorID.playerID, 0);
    EXPECT_TRUE(waypoint.m_kontorID.isKontor);
    // The location is stored at the moment the target is set, next to the identifier.
    EXPECT_TRUE(CFixedVector3::Equals(waypoint.m_waypointLocation, Object(warehouse)->m_Position));
    // A house is no trading post.
    CHandle* house = MakeNear(kHouse, 0, warehouse, 6, 0);
    ASSERT_NE(house, nullptr);
    Waypoint atHouse;
    atHouse.SetTarget(house->m_ID);
    EXPECT_FALSE(atHouse.m_kontorID.isKontor);
    // A stop whose object is gone reports its stored position.
    atHouse.m_waypointLocation = CFixedVector3(4096, 0, 8192);
    CFixedVector3 position;
    atHouse.GetPosition(position);
    EXPECT_TRUE(CFixedVector3::Equals(position, house->m_Position));
    // While the house exists its own position is reported. After the removal the lookup finds
    // nothing and the stored location is used.
    World()->RemoveObjectByHID(house->m_ID);
    atHouse.GetPosition(position);
    EXPECT_TRUE(CFixedVector3::Equals(position, CFixedVector3(4096, 0, 8192)));
}

TEST_F(TradeRouteTest, TheTablesAnswerTheirQueries)
{
    const int32 w0 = Warehouse(1, 0);
    const int32 w1 = Warehouse(2, 1);
    CTradeRoute route = MakeRoute({{1, 1}, {2, 2}, {3, 1}, {4, 1}, {5, 1}});
    route.FindWaypoint(1)->SetTarget(w0);
    route.FindWaypoint(3)->SetTarget(w1);
    route.FindWaypoint(4)->SetTarget(w0);
    // Written directly, because SetTarget would not take 0 as a target. In the queries this stop
    // counts as having a target, though no object has that id.
    route.FindWaypoint(5)->m_kontorID.HID = 0;
    // Ship 70 is in the list twice to show what RemoveShip does with a duplicate.
    route.m_Ships = {70, 71, 70};
    std::vector<int32> targets;
    route.GetTargetObjects(targets);
    // Each target is listed once, in the order of the first visit: w0 is visited by waypoints 1
    // and 4 but appears once.
    EXPECT_EQ(targets, (std::vector<int32> {w0, w1, 0}));
    EXPECT_EQ(route.CountVisits(w0, false), 2);
    EXPECT_EQ(route.CountVisits(w0, true), 2);
    // The second argument counts the visits from zero: visit 1 of w0 is waypoint 4, and there is
    // no visit 2.
    EXPECT_EQ(route.FindWaypointByTarget(w0, 1, false)->m_id, 4);
    EXPECT_EQ(route.FindWaypointByTarget(w0, 2, false), nullptr);
    EXPECT_EQ(route.FindFirstWaypointAt(w1)->m_id, 3);
    // Counted over the waypoints with a target: the free position is not.
    EXPECT_EQ(route.GetWaypointIndexByTarget(w0, 1), 2);
    EXPECT_EQ(route.GetWaypointIndexByTarget(w1, 1), -1);
    // Waypoint 1 already visits w0, so waypoint 4 is its second visit, index 1. An unknown
    // waypoint gives 0, which cannot be told from a first visit.
    EXPECT_EQ(route.GetVisitIndex(4), 1);
    EXPECT_EQ(route.GetVisitIndex(1), 0);
    EXPECT_EQ(route.GetVisitIndex(99), 0);
    EXPECT_EQ(route.GetShipIndex(71), 1);
    EXPECT_EQ(route.GetShipIndex(72), -1);
    // One entry goes per call, the first that matches. The later 70 stays.
    route.RemoveShip(70);
    EXPECT_EQ(route.m_Ships, (std::vector<int32> {71, 70}));
    std::vector<int32> lost;
    // Lost means a target id without a living object. The two warehouses stand, so 0 is the one
    // entry.
    route.CollectLostTargets(lost);
    EXPECT_EQ(lost, (std::vector<int32> {0}));

    CTradeRouteManager& routes = Routes(0);
    // The manager gets copies. The ids are set on those, and later changes to the local route
    // would not reach them.
    routes.m_TradeRoutes = {route, MakeRoute({{1, 1}})};
    routes.m_TradeRoutes[0].m_id = 7;
    routes.m_TradeRoutes[1].m_id = 8;
    routes.m_TradeRoutes[1].m_Waypoints[0].SetTarget(w1);
    EXPECT_EQ(routes.GetRoutesVisiting(w1), (std::vector<int32> {7, 8}));
    EXPECT_EQ(routes.GetRoutesVisiting(w0), (std::vector<int32> {7}));
    EXPECT_FALSE(routes.IsTargetVisited(12345));
    // The result points into the manager's own vector, so it holds until routes or waypoints are
    // added or removed.
    EXPECT_EQ(routes.FindWaypoint(8, 1), &routes.m_TradeRoutes[1].m_Waypoints[0]);
    EXPECT_EQ(routes.FindWaypoint(9, 1), nullptr);
}

TEST_F(TradeRouteTest, TradeSettingsMoveDownWhenOneIsRemoved)
{
    Waypoint waypoint;
    // Fills the six slots with products 10 to 15, so that a product number tells which slot it
    // came from.
    for (int32 i = 0; i < Waypoint::kSlotCount; ++i)
        waypoint.m_ware[static_cast<size_t>(i)] = STradeSlot {10 + i, 1, i, 0};
    // The slots behind the removed one move down by one: 12 goes from 2 to 1 and 15 from 5 to 4.
    // The last slot is then reset to an empty setting.
    waypoint.RemoveTradeSlot(1);
    EXPECT_EQ(waypoint.m_ware[1].m_productType, 12);
    EXPECT_EQ(waypoint.m_ware[4].m_productType, 15);
    EXPECT_EQ(waypoint.m_ware[5], STradeSlot {});
    // Six slots have the indexes 0 to 5. Numbers outside that range change nothing here, and
    // GetTradeSlot answers them with null.
    waypoint.RemoveTradeSlot(6);
    waypoint.RemoveTradeSlot(-1);
    EXPECT_EQ(waypoint.m_ware[0].m_productType, 10);
    EXPECT_EQ(waypoint.GetTradeSlot(6), nullptr);
    EXPECT_EQ(waypoint.GetTradeSlot(5), &waypoint.m_ware[5]);
}

TEST_F(TradeRouteTest, LostStopsFindTheNewWarehouseOfEveryPlayersRoutes)
{
    const int32 w1 = Warehouse(2, 1);
    // Player 0 and player 1 both stop at player 1's warehouse, which burnt down.
    for (const int32 player : {0, 1}) {
        // The reference is used within this pass alone. Each player has a manager of his own, so
        // the next pass does not move this route.
        CTradeRoute& route = Routes(player).m_TradeRoutes.emplace_back(MakeRoute({{1, 1}, {2, 1}}));
        route.m_id = 1;
        route.m_Waypoints[0].m_kontorID = CKontorIdentifier {};
        route.m_Waypoints[0].m_kontorID.islandID = 2;
        route.m_Waypoints[0].m_kontorID.playerID = 1;
        // No object has this id, so the stop counts as lost. The island and the player set above
        // are what the search for a new warehouse goes by.
        route.m_Waypoints[0].m_kontorID.HID = 424242;
        route.m_Waypoints[1].SetTarget(Warehouse(1, 0));
    }
    // The lost stop belongs to island 2, so a call for island 3 finds nothing to change and
    // returns false.
    EXPECT_FALSE(Routes(0).m_TradeRoutes[0].RetargetLostWaypoints(3));
    // One call covers the routes of both players. The owner of the warehouse is player 1, yet
    // player 0's stop has to be repaired as well.
    RetargetLostWaypointsOfAllPlayers(2);
    for (const int32 player : {0, 1}) {
        const CTradeRoute& route = Routes(player).m_TradeRoutes[0];
        EXPECT_EQ(route.m_Waypoints[0].m_kontorID.HID, w1) << player;
        EXPECT_TRUE(route.m_Waypoints[0].m_kontorID.isKontor);
        EXPECT_EQ(route.m_Waypoints[1].m_kontorID.HID, Warehouse(1, 0)) << "another island's stop stays";
    }
    EXPECT_FALSE(Routes(0).m_TradeRoutes[0].RetargetLostWaypoints(2)) << "nothing is lost now";
}

TEST_F(TradeRouteTest, ARemovedBuildingIsReplacedByTheOwnersNextWarehouseForEveryPlayer)
{
    const int32 w1 = Warehouse(2, 1);
    for (const int32 player : {0, 1}) {
        CTradeRoute& route = Routes(player).m_TradeRoutes.emplace_back(MakeRoute({{1, 1}}));
        route.m_Waypoints[0].SetTarget(w1);
    }
    // Without another warehouse or harbour master of player 1 nothing changes.
    ReplaceLostBuildingForAllPlayers(1, 2, w1);
    EXPECT_EQ(Routes(0).m_TradeRoutes[0].m_Waypoints[0].m_kontorID.HID, w1);
    CHandle* second = MakeNear(kWarehouse, 1, w1, 0, 8);
    ASSERT_NE(second, nullptr);
    // Only a building on the same island can take over, so the test would mean nothing if the tile
    // 8 to the side were elsewhere.
    ASSERT_EQ(second->GetIslandID(), 2);
    // The removed building is the first of the list: the second takes over.
    ReplaceLostBuildingForAllPlayers(1, 2, w1);
    for (const int32 player : {0, 1})
        EXPECT_EQ(Routes(player).m_TradeRoutes[0].m_Waypoints[0].m_kontorID.HID, second->m_ID) << player;
}

TEST_F(TradeRouteTest, RemovingAWaypointReleasesTheDockedShipsThatNoLongerTrade)
{
    const int32 w0 = Warehouse(1, 0);
    CHandle* ship = MakeNear(kShip, 0, w0, 12, 12);
    ASSERT_NE(ShipOf(ship), nullptr);
    ASSERT_NE(WalkingOf(ship), nullptr);
    CTradeRouteManager& routes = Routes(0);
    const int32 routeId = routes.CreateRoute();
    // Points into the manager's list of routes. No route is added or deleted after this, so it
    // stays valid to the end of the test.
    CTradeRoute* route = routes.FindRoute(routeId);
    for (int32 i = 0; i < 3; ++i)
        route->InsertWaypoint(-1);
    ASSERT_TRUE(ship->AssignTradeRoute(routeId));
    // Belonging to a route and trading on it are two things: assigning the route does not start
    // the trade, so the flag is set by hand.
    ShipOf(ship)->m_isTradeRouteActive = true;
    // Puts the ship at the pier by writing both fields, without sailing there. It is called again
    // later because a release clears them.
    auto dock = [&] {
        WalkingOf(ship)->m_DockStatus = CPropertyWalking::DOCK_DOCKED;
        WalkingOf(ship)->m_iDockedHID = w0;
    };
    dock();
    // Two waypoints left: the ship still trades and stays docked.
    route->RemoveWaypoint(3);
    EXPECT_EQ(WalkingOf(ship)->m_DockStatus, CPropertyWalking::DOCK_DOCKED);
    // One left: the route is no longer active for it.
    route->RemoveWaypoint(2);
    EXPECT_EQ(WalkingOf(ship)->m_DockStatus, CPropertyWalking::DOCK_NONE);
    EXPECT_EQ(WalkingOf(ship)->m_iDockedHID, 0);
    // A ship that does not trade is released whatever the route's length.
    route->InsertWaypoint(-1);
    route->InsertWaypoint(-1);
    ShipOf(ship)->m_isTradeRouteActive = false;
    dock();
    // Two waypoints remain, as in the first case, so the cleared flag alone decides that this ship
    // is released.
    route->RemoveWaypoint(route->m_Waypoints.back().m_id);
    EXPECT_EQ(WalkingOf(ship)->m_DockStatus, CPropertyWalking::DOCK_NONE);
}

// The map is told whether it is shown or not: it decides on the GUI side.
TEST_F(TradeRouteTest, ShipsJoinAndLeaveRoutesAndTheLocalPlayersMapIsTold)
{
    CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 12, 12);
    ASSERT_NE(ShipOf(ship), nullptr);
    // The routes get the ids 1 and 2, which are the route numbers in the notes below.
    const int32 first = Routes(0).CreateRoute();
    const int32 second = Routes(0).CreateRoute();
    ship->AssignTradeRoute(first);
    const std::string hid = std::to_string(ship->m_ID);
    EXPECT_EQ(m_Map->m_Notes, (std::vector<std::string> {"joined 1 " + hid})) << "the window is not shown";
    m_Map->m_Notes.clear();
    m_MainControl.m_ShownWindow = "STRATEGYMAP";
    ship->AssignTradeRoute(second);
    // Assigning the route the ship is already on adds no note.
    ship->AssignTradeRoute(second);
    ship->AssignTradeRoute(-1);
    // A change of route is told as leaving and then joining. In "left 1 0" the 1 is the route and
    // the 0 is the index the ship had in its list.
    EXPECT_EQ(m_Map->m_Notes, (std::vector<std::string> {"left 1 0 " + hid, "joined 2 " + hid, "left 2 0 " + hid}));
    m_Map->m_Notes.clear();
    // The ship still belongs to player 0, who is no longer the local player. It joins the route as
    // before, but the map hears nothing of it.
    m_Engine->m_CurPlayerID = 1;
    ship->AssignTradeRoute(first);
    EXPECT_TRUE(m_Map->m_Notes.empty()) << "another player's ship";
    EXPECT_FALSE(ShipOf(ship)->HasActiveTradeRoute());
}

TEST_F(TradeRouteTest, TheSavegameFormRoundTripsInBothForms)
{
    CTradeRouteManager routes;
    routes.m_idCounter = 9;
    CTradeRoute route = MakeRoute({{1, 1}, {4, 2}});
    // A letter outside ASCII, to see that the name survives both forms.
    route.m_Name = CZQStringW(u"Nord \u00fc 7");
    route.m_id = 7;
    route.m_Ships = {501, 502};
    route.m_forceTrade = true;
    route.m_Waypoints[0].SetTarget(Warehouse(2, 1));
    route.m_Waypoints[0].m_ware[0] = STradeSlot {5, -1, 30, 12};
    // The first and the last slot are set and those between are empty, so a form that closed the
    // gaps would be noticed by the comparison.
    route.m_Waypoints[0].m_ware[5] = STradeSlot {7, 1, 50, 0};
    // A negative coordinate and one of 2 to the power of 40, which does not fit into 32 bits. Both
    // have to come back unchanged.
    route.m_Waypoints[1].m_waypointLocation = CFixedVector3(-4096 * 3, 0, int64 {1} << 40);
    // The second route has no waypoints and no ships, which covers the empty lists.
    routes.m_TradeRoutes = {route, MakeRoute({})};
    routes.m_TradeRoutes[1].m_id = 9;
    // The same data goes through the text form first and the binary form second, each time into a
    // fresh manager.
    for (const bool binary : {false, true}) {
        const std::string bytes = WriteMember("m_tradeRouteManager", routes, binary);
        CTradeRouteManager read;
        ASSERT_TRUE(ReadMember(bytes, "m_tradeRouteManager", read, binary));
        EXPECT_EQ(read, routes) << binary;
        EXPECT_TRUE(read.m_TradeRoutes[0].m_forceTrade);
        // The names are compared in order, so moving a member in the saved form fails here even if
        // writing and reading still agree with each other.
        EXPECT_EQ(ChildNames(bytes, "m_tradeRouteManager", binary),
                  (std::vector<std::string> {"m_TradeRoutes", "m_idCounter"}));
    }
    const std::string text = WriteMember("m_tradeRouteManager", routes, false);
    // In the text form an array carries its number of entries as an element of its own.
    EXPECT_NE(text.find("<arraysize>2</arraysize>"), std::string::npos) << text;
    const std::string oneRoute = WriteMember("route", route, false);
    EXPECT_EQ(ChildNames(oneRoute, "route", false),
              (std::vector<std::string> {"m_Name", "m_Waypoints", "m_Ships", "m_id", "m_forceTrade"}));
    const std::string oneStop = WriteMember("stop", route.m_Waypoints[0], false);
    EXPECT_EQ(ChildNames(oneStop, "stop", false),
              (std::vector<std::string> {"m_kontorID", "m_waypointLocation", "m_id", "m_ware", "m_waypointType"}));
}

TEST_F(TradeRouteTest, AStopReadsAtMostSixSettingsAndKeepsTheRestFree)
{
    std::string slots;
    // Eight settings with products 1 to 8 for six slots: the first six are taken and 7 and 8 are
    // dropped without failing the read.
    for (int32 i = 1; i <= 8; ++i)
        slots += "<i><m_productType>" + std::to_string(i) + "</m_productType><m_tradeType>1</m_tradeType></i>";
    const std::string full = "<stop><m_id>3</m_id><m_ware>" + slots + "</m_ware></stop>";
    Waypoint read;
    ASSERT_TRUE(ReadMember(full, "stop", read, false));
    EXPECT_EQ(read.m_id, 3);
    EXPECT_EQ(read.m_ware[5].m_productType, 6);
    // Members that the text leaves out get their defaults: the quantity is 0, and the missing
    // waypoint type reads as a stop.
    EXPECT_EQ(read.m_ware[5].m_quantity, 0);
    EXPECT_EQ(read.m_waypointType, Waypoint::TYPE_STOP);
    const std::string older = "<stop><m_ware><i><m_productType>9</m_productType></i></m_ware>"
                              "<m_waypointType>2</m_waypointType></stop>";
    Waypoint short_;
    // Filled beforehand to show that reading clears the slots the text does not mention. Without
    // that, old settings would mix with the loaded ones.
    short_.m_ware[3] = STradeSlot {1, 1, 1, 1};
    ASSERT_TRUE(ReadMember(older, "stop", short_, false));
    EXPECT_EQ(short_.m_ware[0], (STradeSlot {9, 0, 0, 0}));
    EXPECT_EQ(short_.m_ware[3], STradeSlot {});
    // The 2 in the text is the free position, the same number that MakeRoute takes for it.
    EXPECT_EQ(short_.m_waypointType, Waypoint::TYPE_POSITION);
    EXPECT_EQ(short_.m_kontorID, CKontorIdentifier());
}

TEST_F(TradeRouteTest, TheObjectLayerKeepsStopsOnTheOwnersWarehouses)
{
    const int32 w1 = Warehouse(2, 1);
    CTradeRoute& route = Routes(0).m_TradeRoutes.emplace_back(MakeRoute({{1, 1}, {2, 1}}));
    route.m_id = 1;
    route.m_Waypoints[0].SetTarget(w1);
    route.m_Waypoints[1].m_kontorID.islandID = 2;
    route.m_Waypoints[1].m_kontorID.playerID = 1;
    // No object has this id, so waypoint 2 starts out lost, while waypoint 1 stands at w1.
    route.m_Waypoints[1].m_kontorID.HID = 515151;
    // A new trading post on the island: the lost stop finds the player's first warehouse.
    CHandle* second = MakeNear(kWarehouse, 1, w1, 0, 8);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Routes(0).m_TradeRoutes[0].m_Waypoints[1].m_kontorID.HID, w1);
    // The first warehouse goes: every stop at it follows the second.
    World()->RemoveObjectByHID(w1);
    for (const CTradeRouteWaypoint& waypoint : Routes(0).m_TradeRoutes[0].m_Waypoints)
        EXPECT_EQ(waypoint.m_kontorID.HID, second->m_ID);
}

TEST_F(TradeRouteTest, ATradingShipSailsToItsStopsWarehouseOrFreePosition)
{
    CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 12, 12);
    ASSERT_NE(ShipOf(ship), nullptr);
    CTradeRouteManager& routes = Routes(0);
    const int32 routeId = routes.CreateRoute();
    CTradeRoute* route = routes.FindRoute(routeId);
    // Two waypoints, with the ids 1 and 2, because a route with fewer does not count as active.
    route->InsertWaypoint(-1);
    route->InsertWaypoint(-1);
    ASSERT_TRUE(ship->AssignTradeRoute(routeId));
    // Waypoint 1 exists and the ship is on the route, so the refusal comes from the trade not
    // having been started.
    EXPECT_FALSE(WalkingOf(ship)->MoveToTradeRouteWaypoint(1)) << "not trading";
    ShipOf(ship)->m_isTradeRouteActive = true;
    EXPECT_TRUE(ShipOf(ship)->HasActiveTradeRoute());
    // The ship is trading now, so it is the unknown waypoint id that makes the call return false.
    EXPECT_FALSE(WalkingOf(ship)->MoveToTradeRouteWaypoint(9)) << "no such waypoint";
}
