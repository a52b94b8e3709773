// The ship property of the bundled ship on the bundled map: its registration
// and claim, the speed over load and damage, the displayed state and its
// flag bits, the scans spread by HID, the sails, the route assignment with
// its script calls and command 0x5000001A, the owner change and the savegame.

#include "tests/Game/Island/WalkingTestSupport.h"
#include "tests/Game/StoredFormSupport.h"

#include "Components2/GOP/PropertyMesh.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/KIEngine/KIAPI.h"
#include "Game/Player.h"
#include "Game/GameMessageQueue.h"
#include "Game/QuestManager/QuestInstance.h"
#include "Game/QuestManager/QuestManager.h"
#include "Game/TradeRouteManager.h"
#include "data/FeatureDefinitions.h"
#include "data/QuestDataContainer.h"
#include "data/QuestDefinitions.h"
#include "engine/base/EnumNames.h"

#include <typeinfo>

using namespace WalkingTest;

namespace
{

const int32 kWood = ProductFromName("Wood", -1);

class PropertyShipTest : public CWalkingWorld
{
protected:
    // Open water inside the island's area.
    CFixedVector2 SeaOfIsland(int32 islandId)
    {
        for (int32 y = 1; y < 2 * m_World->GetHeight(); y += 2)
            for (int32 x = 1; x < 2 * m_World->GetWidth(); x += 2) {
                const CFixedVector2 p(x * 2048 + 1024, y * 2048 + 1024);
                if (Planner().IsDiscFree(p, 2 * kTile, kShipLayer) &&
                    m_World->GetIslandIDAtPosition(CFixedVector3(p.m_x, 0, p.m_z)) == islandId)
                    return p;
            }
        ADD_FAILURE() << "no open water in the island's area";
        return CFixedVector2();
    }
    static CPropertyShip* ShipOf(CBaseObject* object)
    {
        return object ? dynamic_cast<CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    }
    static CPropertyTransport* CargoOf(CBaseObject* object)
    {
        return object ? static_cast<CPropertyTransport*>(object->GetProperty(PROPERTYTYPE_TRANSPORT)) : nullptr;
    }
    void Place(CHandle* ship, const CFixedVector2& at)
    {
        ship->SetPosition(CFixedVector3(at.m_x, 0, at.m_z), true, false, false);
        Walking(ship)->Stop();
    }
    // Advances the clock to the next tick on which the ship scans its partners.
    void ToScanTick(CHandle* ship)
    {
        while ((ship->m_ID + m_World->GetGameTime() / 100) % 10 != 0)
            m_World->AdvanceGameTime(100);
    }
    // A route of the player through the objects' stops; its id.
    int32 MakeRoute(int32 player, const std::vector<int32>& stops)
    {
        CTradeRouteManager& routes = m_Engine->GetPlayer(player)->m_tradeRouteManager;
        const int32 id = routes.CreateRoute();
        CTradeRoute* route = routes.FindRoute(id);
        int32 after = -1;
        for (const int32 hid : stops) {
            after = route->InsertWaypoint(after);
            route->FindWaypoint(after)->SetTarget(hid);
        }
        return id;
    }
    static int32 Call(CPropertyShip& ship, int32 id, std::vector<int32> arguments = {})
    {
        CScriptStack stack;
        for (const int32 value : arguments)
            stack.push_back(value);
        int32 result = -1;
        EXPECT_TRUE(ship.CallFunction(nullptr, id, stack, static_cast<int32>(arguments.size()), &result)) << id;
        return result;
    }
};

} // namespace

TEST_F(PropertyShipTest, TheBundledShipOnTheSeaCarriesTheShipPropertyWithItsClaimAndRegistration)
{
    CHandle* ship = Make(kShip, Sea(0));
    ASSERT_NE(ship, nullptr);
    CPropertyShip* property = ShipOf(ship);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(typeid(*property), typeid(CPropertyShip));
    EXPECT_TRUE(property->NeedsUpdate());
    EXPECT_NE(CargoOf(ship), nullptr);
    // Its claim beside those of the map's trade ship and warship (the
    // boarding warship needs none).
    EXPECT_EQ(m_World->GetShipClaimUsed(0), 3 * 4096);
    const std::vector<int32>& ships = m_Engine->GetPlayer(0)->m_Ships;
    EXPECT_EQ(std::count(ships.begin(), ships.end(), ship->m_ID), 1);
    // Without a ship combat property the ship adds no sea strength: only the
    // map's warship and boarding warship count.
    EXPECT_EQ(m_Engine->GetPlayer(0)->m_FleetStrength, 2 * 40);
    EXPECT_EQ(property->m_tradeRouteID, -1);
    EXPECT_EQ(property->GetShipState(), CPropertyShip::SHIPSTATE_IDLE);
}

