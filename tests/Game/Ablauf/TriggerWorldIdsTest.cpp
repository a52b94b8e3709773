// The mission script's ids that act on the objects of a loaded map: items
// and cargo, trade routes, orders to units and cataclysms, each against the
// real game engine and the bundled map with its ships, Kontors and houses.

#include "Game/Ablauf/TriggerEngine.h"
#include "tests/Game/Ablauf/TriggerLines.h"

#include "tests/Game/Island/CargoTestSupport.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Game/Cataclysm.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyInfoLayer.h"
#include "Game/Island/PropertyProduction.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "data/PropertyGroupsBalancing.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/TradeRouteManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

const int32 kWood = ProductFromName("Wood", -1);
constexpr int32 kSails = 20001; // an ordinary item
constexpr int32 kHouse = 102001;
constexpr int32 kFarm = 103001;
constexpr int32 kWarship = 110000;

class TriggerWorldIdsTest : public CCargoTest
{
protected:
    void SetUp() override
    {
        CCargoTest::SetUp();
        m_Triggers = std::make_unique<CTriggerEngine>();
        m_Triggers->SetGameEngine(m_Engine.get());
        Player(0)->SetType(PLAYERTYPE_HUMAN);
        Player(0)->SetActive(true);
        Player(1)->SetType(PLAYERTYPE_COMPUTER);
        Player(1)->SetActive(true);
        m_Engine->m_CurPlayerID = 0;
        m_Kontor = Kontor(0);
        ASSERT_NE(m_Kontor, nullptr);
        m_IslandID = m_Kontor->GetIslandID();
        m_Triggers->m_IslandContainer["Home"] = {m_IslandID};
        const CIslandRecord* record = CGOPManager::GetInstance()->GetIsland(m_IslandID, false);
        ASSERT_NE(record, nullptr);
        m_IslandName = record->GetName().GetString();
        const CFixedVector3 sea = FindSea();
        m_ShipA = Named(MakeObject(kShip, 0, sea), "ShipA");
        m_ShipB = Named(MakeObject(kShip, 0, CFixedVector3(sea.m_x + 4096, 0, sea.m_z)), "ShipB");
        ASSERT_NE(m_ShipA, nullptr);
        ASSERT_NE(m_ShipB, nullptr);
        m_Triggers->m_UnitContainer["Fleet"] = {m_ShipA->m_ID, m_ShipB->m_ID};
    }
    void TearDown() override
    {
        m_Triggers.reset();
        CCargoTest::TearDown();
    }
    CHandle* Named(CHandle* object, const char* name)
    {
        if (object != nullptr)
            CGOPManager::GetInstance()->SetObjectName(object->m_ID, name);
        return object;
    }
    // An object on the home island next to the Kontor.
    CHandle* OnLand(int32 guid, int32 dx, int32 dz, const char* name)
    {
        const CFixedVector3 at(m_Kontor->m_Position.m_x + 4096 * dx, 0, m_Kontor->m_Position.m_z + 4096 * dz);
        return Named(MakeObject(guid, 0, at), name);
    }
    bool Do(int32 id, const std::string& parameters) { return TriggerLines::Do(*m_Triggers, id, parameters); }
    // A map area of the world: the square of half side "side" around (x, z).
    CWorldArea& AddSquareMapArea(const char* name, int64 x, int64 z, int64 side)
    {
        auto area = std::make_unique<CWorldArea>();
        area->m_Name = name;
        area->m_Shape.SetPolygon({CFixedVector2(x - side, z - side), CFixedVector2(x + side, z - side),
                                  CFixedVector2(x + side, z + side), CFixedVector2(x - side, z + side)});
        CGOPManager::GetInstance()->GetAreas().push_back(std::move(area));
        return *CGOPManager::GetInstance()->GetAreas().back();
    }
    int32 NamedRoute(int32 player, const std::string& key) const
    {
        for (const auto& [entry, route] : m_Triggers->m_NamedTradeRoutes)
            if (entry.first == player && key == entry.second.GetString())
                return route;
        return -1;
    }
    int32 Held(CHandle* object, int32 ware) { return Cargo(object)->GetAmountOf(ware, 0); }
    CWarehouse& City() { return *m_Kontor->GetCity(); }
    std::string NameOf(const CHandle* object) const
    {
        const CZQString* name = CGOPManager::GetInstance()->GetObjectName(object->m_ID);
        return name != nullptr ? name->GetString() : "";
    }

    std::unique_ptr<CTriggerEngine> m_Triggers;
    CHandle* m_Kontor = nullptr;
    CHandle* m_ShipA = nullptr;
    CHandle* m_ShipB = nullptr;
    int32 m_IslandID = -1;
    std::string m_IslandName;
};

} // namespace

