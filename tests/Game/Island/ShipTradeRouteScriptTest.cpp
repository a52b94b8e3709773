// End to end on the bundled map: the test harness plays the ship's route
// script between player 0's Kontor on island 1 and player 1's on island 2,
// with the real walking property, path planner, storages and route.

#include "tests/Game/Island/TradeRouteScriptHarness.h"
#include "tests/Game/Island/WalkingTestSupport.h"

#include "Game/Island/Island.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "engine/base/EnumNames.h"

using namespace WalkingTest;

namespace
{

const int32 kWood = ProductFromName("Wood", -1);

class PropertyShipRouteScriptTest : public CWalkingWorld
{
protected:
    CHandle* Kontor(int32 player, int32 islandId)
    {
        CIsland* island = m_World->GetIsland(islandId);
        return island ? GetHandleByHID(island->GetWarehouseHID(player), m_World) : nullptr;
    }
    CFixedVector2 Sea(int32 n)
    {
        for (int32 y = 2; y < 2 * m_World->GetHeight(); y += 4)
            for (int32 x = 2; x < 2 * m_World->GetWidth(); x += 4) {
                const CFixedVector2 p(x * 2048 + 1024, y * 2048 + 1024);
                if (Planner().IsDiscFree(p, 8 * kTile, 1) && n-- == 0)
                    return p;
            }
        return CFixedVector2();
    }
    void Command(CHandle* object, std::vector<int32> words)
    {
        words.insert(words.begin() + 1, static_cast<int32>(words.size() - 1));
        object->HandleMessage(words.data(), 0);
    }
};

} // namespace

TEST_F(PropertyShipRouteScriptTest, TheHarnessSailsTheShipBetweenTheTwoKontorsAndItRatesTheRoute)
{
    m_Engine->GetPlayer(0)->SetTreatyStatus(1, TREATY_TRADEPACT);
    m_Engine->GetPlayer(1)->SetTreatyStatus(0, TREATY_TRADEPACT);
    CHandle* own = Kontor(0, 1);
    CHandle* foreign = Kontor(1, 2);
    ASSERT_TRUE(own && foreign);
    CHandle* ship = Make(kShip, Sea(0));
    ASSERT_NE(ship, nullptr);
    CTradeRouteManager& routes = m_Engine->GetPlayer(0)->m_tradeRouteManager;
    const int32 routeId = routes.CreateRoute();
    CTradeRoute* route = routes.FindRoute(routeId);
    const int32 first = route->InsertWaypoint(-1);
    route->FindWaypoint(first)->SetTarget(own->m_ID);
    route->FindWaypoint(first)->m_ware[0] = {kWood, -1, 10, 0};
    const int32 second = route->InsertWaypoint(first);
    route->FindWaypoint(second)->SetTarget(foreign->m_ID);
    route->FindWaypoint(second)->m_ware[0] = {kWood, 1, 10, 0};
    Command(ship, {OBJECTCMD_TRADE_ROUTE, ship->m_ID, routeId});
    Command(ship, {OBJECTCMD_TRADE_ROUTE_ACTIVE, ship->m_ID, 1});

    CTradeRouteScriptHarness script(*m_Engine, ship->m_ID);
    // Player 0's Kontor on island 1 lies inland: no water leads to it, so
    // the visit counts with zero amounts and the ship sails on.
    const CTradeRouteScriptHarness::SVisit atOwn = script.SailToNextStop(3000);
    EXPECT_EQ(atOwn.m_Waypoint, first);
    EXPECT_FALSE(atOwn.m_Docked);
    EXPECT_EQ(atOwn.m_Traded, 1);
    // Player 1's Kontor on island 2 has its harbour: the ship docks there.
    const CTradeRouteScriptHarness::SVisit atForeign = script.SailToNextStop(6000);
    EXPECT_EQ(atForeign.m_Waypoint, second);
    EXPECT_TRUE(atForeign.m_Docked);
    EXPECT_EQ(atForeign.m_Traded, 1);
    CPropertyShip* property = static_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP));
    EXPECT_EQ(property->m_tradedWaresInSlot.size(), 2u);
    EXPECT_EQ(property->m_currentWaypointOnTradeRoute, first);
    EXPECT_GE(property->m_tradeRouteEfficiency, 0);
    EXPECT_LE(property->m_tradeRouteEfficiency, 100);
    // A complete tour was counted (as empty while the trade moves nothing).
    EXPECT_EQ(property->m_zeroEfficiencyTours, property->m_tradeRouteEfficiency < 1 ? 1 : 0);
}