TEST_F(PropertyShipTest, TheSpeedFactorFallsWithLoadAndDamageDownToTheCap)
{
    CHandle* ship = Make(kShip, Sea(0));
    CPropertyShip* property = ShipOf(ship);
    CPropertyTransport* cargo = CargoOf(ship);
    ASSERT_TRUE(property && cargo);
    // "LoadFactor" 1229, "DamageFactor" 2048, "LoadDamageCap" 2048; 4 slots of 50 t; 1500 hit points.
    struct SCase {
        int32 tons, hitpoints;
        int64 factor;
    };
    const SCase cases[] = {
        {0, 1500, 4096},  {100, 1500, 3482}, {200, 1500, 2867},
        {0, 750, 3072},   {200, 750, 2150},
        // 1 hit point: 2867 x 2049 >> 12 = 1434, raised to the cap.
        {200, 1, 2048},
    };
    for (const SCase& c : cases) {
        cargo->ClearAll();
        if (c.tons > 0) {
            EXPECT_EQ(cargo->AddGoods(kWood, c.tons, false, 0), 0);
        }
        ship->GetHitpointsProperty()->SetHitpoints(c.hitpoints);
        EXPECT_EQ(property->GetMaxSpeedFactor(), c.factor) << c.tons << " t, " << c.hitpoints << " hp";
        // A cargo change sets the walking speed: "WalkingSpeed" 6144 times the factor.
        cargo->AddGoods(kWood, 0, false, 0);
        property->UpdateSpeed();
        EXPECT_EQ(Walking(ship)->m_SpeedFactor, (6144 * c.factor) >> 12) << c.tons << " t, " << c.hitpoints;
    }
    // Loading alone updates the speed.
    cargo->ClearAll();
    ship->GetHitpointsProperty()->SetHitpoints(1500);
    property->UpdateSpeed();
    EXPECT_EQ(Walking(ship)->m_SpeedFactor, 6144);
    cargo->AddGoods(kWood, 200, false, 0);
    EXPECT_EQ(Walking(ship)->m_SpeedFactor, (6144 * 2867) >> 12);
    // A slow zone caps the speed at 7/10 of the walking speed while its object is near.
    cargo->ClearAll();
    CHandle* zone = Make(kShip, Sea(1));
    Place(zone, CFixedVector2(ship->m_Position.m_x + 4 * kTile, ship->m_Position.m_z));
    property->SetSlowZone(zone->m_ID);
    property->Update();
    EXPECT_EQ(property->GetSlowZone(), zone->m_ID);
    EXPECT_EQ(Walking(ship)->m_SpeedFactor, 6144 * 7 / 10);
    Place(zone, CFixedVector2(ship->m_Position.m_x + 6 * kTile, ship->m_Position.m_z));
    property->Update();
    EXPECT_EQ(property->GetSlowZone(), 0);
    EXPECT_EQ(Walking(ship)->m_SpeedFactor, 6144);
}

TEST_F(PropertyShipTest, TheShipStateTakesTheHighestFlagBitThenTheRouteThenEscortAndPatrol)
{
    CPropertyShip* ship = ShipOf(Make(kShip, Sea(0)));
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetShipState(), 0);
    ship->m_EscortPatrol = 5;
    EXPECT_EQ(ship->GetShipState(), CPropertyShip::SHIPSTATE_PATROL);
    ship->m_EscortPatrol = 3;
    EXPECT_EQ(ship->GetShipState(), CPropertyShip::SHIPSTATE_ESCORT);
    ship->m_tradeRouteID = 4;
    EXPECT_EQ(ship->GetShipState(), CPropertyShip::SHIPSTATE_TRADEROUTE);
    EXPECT_TRUE(ship->SetShipStateFlag(1, true));
    EXPECT_TRUE(ship->SetShipStateFlag(4, true));
    EXPECT_EQ(ship->GetShipState(), 4);
    EXPECT_TRUE(ship->SetShipStateFlag(8, true));
    EXPECT_EQ(ship->GetShipState(), 8);
    EXPECT_TRUE(ship->HasShipStateFlag(8));
    EXPECT_TRUE(ship->SetShipStateFlag(8, false));
    EXPECT_TRUE(ship->SetShipStateFlag(4, false));
    EXPECT_EQ(ship->GetShipState(), 1);
}

TEST_F(PropertyShipTest, AShipStateBitOfNineOrMoreIsRefusedWithoutAChange)
{
    CPropertyShip* ship = ShipOf(Make(kShip, Sea(0)));
    ASSERT_NE(ship, nullptr);
    ASSERT_TRUE(ship->SetShipStateFlag(3, true));
    const auto before = ship->m_ShipState;
    for (const int32 bit : {9, 10, 31, -1}) {
        EXPECT_FALSE(ship->SetShipStateFlag(bit, true)) << bit;
        EXPECT_FALSE(ship->HasShipStateFlag(bit)) << bit;
        EXPECT_EQ(ship->m_ShipState, before) << bit;
    }
    EXPECT_TRUE(ship->HasShipStateFlag(3));
}