TEST_F(TriggerWorldIdsTest, ItemsReachTheNamedObjectTheGroupAndTheWarehouses)
{
    struct SCase
    {
        int32 id;
        const char* line;
        bool shipA;
        bool shipB;
    };
    // Each row on fresh ships: which of the two then hold the item.
    const SCase cases[] = {{1124, "ShipA", true, false},  {1124, "Nobody", false, false},
                           {1125, "Fleet", true, true},   {1125, "NoGroup", false, false},
                           {1124, "ShipB", false, true}};
    for (const SCase& row : cases) {
        for (CHandle* ship : {m_ShipA, m_ShipB})
            for (int32 slot = 0; slot < Items(ship)->GetSlotCount(); ++slot)
                Items(ship)->RemoveItem(slot, true);
        EXPECT_TRUE(Do(row.id, std::to_string(kSails) + ";" + row.line));
        EXPECT_EQ(Items(m_ShipA)->HasItem(kSails), row.shipA) << row.id << " " << row.line;
        EXPECT_EQ(Items(m_ShipB)->HasItem(kSails), row.shipB) << row.id << " " << row.line;
    }

    // The player's warehouse on the group's islands, where it keeps items.
    if (CPropertyItemContainer* store = Items(m_Kontor)) {
        const int32 before = store->CountItem(kSails);
        Do(1123, std::to_string(kSails) + ";0;Home");
        EXPECT_EQ(store->CountItem(kSails), before + (store->CanAddItem(kSails) || before > 0 ? 1 : 0));
        Do(1123, std::to_string(kSails) + ";0;NoIsles");
        Do(1123, std::to_string(kSails) + ";1;Home");
        EXPECT_LE(store->CountItem(kSails), before + 1) << "another player's group or none adds nothing";
    }
}

TEST_F(TriggerWorldIdsTest, DistributedCargoFillsTheGroupsShipsOneAfterTheOther)
{
    const int32 room = Cargo(m_ShipA)->GetFreeSpace(kWood);
    ASSERT_GT(room, 10);
    // More than the first ship takes: the rest goes to the second.
    EXPECT_TRUE(Do(1155, std::to_string(room + 7) + ";" + std::to_string(kWood) + ";Fleet"));
    EXPECT_EQ(Held(m_ShipA, kWood), room);
    EXPECT_EQ(Held(m_ShipB, kWood), 7);
    // 1156 is the same action; what no ship can take is dropped.
    const int32 left = Cargo(m_ShipB)->GetFreeSpace(kWood);
    EXPECT_TRUE(Do(1156, std::to_string(left + 50) + ";" + std::to_string(kWood) + ";Fleet"));
    EXPECT_EQ(Held(m_ShipA, kWood), room);
    EXPECT_EQ(Held(m_ShipB, kWood), 7 + left);
    // Nothing or a missing group loads nothing.
    Cargo(m_ShipA)->AddGoods(kWood, -room, false, 0);
    Do(1155, "0;" + std::to_string(kWood) + ";Fleet");
    Do(1155, "5;" + std::to_string(kWood) + ";NoGroup");
    EXPECT_EQ(Held(m_ShipA, kWood), 0);
}

// A script loads a group's ships and hands them to another player: the cargo
// goes with them, is marked as new for the cargo panel of the new owner (the
// owner change marks it, the loading does not), and the hand-over shows no
// info icon over the ships (an icon of reason 0 would be the script quest's).
TEST_F(TriggerWorldIdsTest, ShipsAScriptLoadsAndHandsOverKeepTheirCargoMarkedNewWithoutAnInfoIcon)
{
    ASSERT_TRUE(Do(900, "30;" + std::to_string(kWood) + ";Fleet"));
    for (CHandle* ship : {m_ShipA, m_ShipB}) {
        ASSERT_EQ(Held(ship, kWood), 30);
        EXPECT_FALSE(Cargo(ship)->GetSlot(0).m_highlightSlotOnShow) << "loading marks nothing";
    }
    const int32 oldA = m_ShipA->m_ID;
    ASSERT_TRUE(Do(14, "Fleet;1"));
    for (CHandle* ship : {m_ShipA, m_ShipB}) {
        EXPECT_EQ(ship->m_PlayerID, 1);
        EXPECT_EQ(Held(ship, kWood), 30);
        EXPECT_TRUE(Cargo(ship)->GetSlot(0).m_highlightSlotOnShow);
        const auto* info = dynamic_cast<const CPropertyInfoLayer*>(ship->GetProperty(PROPERTYTYPE_INFOLAYER));
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(info->HasInfo(0)) << "the script quest's marker";
    }
    // The new owner's ship has a HID of its own; the name and the group follow it.
    EXPECT_NE(m_ShipA->m_ID, oldA);
    EXPECT_EQ(NameOf(m_ShipA), "ShipA");
    EXPECT_EQ(m_Triggers->m_UnitContainer["Fleet"], (std::set<int32>{m_ShipA->m_ID, m_ShipB->m_ID}));
}

TEST_F(TriggerWorldIdsTest, TakenWaresComeFromTheWarehousesInWholeTonsThenFromTheShips)
{
    struct SCase
    {
        int32 id;
        int32 tons;
        int32 stock;  // kilograms in the warehouse before
        int32 cargo;  // tons on ship A before
        int32 stockAfter;
        int32 cargoAfter;
    };
    // Warehouses count kilograms, a ship's hold tons.
    const SCase cases[] = {
        {1168, 2, 2500, 5, 500, 5},  // whole tons from the warehouse only
        {1169, 3, 2500, 5, 500, 4},  // the third ton from the ship
        {1168, 10, 2500, 5, 500, 0}, // more than there is: all but the broken ton
        {1168, 0, 2500, 5, 2500, 5}, // nothing
        {1168, -4, 2500, 5, 2500, 5} // a negative amount takes nothing
    };
    for (const SCase& row : cases) {
        SetStock(City(), kWood, row.stock);
        Cargo(m_ShipA)->AddGoods(kWood, row.cargo - Held(m_ShipA, kWood), false, 0);
        EXPECT_TRUE(Do(row.id, std::to_string(row.tons) + ";" + std::to_string(kWood) + ";0"));
        EXPECT_EQ(City().GetStock(kWood), row.stockAfter) << row.tons;
        EXPECT_EQ(Held(m_ShipA, kWood), row.cargoAfter) << row.tons;
    }
    // Another player's wares are not taken.
    SetStock(City(), kWood, 3000);
    Do(1168, "3;" + std::to_string(kWood) + ";1");
    EXPECT_EQ(City().GetStock(kWood), 3000);
}