TEST_F(PropertyShipTest, PartnersAreScannedOnTicksSpreadByHidAndMustLieWithinTheTradingDistance)
{
    CHandle* kontor = Kontor(0, 1);
    ASSERT_NE(kontor, nullptr);
    // Eleven ships in a row of HIDs: the first, the next and the tenth after it.
    std::vector<CHandle*> ships;
    for (int32 i = 0; i < 11; ++i)
        ships.push_back(Make(kShip, Sea(i)));
    ASSERT_EQ(ships[10]->m_ID, ships[0]->m_ID + 10);
    ASSERT_EQ(ships[1]->m_ID, ships[0]->m_ID + 1);
    // The scan reads positions only: the ships stand 6 tiles from the Kontor.
    const CFixedVector2 near(kontor->m_Position.m_x + 6 * kTile, kontor->m_Position.m_z);
    std::map<int32, int32> scannedAt;
    for (CHandle* ship : {ships[0], ships[1], ships[10]})
        Place(ship, near);
    for (int32 tick = 0; tick < 10; ++tick) {
        for (CHandle* ship : {ships[0], ships[1], ships[10]}) {
            CPropertyShip* property = ShipOf(ship);
            property->m_TradePartners.clear();
            property->Update();
            if (!property->m_TradePartners.empty() && !scannedAt.count(ship->m_ID))
                scannedAt[ship->m_ID] = m_World->GetGameTime();
        }
        m_World->AdvanceGameTime(100);
    }
    ASSERT_EQ(scannedAt.size(), 3u);
    EXPECT_EQ(scannedAt[ships[0]->m_ID], scannedAt[ships[10]->m_ID]);
    EXPECT_EQ((scannedAt[ships[0]->m_ID] - scannedAt[ships[1]->m_ID] + 1000) % 1000, 100);
    ToScanTick(ships[0]);
    ShipOf(ships[0])->Update();
    EXPECT_EQ(ShipOf(ships[0])->GetFirstTradePartner(), kontor->m_ID);
    // The other two ships of player 0 are its own ships in range.
    EXPECT_EQ(ShipOf(ships[0])->GetOwnShipsInRange().size(), 2u);
    EXPECT_TRUE(ShipOf(ships[0])->HasTradeContact());
    // The game filter's trade flag asks for a partner of the filter's player.
    for (const auto& [player, matches] : std::vector<std::pair<int32, bool>> {{0, true}, {1, false}}) {
        CHandleMatchInfo filter;
        filter.m_GameFlags = CHandleMatchInfo::GAMEMATCH_CAN_TRADE;
        filter.m_Player = player;
        EXPECT_EQ(ships[0]->Matches(filter), matches) << player;
        EXPECT_FALSE(kontor->Matches(filter)) << player;
    }

    // Exactly "ShipTradingDistance" (12 tiles) away is out of range; one unit less is in.
    CHandle* ship = ships[0];
    CPropertyShip* property = ShipOf(ship);
    for (const auto& [offset, partner] : std::vector<std::pair<int64, bool>> {{12 * kTile, false}, {12 * kTile - 1, true}}) {
        ship->SetPosition(CFixedVector3(kontor->m_Position.m_x + offset, 0, kontor->m_Position.m_z), true, false, false);
        ToScanTick(ship);
        property->Update();
        const std::vector<int32>& partners = property->GetTradePartners();
        EXPECT_EQ(std::count(partners.begin(), partners.end(), kontor->m_ID), partner ? 1 : 0) << offset;
    }
    // A held ship shows no partner.
    ship->m_HandleFlags |= CHandle::HANDLEFLAG_HELD;
    EXPECT_EQ(property->GetFirstTradePartner(), 0);
    EXPECT_TRUE(property->GetTradePartners().empty());
}

TEST_F(PropertyShipTest, AStandingShipNearAnIslandLowersItsSailsOnceAndSetsThemWhenItMoves)
{
    CHandle* ship = Make(kShip, Sea(0));
    CPropertyShip* property = ShipOf(ship);
    Place(ship, SeaOfIsland(1));
    auto* mesh = static_cast<CPropertyMesh*>(ship->GetProperty(PROPERTYTYPE_MESH));
    ASSERT_NE(mesh, nullptr);
    constexpr int32 kSailsBit = 1 << 4;
    const int32 start = m_World->GetGameTime();
    // Lowered once 5 s plus the random delay (at most 5 s) have passed.
    int32 loweredAt = -1;
    for (int32 t = 0; t <= 10100 && loweredAt < 0; t += 100) {
        property->Update();
        if (!property->m_SailsSet)
            loweredAt = m_World->GetGameTime() - start;
        m_World->AdvanceGameTime(100);
    }
    ASSERT_GE(loweredAt, 5000);
    EXPECT_LE(loweredAt, 10100);
    EXPECT_NE(mesh->GetRenderParameters()->m_Conditions & kSailsBit, 0);
    // Moving sets them again and switches on the local wind (flag 3).
    ASSERT_TRUE(Walking(ship)->MoveTo(ship->m_Position.m_x + 20 * kTile, ship->m_Position.m_z));
    Tick();
    property->Update();
    EXPECT_TRUE(property->m_SailsSet);
    EXPECT_TRUE(property->m_LastMoveStatus);
    EXPECT_EQ(mesh->GetRenderParameters()->m_Conditions & kSailsBit, 0);
    EXPECT_NE(mesh->GetRenderParameters()->m_Conditions & (1 << 3), 0);
}

TEST_F(PropertyShipTest, AShipWhoseSailsFlagIsZeroNeverLowersThem)
{
    constexpr int32 kFlagship = 104102; // the golden flagship: its "Ship" group has no "Sails"
    CHandle* ship = Make(kFlagship, Sea(0));
    CPropertyShip* property = ShipOf(ship);
    ASSERT_NE(property, nullptr);
    Place(ship, SeaOfIsland(1));
    for (int32 t = 0; t <= 10100; t += 100) {
        property->Update();
        m_World->AdvanceGameTime(100);
    }
    EXPECT_TRUE(property->m_SailsSet);
}

TEST_F(PropertyShipTest, RemovingShipsGivesBackTheClaimOfPlayersZeroToSevenOnly)
{
    CHandle* three = Make(kShip, Sea(0), 3);
    CHandle* twenty = Make(kShip, Sea(1), 20);
    ASSERT_TRUE(three && twenty);
    EXPECT_EQ(m_World->GetShipClaimUsed(3), 4096);
    EXPECT_EQ(m_World->GetShipClaimUsed(20), 0);
    const int32 hid3 = three->m_ID;
    m_World->RemoveObjectByHID(hid3);
    m_World->RemoveObjectByHID(twenty->m_ID);
    EXPECT_EQ(m_World->GetShipClaimUsed(3), 0);
    if (CPlayer* player = m_Engine->GetPlayer(3)) {
        EXPECT_EQ(std::count(player->m_Ships.begin(), player->m_Ships.end(), hid3), 0);
        EXPECT_EQ(player->m_FleetStrength, 0);
    }
}

TEST_F(PropertyShipTest, ARouteOfOneStopIsNotActiveAndTheFirstRequestStoresTheFirstStop)
{
    CHandle* ship = Make(kShip, Sea(0));
    CPropertyShip* property = ShipOf(ship);
    CHandle* own = Kontor(0, 1);
    CHandle* foreign = Kontor(1, 2);
    ASSERT_TRUE(own && foreign);
    const int32 single = MakeRoute(0, {own->m_ID});
    Command(ship, {OBJECTCMD_TRADE_ROUTE, ship->m_ID, single});
    Command(ship, {OBJECTCMD_TRADE_ROUTE_ACTIVE, ship->m_ID, 1});
    EXPECT_TRUE(property->m_isTradeRouteActive);
    EXPECT_FALSE(property->HasActiveTradeRoute());
    EXPECT_EQ(Call(*property, CPropertyShip::kFunctionNextWaypoint), -1);
    EXPECT_EQ(Call(*property, CPropertyShip::kFunctionHasActiveRoute), 0);

    const int32 two = MakeRoute(0, {own->m_ID, foreign->m_ID});
    Command(ship, {OBJECTCMD_TRADE_ROUTE, ship->m_ID, two});
    const CTradeRoute* route = m_Engine->GetPlayer(0)->m_tradeRouteManager.FindRoute(two);
    EXPECT_EQ(route->m_Ships, (std::vector<int32> {ship->m_ID}));
    EXPECT_TRUE(m_Engine->GetPlayer(0)->m_tradeRouteManager.FindRoute(single)->m_Ships.empty());
    EXPECT_EQ(property->GetShipState(), CPropertyShip::SHIPSTATE_TRADEROUTE);
    // A fresh assignment starts at the first stop; a negative one is set on the first request.
    property->m_currentWaypointOnTradeRoute = -1;
    EXPECT_EQ(Call(*property, CPropertyShip::kFunctionNextWaypoint), route->m_Waypoints[0].m_id);
    EXPECT_EQ(property->m_currentWaypointOnTradeRoute, route->m_Waypoints[0].m_id);
    EXPECT_EQ(Call(*property, CPropertyShip::kFunctionHasActiveRoute), 1);
    EXPECT_EQ(Call(*property, CPropertyShip::kFunctionIsStop, {route->m_Waypoints[1].m_id}), 1);
    EXPECT_EQ(Call(*property, CPropertyShip::kFunctionIsStop, {12345}), 0);

    // 0x5000001A off, and nothing while the ship is held.
    ship->m_HandleFlags |= CHandle::HANDLEFLAG_HELD;
    Command(ship, {OBJECTCMD_TRADE_ROUTE_ACTIVE, ship->m_ID, 0});
    EXPECT_TRUE(property->m_isTradeRouteActive);
    ship->m_HandleFlags &= ~CHandle::HANDLEFLAG_HELD;
    Command(ship, {OBJECTCMD_TRADE_ROUTE_ACTIVE, ship->m_ID, 0});
    EXPECT_FALSE(property->m_isTradeRouteActive);
    // The script's switch is on for every value but 1.
    EXPECT_EQ(Call(*property, CPropertyShip::kFunctionSetRouteInactive, {0}), 1);
    EXPECT_TRUE(property->m_isTradeRouteActive);
    EXPECT_EQ(Call(*property, CPropertyShip::kFunctionSetRouteInactive, {1}), 1);
    EXPECT_FALSE(property->m_isTradeRouteActive);
    // Other ids stay unanswered and leave the stack.
    CScriptStack stack {7};
    int32 result = -1;
    EXPECT_FALSE(property->CallFunction(nullptr, 0x1234567, stack, 1, &result));
    EXPECT_EQ(stack.size(), 1u);
}

TEST_F(PropertyShipTest, AnOwnerChangeLeavesNoListRouteOrClaimNamingTheOldHid)
{
    CHandle* ship = Make(kShip, Sea(0));
    CPropertyShip* property = ShipOf(ship);
    CHandle* own = Kontor(0, 1);
    CHandle* foreign = Kontor(1, 2);
    const int32 routeId = MakeRoute(0, {own->m_ID, foreign->m_ID});
    Command(ship, {OBJECTCMD_TRADE_ROUTE, ship->m_ID, routeId});
    const int32 oldHID = ship->m_ID;
    ship->ChangeOwner(1, -1);
    ASSERT_NE(ship->m_ID, oldHID);
    for (int32 player = 0; player < CPlayer::kPlayerCount; ++player)
        if (const CPlayer* p = m_Engine->GetPlayer(player)) {
            EXPECT_EQ(std::count(p->m_Ships.begin(), p->m_Ships.end(), oldHID), 0) << player;
            for (const CTradeRoute& route : p->m_tradeRouteManager.m_TradeRoutes)
                EXPECT_EQ(std::count(route.m_Ships.begin(), route.m_Ships.end(), oldHID), 0) << player;
        }
    // Player 0 keeps only the claims of the map's two ships.
    EXPECT_EQ(m_World->GetShipClaimUsed(0), 2 * 4096);
    EXPECT_EQ(m_World->GetShipClaimUsed(1), 4096);
    const std::vector<int32>& ships = m_Engine->GetPlayer(1)->m_Ships;
    EXPECT_EQ(std::count(ships.begin(), ships.end(), ship->m_ID), 1);
    // The route members stay with the ship.
    EXPECT_EQ(property->m_tradeRouteID, routeId);
}