TEST_F(TriggerWorldIdsTest, HitpointsAndNamedShipsGoIntoVariablesAndNames)
{
    CHandle* house = OnLand(kHouse, 3, 3, "House");
    ASSERT_NE(house, nullptr);
    CPropertyHitpoints* hitpoints = house->GetHitpointsProperty();
    ASSERT_NE(hitpoints, nullptr);
    const int32 maximum = hitpoints->GetMaxHitpoints();
    hitpoints->ChangeHitpoints(-maximum / 4, 1, 0, false);
    ASSERT_LT(hitpoints->GetHitpoints(), maximum);
    const int32 now = hitpoints->GetHitpoints();
    struct SCase
    {
        const char* line;
        int32 value;
    };
    const SCase cases[] = {{"HP;0;House", now},   {"HP;1;House", now * 100 / maximum},
                           {"HP;2;House", 0},     {"HP;0;Nobody", 0}};
    for (const SCase& row : cases) {
        m_Triggers->SetVariable("HP", -99);
        EXPECT_TRUE(Do(1162, row.line));
        EXPECT_EQ(m_Triggers->GetValue("HP"), row.value) << row.line;
    }

    // 1144: the first of the player's ships whose cargo compares true.
    Cargo(m_ShipB)->AddGoods(kWood, 30, false, 0);
    const std::string wood = std::to_string(kWood);
    Do(1144, "0;2;20;" + wood + ";Laden");
    EXPECT_EQ(NameOf(m_ShipB), "Laden");
    Do(1144, "0;-1;20;" + wood + ";Never");
    EXPECT_LE(CGOPManager::GetInstance()->FindObjectByName("Never"), 0) << "a negative code names nothing";
    // The first ship below one ton: one of the player's, not the laden one.
    Do(1144, "0;0;1;" + wood + ";Empty");
    const CHandle* empty = GetHandleByHID(CGOPManager::GetInstance()->FindObjectByName("Empty"), World());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_PlayerID, 0);
    EXPECT_NE(empty, m_ShipB);
    // 1145: an item in the container (p2 = 0) or a ware in the hold.
    Items(m_ShipA)->AddItem(kSails);
    Do(1145, "0;0;" + std::to_string(kSails) + ";WithSails");
    EXPECT_EQ(NameOf(m_ShipA), "WithSails");
    Do(1145, "0;1;" + wood + ";WithWood");
    EXPECT_EQ(NameOf(m_ShipB), "WithWood");
}

TEST_F(TriggerWorldIdsTest, ObjectsFoundInAnAreaAreCountedGroupedAndNamed)
{
    CNamedAreaShape sea;
    sea.m_Name = "Sea";
    sea.m_Shape.SetCircle(CFixedVector2(m_ShipA->m_Position.m_x, m_ShipA->m_Position.m_z), 4096 * 3);
    m_Triggers->m_AreaContainer["Sea"] = {sea};
    const std::string ship = std::to_string(kShip);
    struct SCount
    {
        const char* line;
        int32 count;
    };
    const SCount counts[] = {{"N;104001;0;Sea", 2}, {"N;104001;1;Sea", 0}, {"N;102001;0;Sea", 0},
                             {"N;104001;0;NoArea", 0}};
    for (const SCount& row : counts) {
        m_Triggers->SetVariable("N", -1);
        EXPECT_TRUE(Do(1142, row.line));
        EXPECT_EQ(m_Triggers->GetValue("N"), row.count) << row.line;
    }

    // 1143 edits the group with what the same query finds.
    Do(1143, "0;" + ship + ";0;Sea;Found");
    EXPECT_EQ(m_Triggers->m_UnitContainer.at("Found"), (std::set<int32> {m_ShipA->m_ID, m_ShipB->m_ID}));
    Do(1143, "1;" + ship + ";0;Sea;Found");
    EXPECT_EQ(m_Triggers->m_UnitContainer.count("Found"), 0u);

    // 1139 names the first object found; 1163 only one of the owner's.
    Do(1163, "1;" + ship + ";Sea;Foreign");
    EXPECT_LE(CGOPManager::GetInstance()->FindObjectByName("Foreign"), 0);
    Do(1139, ship + ";Sea;First");
    const int32 first = CGOPManager::GetInstance()->FindObjectByName("First");
    EXPECT_TRUE(first == m_ShipA->m_ID || first == m_ShipB->m_ID) << first;
    Do(1163, "0;" + ship + ";Sea;Own");
    const int32 own = CGOPManager::GetInstance()->FindObjectByName("Own");
    EXPECT_TRUE(own == m_ShipA->m_ID || own == m_ShipB->m_ID) << own;
}