TEST_F(PropertyShipTest, TheSavegameHoldsTheTwentyMembersAndReadsThemBack)
{
    CHandle* ship = Make(kShip, Sea(0));
    CPropertyShip* property = ShipOf(ship);
    property->m_MapQuestID = 7;
    property->m_MapIslandID = 1;
    property->m_MapEndTime = 25000;
    property->m_LastMoveStatus = true;
    property->m_LastMoveStatusChange = 1200;
    property->m_tradeRouteID = 3;
    property->m_currentWaypointOnTradeRoute = 2;
    property->m_isTradeRouteActive = true;
    property->m_tradedWaresInSlot[512] = {1, 2, 3, 4, 5, 6};
    property->m_tradeRouteEfficiency = 40;
    property->m_zeroEfficiencyTours = 2;
    property->m_IsBoardingEnemyShip = true;
    property->SetShipStateFlag(0, true);
    property->SetShipStateFlag(8, true);
    property->m_EscortPatrol = 2;
    property->m_setGuards = {11, 12};
    property->m_iEscortLead = 1;
    property->m_iEscortEnemy = 99;
    property->m_iEscortPatrolSpeedRestriction = 3000;
    property->ptPatrolWay = {CFixedVector2(4096, 8192), CFixedVector2(-4096, 0)};
    property->m_MapIslandUnitHID = 55;
    const std::string stored = StoredForm(ship);
    const std::string expected =
        "<m_MapQuestID>7</m_MapQuestID>\r\n<m_MapIslandID>1</m_MapIslandID>\r\n<m_MapEndTime>25000</m_MapEndTime>\r\n"
        "<m_LastMoveStatus>1</m_LastMoveStatus>\r\n<m_LastMoveStatusChange>1200</m_LastMoveStatusChange>\r\n"
        "<m_tradeRouteID>3</m_tradeRouteID>\r\n<m_currentWaypointOnTradeRoute>2</m_currentWaypointOnTradeRoute>\r\n"
        "<m_isTradeRouteActive>1</m_isTradeRouteActive>\r\n<m_tradedWaresInSlot><k>512</k>\r\n<v><amount>";
    EXPECT_NE(stored.find(expected), std::string::npos) << stored;
    EXPECT_NE(stored.find("<bitsetString>100000001</bitsetString>"), std::string::npos) << stored;
    EXPECT_NE(stored.find("<ptPatrolWay><arraysize>2</arraysize>"), std::string::npos) << stored;
    EXPECT_NE(stored.find("<m_MapIslandUnitHID>55</m_MapIslandUnitHID>"), std::string::npos) << stored;

    // Read back through the object's savegame path into another ship.
    CHandle* copy = ReadStored(stored);
    CPropertyShip* read = ShipOf(copy);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_MapQuestID, 7);
    EXPECT_EQ(read->m_MapEndTime, 25000);
    EXPECT_EQ(read->m_tradedWaresInSlot, property->m_tradedWaresInSlot);
    EXPECT_EQ(read->m_ShipState, property->m_ShipState);
    EXPECT_EQ(read->m_setGuards, property->m_setGuards);
    EXPECT_EQ(read->ptPatrolWay.size(), 2u);
    EXPECT_EQ(read->ptPatrolWay[1].m_x, -4096);
    EXPECT_EQ(read->m_iEscortPatrolSpeedRestriction, 3000);
    EXPECT_EQ(read->m_MapIslandUnitHID, 55);
    EXPECT_EQ(StoredForm(copy).substr(StoredForm(copy).find("<m_MapQuestID>")),
              stored.substr(stored.find("<m_MapQuestID>")));
}

TEST_F(PropertyShipTest, TheStoredTradeRecordAndPatrolWayAreReadByTheirChildren)
{
    CPropertyShip* ship = ShipOf(Make(kShip, Sea(0)));
    // "k" and "v" by their first letter, missing amounts 0, foreign children skipped;
    // "arraysize" never reserves beyond the children; a missing unit reads 0.
    const std::string text =
        "<Ship><m_tradedWaresInSlot><key>5</key><value><amount><i>1</i><i>2</i></amount></value><x>9</x>"
        "<k>6</k><v><amount><i>7</i><i>7</i><i>7</i><i>7</i><i>7</i><i>7</i></amount></v></m_tradedWaresInSlot>"
        "<ptPatrolWay><arraysize>1000000</arraysize><i><m_x>4096</m_x><m_z>0</m_z></i></ptPatrolWay></Ship>";
    ship->m_MapIslandUnitHID = 3;
    CTestMemoryFile file(text);
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, false));
    ASSERT_TRUE(archive.BeginElement("Ship"));
    EXPECT_TRUE(ship->Serialize(archive, true));
    const std::map<int32, CPropertyShip::TradedAmounts> expected {{5, {1, 2, 0, 0, 0, 0}}, {6, {7, 7, 7, 7, 7, 7}}};
    EXPECT_EQ(ship->m_tradedWaresInSlot, expected);
    ASSERT_EQ(ship->ptPatrolWay.size(), 1u);
    // Never the million of the file: at most its two children.
    EXPECT_LE(ship->ptPatrolWay.capacity(), 2u);
    EXPECT_EQ(ship->m_MapIslandUnitHID, 0);
}

namespace
{
// The trade at a stop and the route efficiency, on the same world.
class TradeAtWaypointTest : public PropertyShipTest
{
};
} // namespace

TEST_F(TradeAtWaypointTest, TheRouteEfficiencyAveragesThePlannedSlotsAndCountsUnusedSlots)
{
    CHandle* ship = Make(kShip, Sea(0));
    CPropertyShip* property = ShipOf(ship);
    CHandle* own = Kontor(0, 1);
    CHandle* foreign = Kontor(1, 2);
    const int32 routeId = MakeRoute(0, {own->m_ID, foreign->m_ID});
    CTradeRoute* route = m_Engine->GetPlayer(0)->m_tradeRouteManager.FindRoute(routeId);
    Command(ship, {OBJECTCMD_TRADE_ROUTE, ship->m_ID, routeId});
    // A route whose quantities are all 0 rates 0.
    property->UpdateTradeRouteEfficiency();
    EXPECT_EQ(property->m_tradeRouteEfficiency, 0);
    // Every stop got its record of zeros.
    EXPECT_EQ(property->m_tradedWaresInSlot.size(), 2u);
    // Slot 0: unload 10 at the first stop, load 10 at the second; slot 1: a
    // quantity of 10 without trade type still counts in the plan.
    route->m_Waypoints[0].m_ware[0] = {kWood, 1, 10, 0};
    route->m_Waypoints[0].m_ware[1] = {kWood, 0, 10, 0};
    route->m_Waypoints[1].m_ware[0] = {kWood, -1, 10, 0};
    property->m_tradedWaresInSlot[own->m_ID] = {10, 0, 0, 0, 0, 0};
    property->m_tradedWaresInSlot[foreign->m_ID] = {5, 0, 0, 0, 0, 0};
    // A stop no longer on the route loses its record.
    property->m_tradedWaresInSlot[987654] = {100, 100, 0, 0, 0, 0};
    property->UpdateTradeRouteEfficiency();
    EXPECT_EQ(property->m_tradedWaresInSlot.count(987654), 0u);
    // (15 x 100 / 20 + 0 x 100 / 10) / 2.
    EXPECT_EQ(property->m_tradeRouteEfficiency, 37);
}

TEST_F(TradeAtWaypointTest, TradingAtAStopAdvancesFromTheStoredWaypointAndCountsEmptyTours)
{
    m_Engine->m_CurPlayerID = 0;
    CHandle* ship = Make(kShip, Sea(0));
    CPropertyShip* property = ShipOf(ship);
    CHandle* own = Kontor(0, 1);
    CHandle* foreign = Kontor(1, 2);
    const int32 routeId = MakeRoute(0, {own->m_ID, foreign->m_ID});
    const CTradeRoute* route = m_Engine->GetPlayer(0)->m_tradeRouteManager.FindRoute(routeId);
    const int32 first = route->m_Waypoints[0].m_id;
    const int32 last = route->m_Waypoints[1].m_id;
    Command(ship, {OBJECTCMD_TRADE_ROUTE, ship->m_ID, routeId});
    // Inactive: true, no advance.
    EXPECT_EQ(Call(*property, CPropertyShip::kFunctionTradeAtWaypoint, {first}), 1);
    EXPECT_EQ(property->m_currentWaypointOnTradeRoute, first);
    Command(ship, {OBJECTCMD_TRADE_ROUTE_ACTIVE, ship->m_ID, 1});
    // Checking a valid stop neither trades nor advances.
    EXPECT_EQ(Call(*property, CPropertyShip::kFunctionCheckWaypoint, {first}), 1);
    EXPECT_EQ(property->m_currentWaypointOnTradeRoute, first);
    // The advance starts from the stored waypoint, not from the stop traded at.
    property->m_currentWaypointOnTradeRoute = last;
    EXPECT_EQ(Call(*property, CPropertyShip::kFunctionTradeAtWaypoint, {first}), 1);
    EXPECT_EQ(property->m_currentWaypointOnTradeRoute, first);
    // An unknown waypoint: true and on to the next.
    EXPECT_TRUE(property->TradeAtWaypoint(4242, false));
    EXPECT_EQ(property->m_currentWaypointOnTradeRoute, last);
    // "EmptyTraderouteRoundCount" 3: the third and the fourth empty tour send 302504.
    auto emptyTourMessages = [&] {
        int32 count = 0;
        for (const CGameMessage& message : m_Engine->GetMessageQueue()->GetMessages())
            count += message.m_MsgId == 302504 && message.m_traderouteID == routeId ? 1 : 0;
        return count;
    };
    property->m_zeroEfficiencyTours = 0;
    for (int32 tour = 1; tour <= 4; ++tour) {
        // Past the text's cool-down, so the queue takes each repeat.
        m_World->AdvanceGameTime(30001);
        EXPECT_TRUE(property->TradeAtWaypoint(last, false));
        EXPECT_EQ(property->m_zeroEfficiencyTours, tour);
        EXPECT_EQ(emptyTourMessages(), std::max(0, tour - 2)) << tour;
    }
    // A tour with an efficiency of 1 or more resets the count.
    CTradeRoute* editable = m_Engine->GetPlayer(0)->m_tradeRouteManager.FindRoute(routeId);
    editable->m_Waypoints[0].m_ware[0] = {kWood, 1, 10, 0};
    property->m_tradedWaresInSlot[own->m_ID] = {10, 0, 0, 0, 0, 0};
    EXPECT_TRUE(property->TradeAtWaypoint(last, false));
    EXPECT_EQ(property->m_tradeRouteEfficiency, 100);
    EXPECT_EQ(property->m_zeroEfficiencyTours, 0);
}