TEST_F(TriggerWorldIdsTest, NamedTradeRoutesAreBuiltStoppedAssignedAndSwitched)
{
    const int32 routesBefore = static_cast<int32>(Player(0)->m_tradeRouteManager.GetRouteCount());
    ASSERT_NE(g_pBalancing, nullptr);
    ASSERT_LT(routesBefore, g_pBalancing->GetMaxPlayerTraderouteCount()) << "room for one more route";
    EXPECT_TRUE(Do(1128, "0;Run;0"));
    const int32 id = NamedRoute(0, "Run");
    ASSERT_GE(id, 0);
    CTradeRoute* route = Player(0)->m_tradeRouteManager.FindRoute(id);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(static_cast<int32>(Player(0)->m_tradeRouteManager.GetRouteCount()), routesBefore + 1);
    // A player that does not exist gets no route.
    Do(1128, "99;Nope;0");
    EXPECT_EQ(NamedRoute(99, "Nope"), -1);

    // A stop at the named object; unknown key or object: no stop.
    Named(m_Kontor, "Kontor");
    EXPECT_TRUE(Do(1164, "Run;0;Kontor;0"));
    Do(1164, "NoRoute;0;Kontor;0");
    Do(1164, "Run;0;Nobody;0");
    route = Player(0)->m_tradeRouteManager.FindRoute(id);
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(route->m_Waypoints.size(), 1u);
    const CTradeRouteWaypoint* stop = route->FindWaypointByTarget(m_Kontor->m_ID, 0, false);
    ASSERT_NE(stop, nullptr);
    // Transfer at the stop: p3 = 0 negates the amount, and below 1 loads.
    struct STransfer
    {
        const char* negate;
        int32 direction;
    };
    const STransfer transfers[] = {{"0", 1}, {"1", -1}};
    for (const STransfer& row : transfers) {
        Do(1165, std::string("Run;0;") + row.negate + ";" + std::to_string(kWood) + ";20;Kontor");
        stop = Player(0)->m_tradeRouteManager.FindRoute(id)->FindWaypointByTarget(m_Kontor->m_ID, 0, false);
        ASSERT_NE(stop, nullptr);
        bool found = false;
        for (const STradeSlot& slot : stop->m_ware)
            found = found || (slot.m_productType == kWood && slot.m_tradeType == row.direction);
        EXPECT_TRUE(found) << row.negate;
    }
    // A route runs with two stops: the partner's Kontor.
    CHandle* partner = Named(Kontor(1), "Partner");
    ASSERT_NE(partner, nullptr);
    Do(1164, "Run;0;Partner;0");
    ASSERT_EQ(Player(0)->m_tradeRouteManager.FindRoute(id)->m_Waypoints.size(), 2u);

    // The ship joins its owner's named route, switches and leaves.
    EXPECT_TRUE(Do(1131, "ShipA;Run"));
    auto* ship = static_cast<CPropertyShip*>(m_ShipA->GetProperty(PROPERTYTYPE_SHIP));
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->m_tradeRouteID, id);
    struct SSwitch
    {
        const char* code;
        bool active;
    };
    const SSwitch switches[] = {{"1", true}, {"0", false}, {"2", true}, {"2", false}, {"1", true}, {"7", false}};
    for (const SSwitch& row : switches) {
        Do(1456, std::string("Run;0;") + row.code);
        EXPECT_EQ(ship->HasActiveTradeRoute(), row.active) << "1456 " << row.code;
    }
    for (const SSwitch& row : switches) {
        Do(1160, std::string("ShipA;") + row.code);
        EXPECT_EQ(ship->HasActiveTradeRoute(), row.active) << "1160 " << row.code;
    }
    Do(1131, "ShipB;NoRoute");
    EXPECT_EQ(static_cast<CPropertyShip*>(m_ShipB->GetProperty(PROPERTYTYPE_SHIP))->m_tradeRouteID, -1);
    EXPECT_TRUE(Do(1132, "ShipA"));
    EXPECT_EQ(ship->m_tradeRouteID, -1);
}

TEST_F(TriggerWorldIdsTest, RouteStopsAndTransfersAtAWarehouseFoundByItsIslandsName)
{
    // The island by its record's name, in any case.
    CIslandRecord* record = CGOPManager::GetInstance()->GetIsland(m_IslandID, false);
    ASSERT_NE(record, nullptr);
    if (record->Name.IsEmpty())
        record->Name = "Home Isle";
    const std::string island = record->Name.GetString();
    ASSERT_EQ(CTriggerEngine::FindIslandByName(CZQString(island.c_str())), m_IslandID);
    CIsland* home = World()->GetIsland(m_IslandID);
    ASSERT_NE(home, nullptr);
    const int32 warehouse = home->GetWarehouseHID(0);
    ASSERT_GT(warehouse, 0);

    EXPECT_TRUE(Do(1128, "0;Run;0"));
    const int32 id = NamedRoute(0, "Run");
    ASSERT_GE(id, 0);
    // Key, player, warehouse owner, island; an unknown island, an owner
    // without a warehouse there and an unknown key add nothing.
    EXPECT_TRUE(Do(1129, "Run;0;0;" + island));
    Do(1129, "Run;0;0;Nowhere");
    Do(1129, "Run;0;7;" + island);
    Do(1129, "NoRoute;0;0;" + island);
    CTradeRoute* route = Player(0)->m_tradeRouteManager.FindRoute(id);
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(route->m_Waypoints.size(), 1u);
    ASSERT_NE(route->FindWaypointByTarget(warehouse, 0, false), nullptr);

    // Key, player, negate, ware, amount, warehouse owner, island.
    struct STransfer
    {
        const char* negate;
        int32 direction;
    };
    for (const STransfer& row : {STransfer {"0", 1}, STransfer {"1", -1}}) {
        EXPECT_TRUE(Do(1130, std::string("Run;0;") + row.negate + ";" + std::to_string(kWood) + ";20;0;" + island));
        const CTradeRouteWaypoint* stop =
            Player(0)->m_tradeRouteManager.FindRoute(id)->FindWaypointByTarget(warehouse, 0, false);
        ASSERT_NE(stop, nullptr);
        bool found = false;
        for (const STradeSlot& slot : stop->m_ware)
            found = found || (slot.m_productType == kWood && slot.m_tradeType == row.direction);
        EXPECT_TRUE(found) << row.negate;
    }
    // At an island without such a stop nothing changes.
    Do(1130, std::string("Run;0;0;") + std::to_string(kWood) + ";20;0;Nowhere");
}

TEST_F(TriggerWorldIdsTest, OrdersToUnitsMoveAndPauseTheirTargets)
{
    // 1135: the group's ships head for the object's position.
    CHandle* farm = OnLand(kFarm, 4, -3, "Farm");
    ASSERT_NE(farm, nullptr);
    m_Triggers->m_UnitContainer["Pair"] = {m_ShipA->m_ID};
    EXPECT_TRUE(Do(1135, "Pair;ShipB"));
    auto* walking = dynamic_cast<CPropertyWalking*>(m_ShipA->GetProperty(PROPERTYTYPE_WALKING));
    ASSERT_NE(walking, nullptr);
    EXPECT_TRUE(walking->IsMoving());
    const CFixedVector2 target = walking->GetFinalTarget();
    EXPECT_LE(std::abs(target.m_x - m_ShipB->m_Position.m_x), 4096);
    EXPECT_LE(std::abs(target.m_z - m_ShipB->m_Position.m_z), 4096);
    // A missing target gives no order.
    auto* other = dynamic_cast<CPropertyWalking*>(m_ShipB->GetProperty(PROPERTYTYPE_WALKING));
    ASSERT_NE(other, nullptr);
    m_Triggers->m_UnitContainer["Pair"] = {m_ShipB->m_ID};
    Do(1135, "Pair;Nobody");
    EXPECT_FALSE(other->IsMoving());

    // 150: the group heads for the named position, and a ship sent on its
    // way leaves its battle; an unknown position gives no order.
    CHandle* warship = Named(MakeObject(kWarship, 0, CFixedVector3(m_ShipB->m_Position.m_x + 4096, 0,
                                                                   m_ShipB->m_Position.m_z)),
                             "Warship");
    ASSERT_NE(warship, nullptr);
    auto* combat = static_cast<CPropertyShipCombat*>(warship->GetProperty(PROPERTYTYPE_SHIPCOMBAT));
    auto* sailing = dynamic_cast<CPropertyWalking*>(warship->GetProperty(PROPERTYTYPE_WALKING));
    ASSERT_NE(combat, nullptr);
    ASSERT_NE(sailing, nullptr);
    combat->m_TargetHID = m_ShipA->m_ID;
    combat->m_BattleState = CPropertyShipCombat::BATTLE_FIGHT;
    m_Triggers->m_UnitContainer["Pair"] = {warship->m_ID};
    Do(150, "Pair;NoPosition");
    EXPECT_FALSE(sailing->IsMoving());
    EXPECT_EQ(combat->m_BattleState, CPropertyShipCombat::BATTLE_FIGHT);
    m_Triggers->m_PositionContainer["Away"] =
        CFixedVector2(m_ShipA->m_Position.m_x + 4096 * 3, m_ShipA->m_Position.m_z);
    EXPECT_TRUE(Do(150, "Pair;Away"));
    EXPECT_TRUE(sailing->IsMoving());
    EXPECT_EQ(combat->m_BattleState, CPropertyShipCombat::BATTLE_NONE);
    EXPECT_EQ(combat->m_TargetHID, -1);

    // 1137 and 1138: production paused and resumed.
    auto* production = dynamic_cast<CPropertyProduction*>(farm->GetProductionProperty());
    ASSERT_NE(production, nullptr);
    struct SCase
    {
        int32 id;
        const char* line;
        bool stopped;
    };
    const SCase cases[] = {{1137, "1;Farm", true}, {1137, "0;Farm", false}, {1137, "1;Farm", true},
                           {1137, "2;Farm", false}, {1138, "1;Farms", true}, {1138, "0;Farms", false},
                           {1137, "1;Nobody", false}};
    m_Triggers->m_UnitContainer["Farms"] = {farm->m_ID, m_ShipA->m_ID};
    for (const SCase& row : cases) {
        EXPECT_TRUE(Do(row.id, row.line));
        EXPECT_EQ(production->IsProductionStopped(), row.stopped) << row.id << " " << row.line;
    }
}