TEST_F(TradeAtWaypointTest, AStopWhoseObjectIsGoneSends302505AndAdvances)
{
    m_Engine->m_CurPlayerID = 0;
    CHandle* ship = Make(kShip, Sea(0));
    CPropertyShip* property = ShipOf(ship);
    CHandle* own = Kontor(0, 1);
    CHandle* target = Make(kShip, Sea(1));
    const int32 routeId = MakeRoute(0, {own->m_ID, target->m_ID});
    const CTradeRoute* route = m_Engine->GetPlayer(0)->m_tradeRouteManager.FindRoute(routeId);
    const int32 gone = route->m_Waypoints[1].m_id;
    Command(ship, {OBJECTCMD_TRADE_ROUTE, ship->m_ID, routeId});
    Command(ship, {OBJECTCMD_TRADE_ROUTE_ACTIVE, ship->m_ID, 1});
    m_World->RemoveObjectByHID(target->m_ID);
    property->m_currentWaypointOnTradeRoute = gone;
    // False with the message; the ship sails on.
    EXPECT_EQ(Call(*property, CPropertyShip::kFunctionTradeAtWaypoint, {gone}), 0);
    EXPECT_EQ(property->m_currentWaypointOnTradeRoute, route->m_Waypoints[0].m_id);
    const std::vector<CGameMessage>& messages = m_Engine->GetMessageQueue()->GetMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().m_MsgId, 302505);
    EXPECT_EQ(messages.back().m_traderouteID, routeId);
    EXPECT_EQ(messages.back().m_menuID, CZQString("STRATEGYMAP"));
}

namespace
{

constexpr int32 kMapQuestGUID = 109100;
constexpr int32 kSeaChart = 20005;
constexpr int32 kLog = 109014; // a quest item, the map quest's "MapItems"
const int32 kTools = ProductFromName("Tools", -1);

// A ship of player 0 standing in island 1's area, and the bundled map quest
// offered there under instance ids the test hands to the quest pools.
class MapQuestTest : public PropertyShipTest
{
protected:
    void SetUp() override
    {
        PropertyShipTest::SetUp();
        // The items as the game knows them (the flotsam each one floats in).
        ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
        ASSERT_TRUE(GetQuestDefinitions()->LoadBase());
        const CQuestDataContainer* quest = GetQuestDefinitions()->FindByGUID(kMapQuestGUID);
        ASSERT_TRUE(quest && quest->GetMapQuest());
        m_Instances[0].Init(77, -1, quest, 0);
        m_Instances[1].Init(78, -1, quest, 0);
        m_Ship = Make(kShip, Sea(0));
        Place(m_Ship, SeaOfIsland(1));
        for (int32 tick = 0; tick < 50 && Walking(m_Ship)->IsMoving(); ++tick)
            Tick();
        ASSERT_FALSE(Walking(m_Ship)->IsMoving());
        m_Property = ShipOf(m_Ship);
        m_Cargo = CargoOf(m_Ship);
    }
    void TearDown() override
    {
        if (m_World)
            for (const CQuestInstance& instance : m_Instances)
                m_World->GetQuestManager()->GetQuestPoolList().RemoveQuestInstance(instance.m_QuestID);
        PropertyShipTest::TearDown();
    }
    void Offer(CQuestInstance& instance)
    {
        m_World->GetQuestManager()->GetQuestPoolList().AddQuestInstance(instance.m_QuestID, &instance);
        m_World->GetIslandManager().FindIsland(1)->AddQuest(instance.m_QuestID, 0, true);
    }
    // The quest asks for 10 t of wood, 5 t of tools and a captain's log.
    void Load(int32 wood, int32 tools, int32 logs = 1)
    {
        m_Cargo->ClearAll();
        m_Cargo->AddGoods(kWood, wood, false, 0);
        m_Cargo->AddGoods(kTools, tools, false, 0);
        if (logs > 0)
            m_Cargo->AddGoods(kLog, logs, false, 0);
    }
    void Step(int32 ms = 100)
    {
        m_Property->Update();
        m_World->AdvanceGameTime(ms);
    }
    // Waits out the running charting and takes the step that ends it.
    void StepToTheEnd()
    {
        while (m_World->GetGameTime() < m_Property->m_MapEndTime)
            Step(1000);
        Step();
    }

    CQuestInstance m_Instances[2];
    CHandle* m_Ship = nullptr;
    CPropertyShip* m_Property = nullptr;
    CPropertyTransport* m_Cargo = nullptr;
};

} // namespace

TEST_F(MapQuestTest, ExactlyTheProductsStartTheQuestOneTonLessOrAnotherNationDoNot)
{
    Offer(m_Instances[0]);
    Load(9, 5);
    Step();
    EXPECT_EQ(m_Property->m_MapQuestID, 0);
    Load(10, 5, 0);
    Step();
    EXPECT_EQ(m_Property->m_MapQuestID, 0);
    m_Engine->GetPlayer(0)->m_NationID = 2;
    Load(10, 5);
    Step();
    EXPECT_EQ(m_Property->m_MapQuestID, 0);
    m_Engine->GetPlayer(0)->m_NationID = 0;
    const int32 now = m_World->GetGameTime();
    Step();
    EXPECT_EQ(m_Property->m_MapQuestID, 77);
    EXPECT_EQ(m_Property->m_MapIslandID, 1);
    EXPECT_EQ(m_Property->m_MapEndTime, now + 20000);
    // The charting unit stands hidden at the ship.
    CHandle* unit = GetHandleByHID(m_Property->m_MapIslandUnitHID, m_World);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->m_GUID, 105006);
    EXPECT_EQ(unit->GetStatus(), CHandle::STATUS_HIDDEN);
    EXPECT_TRUE(m_Property->IsNeededForMapQuest(kWood));
    EXPECT_TRUE(m_Property->IsNeededForMapQuest(kLog));
    EXPECT_FALSE(m_Property->IsNeededForMapQuest(ProductFromName("Fish", -1)));
}