TEST_F(TriggerWorldIdsTest, CataclysmsInfectDamageAndSetFireOnTheGroupsHouses)
{
    CHandle* house = OnLand(kHouse, 3, 3, "House");
    ASSERT_NE(house, nullptr);
    auto* residence = static_cast<CPropertyResidenceBuilding*>(house->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
    ASSERT_NE(residence, nullptr);
    CPropertyHitpoints* hitpoints = house->GetHitpointsProperty();
    ASSERT_NE(hitpoints, nullptr);
    m_Triggers->m_UnitContainer["Houses"] = {house->m_ID, m_ShipA->m_ID};
    const int32 threshold = hitpoints->GetBurnThresholdHitpoints();
    ASSERT_GT(threshold, 1);

    // 1178 state 0: the plague is set on the house, and no cataclysm starts.
    EXPECT_TRUE(Do(1178, "0;Houses"));
    EXPECT_TRUE(residence->IsInfected());
    EXPECT_FALSE(Player(0)->IsHouseInCataclysm(house->m_ID));
    residence->Cure(true);

    // 1178 state 1: one point below the share that burns; again one more.
    Do(1178, "1;Houses");
    EXPECT_EQ(hitpoints->GetHitpoints(), threshold - 1);
    Do(1178, "1;Houses");
    EXPECT_EQ(hitpoints->GetHitpoints(), threshold - 2);
    hitpoints->ChangeHitpoints(hitpoints->GetMaxHitpoints(), 1, 0, false);
    // Other states do nothing.
    const int32 full = hitpoints->GetHitpoints();
    Do(1178, "3;Houses");
    EXPECT_EQ(hitpoints->GetHitpoints(), full);
    EXPECT_FALSE(residence->IsInfected());

    // 1140 plague: the house is infected and the owner's cataclysm starts there.
    EXPECT_TRUE(Do(1140, "1;Houses"));
    EXPECT_TRUE(residence->IsInfected());
    EXPECT_TRUE(Player(0)->IsHouseInCataclysm(house->m_ID));
    EXPECT_TRUE(Player(0)->HasCataclysmOnIsland(CCataclysmObjects::CLASS_PLAGUE, m_IslandID));
}

TEST_F(TriggerWorldIdsTest, AFireCataclysmStartsBelowTheShareThatBurns)
{
    CHandle* house = OnLand(kHouse, 3, 3, "House");
    ASSERT_NE(house, nullptr);
    CPropertyHitpoints* hitpoints = house->GetHitpointsProperty();
    ASSERT_NE(hitpoints, nullptr);
    m_Triggers->m_UnitContainer["Houses"] = {house->m_ID};
    EXPECT_TRUE(Do(1140, "0;Houses"));
    EXPECT_EQ(hitpoints->GetHitpoints(), hitpoints->GetBurnThresholdHitpoints() - 1);
    EXPECT_TRUE(Player(0)->IsHouseInCataclysm(house->m_ID));
    // Another kind, or a group without houses, starts nothing.
    const int32 now = hitpoints->GetHitpoints();
    Do(1140, "2;Houses");
    Do(1140, "0;Fleet");
    EXPECT_EQ(hitpoints->GetHitpoints(), now);
}

namespace
{
// The balancing's fire settings, given back as they were.
class CFireSettingsGuard
{
public:
    CFireSettingsGuard() : m_Saved(Fire()) {}
    ~CFireSettingsGuard() { Fire() = m_Saved; }
    static SBalancingFire& Fire() { return *const_cast<SBalancingFire*>(g_pBalancing->GetFireSettings()); }

private:
    SBalancingFire m_Saved;
};
} // namespace

TEST_F(TriggerWorldIdsTest, ASetFireSmokesWithADamageDrawnBetweenTheBalancingBounds)
{
    CHandle* house = OnLand(kHouse, 3, 3, "House");
    ASSERT_NE(house, nullptr);
    CPropertyHitpoints* hitpoints = house->GetHitpointsProperty();
    ASSERT_NE(hitpoints, nullptr);
    m_Triggers->m_UnitContainer["Houses"] = {house->m_ID, m_ShipA->m_ID};
    ASSERT_NE(g_pBalancing, nullptr);
    CFireSettingsGuard guard;
    SBalancingFire& fire = CFireSettingsGuard::Fire();
    fire.m_SmokingDamagePerMinute = 600;

    // Equal bounds: the smoke lasts as long as that damage takes (100 points
    // at 600 a minute), and the owner starts no cataclysm.
    fire.m_DamageHitpointsMin = 100;
    fire.m_DamageHitpointsMax = 100;
    EXPECT_TRUE(Do(1178, "2;Houses"));
    EXPECT_EQ(hitpoints->m_SmokingTime, 10000);
    EXPECT_FALSE(Player(0)->IsHouseInCataclysm(house->m_ID));

    // A range: the damage is drawn from the game's table, so the same index
    // gives the same fire on every participant, and the draws advance it.
    fire.m_DamageHitpointsMin = 50;
    fire.m_DamageHitpointsMax = 400;
    auto smokeFrom = [&](int32 index) {
        hitpoints->StopSmoking();
        m_Engine->SetRandomIndex(index);
        Do(1178, "2;Houses");
        EXPECT_NE(m_Engine->GetRandomIndex(), index) << "the intensity is drawn from the game's table";
        return hitpoints->m_SmokingTime;
    };
    std::set<int32> seen;
    for (int32 index = 0; index < 12; ++index) {
        const int32 smoke = smokeFrom(index);
        EXPECT_EQ(smokeFrom(index), smoke) << index;
        EXPECT_GE(smoke, 50 * 100) << index;
        EXPECT_LE(smoke, 400 * 100) << index;
        seen.insert(smoke);
    }
    EXPECT_GT(seen.size(), 1u) << "the draws vary the intensity";

    // A house already on fire gets no smoke on top.
    hitpoints->StopSmoking();
    hitpoints->Ignite(0, false);
    ASSERT_TRUE(hitpoints->IsBurning());
    Do(1178, "2;Houses");
    EXPECT_EQ(hitpoints->m_SmokingTime, 0);
}

TEST_F(TriggerWorldIdsTest, CombatModesAndTheHoldFlagReachShipsAndMilitaryObjects)
{
    constexpr int32 kTower = 109200;
    CHandle* tower = OnLand(kTower, -3, 3, "Tower");
    ASSERT_NE(tower, nullptr);
    auto* military = static_cast<CPropertyMilitaryObject*>(tower->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    ASSERT_NE(military, nullptr);
    CHandle* warship = Named(MakeObject(kWarship, 0, CFixedVector3(m_ShipB->m_Position.m_x + 4096, 0,
                                                                   m_ShipB->m_Position.m_z)),
                             "Warship");
    ASSERT_NE(warship, nullptr);
    auto* combat = static_cast<CPropertyShipCombat*>(warship->GetProperty(PROPERTYTYPE_SHIPCOMBAT));
    ASSERT_NE(combat, nullptr);

    // 1126 on one object: the ship's fight mode and the military automatism;
    // codes above 2 keep what is set.
    struct SMode
    {
        const char* code;
        int32 fightMode;
        int32 automatism;
    };
    const SMode modes[] = {{"2", 1, CPropertyMilitaryObject::AUTOMATISM_DEFENCE},
                           {"0", 0, CPropertyMilitaryObject::AUTOMATISM_BANDIT},
                           {"2", 1, CPropertyMilitaryObject::AUTOMATISM_DEFENCE},
                           {"1", 0, CPropertyMilitaryObject::AUTOMATISM_NONE},
                           {"7", 0, CPropertyMilitaryObject::AUTOMATISM_NONE},
                           {"-1", 0, CPropertyMilitaryObject::AUTOMATISM_NONE}};
    for (const SMode& row : modes) {
        EXPECT_TRUE(Do(1126, std::string("Warship;") + row.code));
        EXPECT_TRUE(Do(1126, std::string("Tower;") + row.code));
        EXPECT_EQ(combat->m_FightMode, row.fightMode) << row.code;
        EXPECT_EQ(military->m_CurrentAutomatism, row.automatism) << row.code;
    }
    // 1127 on a group: every member, a missing group changes nothing.
    m_Triggers->m_UnitContainer["Guards"] = {tower->m_ID, warship->m_ID, m_ShipB->m_ID};
    EXPECT_TRUE(Do(1127, "Guards;2"));
    EXPECT_EQ(combat->m_FightMode, 1);
    EXPECT_EQ(military->m_CurrentAutomatism, CPropertyMilitaryObject::AUTOMATISM_DEFENCE);
    Do(1127, "NoGroup;0");
    EXPECT_EQ(military->m_CurrentAutomatism, CPropertyMilitaryObject::AUTOMATISM_DEFENCE);

    // 1173: p1 = 0 holds the group's military members, another value lets go.
    EXPECT_TRUE(Do(1173, "0;Guards"));
    EXPECT_TRUE(military->m_Hold);
    EXPECT_TRUE(Do(1173, "1;Guards"));
    EXPECT_FALSE(military->m_Hold);
}

TEST_F(TriggerWorldIdsTest, ACataclysmVisualStandsAtTheMapAreasCentreAndStartsItsScript)
{
    // A recording AI engine: the visual's module line is what it is told.
    class CRecordingAI : public CKIControlEngine
    {
    public:
        explicit CRecordingAI(CGameEngine* engine) : CKIControlEngine(engine, nullptr) {}
        bool StartKIModuleFromString(int32 player, const char* text, int32 hid) override
        {
            m_Calls.push_back(std::to_string(player) + ":" + text + ":" + std::to_string(hid));
            return true;
        }
        std::vector<std::string> m_Calls;
    };
    auto* ai = new CRecordingAI(m_Engine.get());
    m_Engine->ReplaceKIControlEngine(ai);

    // A square map area of 8 units around the first ship.
    const int64 x = m_ShipA->m_Position.m_x;
    const int64 z = m_ShipA->m_Position.m_z;
    const int32 radius = static_cast<int32>(AddSquareMapArea("Storm", x, z, 4096 * 4).m_Shape.GetRadius() >> 12);

    const std::string storm = "(" + std::to_string(radius) + ", 30)";
    const std::pair<int32, std::string> rows[] = {{109802, "Twister_visual()"},
                                                  {109803, "Thunderstorm_visual" + storm},
                                                  {109804, "Sandstorm_visual" + storm}};
    int32 index = 0;
    for (const auto& [guid, line] : rows) {
        const std::string name = "Visual" + std::to_string(index++);
        ai->m_Calls.clear();
        EXPECT_TRUE(Do(1158, std::to_string(guid) + ";30;AREA_Storm;" + name));
        const CHandle* visual = GetHandleByHID(CGOPManager::GetInstance()->FindObjectByName(name.c_str()), World());
        ASSERT_NE(visual, nullptr) << guid;
        EXPECT_EQ(visual->m_GUID, guid);
        EXPECT_EQ(visual->m_PlayerID, 15);
        EXPECT_EQ(visual->m_Position.m_x, x);
        EXPECT_EQ(visual->m_Position.m_z, z);
        EXPECT_EQ(ai->m_Calls, (std::vector<std::string> {"15:" + line + ":" + std::to_string(visual->m_ID)}));
    }
    // No such area or no such kind: nothing is made or started.
    ai->m_Calls.clear();
    Do(1158, "109802;30;AREA_NoArea;Lost");
    Do(1158, "999999;30;AREA_Storm;Lost");
    EXPECT_LE(CGOPManager::GetInstance()->FindObjectByName("Lost"), 0);
    EXPECT_TRUE(ai->m_Calls.empty());
}

TEST_F(TriggerWorldIdsTest, RoamersDrawTheirKindAndPlaceFromTheGamesTable)
{
    // The map area's points lie two tiles apart inside it; each roamer draws
    // its kind and then its place, so a script spends two draws a roamer on
    // every participant, whether or not its kind can be made here.
    const int64 x = m_ShipA->m_Position.m_x;
    const int64 z = m_ShipA->m_Position.m_z;
    AddSquareMapArea("Roam", x, z, 4096 * 3);
    struct SCase
    {
        const char* line;
        int32 draws;
    };
    const SCase cases[] = {{"3;AREA_Roam;0", 6}, {"0;AREA_Roam;0", 0}, {"-2;AREA_Roam;0", 0}, {"4;AREA_None;0", 0}};
    for (const SCase& row : cases) {
        m_Engine->SetRandomIndex(40);
        EXPECT_TRUE(Do(1176, row.line));
        int32 expected = 40;
        for (int32 i = 0; i < row.draws; ++i)
            expected = (expected + 1) % CGameEngine::kRandomTableSize;
        EXPECT_EQ(m_Engine->GetRandomIndex(), expected) << row.line;
    }
}

TEST_F(TriggerWorldIdsTest, ShipTargetsAndAreaOrdersReachTheComputerPlayerOfTheirUnits)
{
    // An AI engine whose player 1 has a computer player of the test's own.
    class CAIWithComputer : public CKIControlEngine
    {
    public:
        explicit CAIWithComputer(CGameEngine* engine) : CKIControlEngine(engine, nullptr), m_Computer(1) {}
        CAIComputer* GetComputerPlayer(int32 player) override { return player == 1 ? &m_Computer : nullptr; }
        CAIComputer m_Computer;
    };
    auto* ai = new CAIWithComputer(m_Engine.get());
    m_Engine->ReplaceKIControlEngine(ai);
    std::vector<CAIComputer::SUnitOrder>& orders = ai->m_Computer.GetUnitOrders();
    CHandle* hostile = Named(
        MakeObject(kShip, 1, CFixedVector3(m_ShipA->m_Position.m_x, 0, m_ShipA->m_Position.m_z + 8192)), "Hostile");
    ASSERT_NE(hostile, nullptr);

    // Every order of another unit than the group's member takes the ship of
    // player 1; the member's own keeps its target.
    orders = {{m_ShipA->m_ID, 0}, {m_ShipB->m_ID, 0}, {777, 5}};
    m_Triggers->m_UnitContainer["Lead"] = {m_ShipA->m_ID};
    EXPECT_TRUE(Do(1302, "Lead;0;Hostile"));
    EXPECT_EQ(orders[0].m_TargetHID, 0);
    EXPECT_EQ(orders[1].m_TargetHID, hostile->m_ID);
    EXPECT_EQ(orders[2].m_TargetHID, hostile->m_ID);
    // A ship of a player without a computer player, or none: nothing changes.
    orders = {{777, 5}};
    EXPECT_TRUE(Do(1302, "Lead;0;ShipB"));
    EXPECT_TRUE(Do(1302, "Lead;0;NoSuchShip"));
    EXPECT_EQ(orders[0].m_TargetHID, 5);

    // The area order goes to the first member's owner with the value in 20.12.
    CHandle* second = Named(
        MakeObject(kShip, 1, CFixedVector3(m_ShipA->m_Position.m_x + 8192, 0, m_ShipA->m_Position.m_z + 8192)),
        "Second");
    ASSERT_NE(second, nullptr);
    m_Triggers->m_UnitContainer["Raiders"] = {hostile->m_ID, second->m_ID};
    EXPECT_TRUE(Do(1303, "Raiders;AREA_North;3"));
    const CAIComputer::SAreaOrder& order = ai->m_Computer.GetAreaOrder();
    EXPECT_EQ(order.m_UnitHIDs, (std::vector<int32> {hostile->m_ID, second->m_ID}));
    EXPECT_STREQ(order.m_AreaName.GetString(), "AREA_North");
    EXPECT_EQ(order.m_Value, int64 {3} << 12);
    // A group led by player 0's ship hands nothing to player 1.
    EXPECT_TRUE(Do(1303, "Fleet;AREA_South;7"));
    EXPECT_STREQ(ai->m_Computer.GetAreaOrder().m_AreaName.GetString(), "AREA_North");
}