TEST_F(MapQuestTest, TheFirstSatisfiableQuestIsTakenAndAMoveCancelsItKeepingTheGoods)
{
    Offer(m_Instances[1]);
    Offer(m_Instances[0]);
    Load(10, 5);
    Step();
    ASSERT_EQ(m_Property->m_MapQuestID, 78);
    const int32 unitHID = m_Property->m_MapIslandUnitHID;
    ASSERT_NE(unitHID, 0);
    ASSERT_TRUE(Walking(m_Ship)->MoveTo(m_Ship->m_Position.m_x + 20 * kTile, m_Ship->m_Position.m_z));
    Tick();
    EXPECT_EQ(m_Property->m_MapQuestID, 0);
    EXPECT_EQ(m_Property->m_MapIslandUnitHID, 0);
    const CHandle* unit = GetHandleByHID(unitHID, m_World);
    EXPECT_TRUE(!unit || unit->GetStatus() == CHandle::STATUS_REMOVAL_PENDING);
    EXPECT_EQ(m_Cargo->GetAmountOf(kWood, 0), 10);
    // Still offered.
    EXPECT_TRUE(m_World->GetIslandManager().FindIsland(1)->HasQuest(78, 0));
}

TEST_F(MapQuestTest, AtTheEndTheGoodsAreDeliveredForTheQuestItemOrTheQuestEndsShortOfGoods)
{
    m_Engine->m_CurPlayerID = 0;
    Offer(m_Instances[0]);
    Load(10, 5);
    m_Cargo->AddGoods(kWood, 3, false, 0);
    Step();
    ASSERT_EQ(m_Property->m_MapQuestID, 77);
    // Short of goods at the end: nothing is unloaded and the quest stays offered.
    m_Cargo->AddGoods(kTools, -1, false, 0);
    StepToTheEnd();
    EXPECT_EQ(m_Property->m_MapQuestID, 0);
    EXPECT_EQ(m_Cargo->GetAmountOf(kWood, 0), 13);
    EXPECT_TRUE(m_World->GetIslandManager().FindIsland(1)->HasQuest(77, 0));
    // With all goods: delivered, the quest leaves the island and its item comes aboard.
    m_Cargo->AddGoods(kTools, 1, false, 0);
    Step();
    ASSERT_EQ(m_Property->m_MapQuestID, 77);
    StepToTheEnd();
    EXPECT_EQ(m_Property->m_MapQuestID, 0);
    EXPECT_EQ(m_Cargo->GetAmountOf(kWood, 0), 3);
    EXPECT_EQ(m_Cargo->GetAmountOf(kTools, 0), 0);
    EXPECT_EQ(m_Cargo->GetAmountOf(kSeaChart, 77), 1);
    EXPECT_FALSE(m_World->GetIslandManager().FindIsland(1)->HasQuest(77, 0));
    const std::vector<CGameMessage>& messages = m_Engine->GetMessageQueue()->GetMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().m_MsgId, 302600);
    EXPECT_EQ(messages.back().m_HID, m_Ship->m_ID);
}

TEST_F(MapQuestTest, ADeliveryToAFullCargoDropsTheQuestItemAsFlotsam)
{
    m_Engine->m_CurPlayerID = 0;
    // Open water of island 1's area inside the world's diamond, where flotsam can float.
    Place(m_Ship, CFixedVector2(56 * kTile + kTile / 2, 46 * kTile + kTile / 2));
    for (int32 tick = 0; tick < 50 && Walking(m_Ship)->IsMoving(); ++tick)
        Tick();
    ASSERT_FALSE(Walking(m_Ship)->IsMoving());
    ASSERT_EQ(m_World->GetIslandIDAtPosition(m_Ship->m_Position), 1);
    Offer(m_Instances[0]);
    // Every slot stays taken after the delivery: 10 t of wood, 5 t of tools
    // and one of the two logs go, the flour stays.
    Load(20, 10, 2);
    m_Cargo->AddGoods(ProductFromName("Flour", -1), 50, false, 0);
    ASSERT_EQ(m_Cargo->GetFreeSlotCount(), 0);
    Step();
    ASSERT_EQ(m_Property->m_MapQuestID, 77);
    const int32 next = m_World->PeekNextObjectID();
    StepToTheEnd();
    EXPECT_EQ(m_Property->m_MapQuestID, 0);
    EXPECT_EQ(m_Cargo->GetAmountOf(kLog, 0), 1);
    EXPECT_EQ(m_Cargo->GetAmountOf(kSeaChart, 77), 0);
    const CHandle* flotsam = nullptr;
    for (int32 hid = next; hid < m_World->PeekNextObjectID() && !flotsam; ++hid)
        if (const CHandle* object = GetHandleByHID(hid, m_World); object && object->m_GUID == 15900)
            flotsam = object;
    ASSERT_NE(flotsam, nullptr);
    const auto* floating = static_cast<const CPropertyTransport*>(flotsam->GetProperty(PROPERTYTYPE_TRANSPORT));
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->GetAmountOf(kSeaChart, 77), 1);
}
