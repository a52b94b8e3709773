// The savegame texts of a ship and of a shipyard on the bundled map, pinned
// by golden files: the ship carries its transport, item-container and ship
// properties with every member away from its default (cargo with quest
// goods, a cooling item in a socket, a route with traded amounts, state
// bits, a patrol way, a running map quest), the shipyard a running order
// and a waiting one. Each text is read back into another object and written
// again unchanged.

#include "tests/Game/Island/WalkingTestSupport.h"
#include "tests/Game/StoredFormSupport.h"

#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipProduction.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Player.h"
#include "data/FeatureDefinitions.h"
#include "Game/TradeRouteManager.h"
#include "engine/base/EnumNames.h"

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>

using namespace WalkingTest;

namespace
{

const int32 kTools = ProductFromName("Tools", -1);
constexpr int32 kSeaChart = 20005; // a quest item
constexpr int32 kSpyglass = 109010; // effect 5000 ms, cooldown 10000 ms
constexpr int32 kYard = 109004;
constexpr int32 kCrate = 109005;   // a ware order
constexpr int32 kGalleon = 109006; // a ship order
// The properties of the ship whose members the golden text pins, in the
// order the object writes them.
constexpr std::initializer_list<const char*> kShipProperties = {"Ship", "Transport", "ItemContainer"};

std::string Golden(const char* name)
{
    std::ifstream file(std::string(QUOR_GAME_DIR) + "/../tests/Game/Island/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class PropertyShipSavegameTest : public CWalkingWorld
{
protected:
    void SetUp() override
    {
        CWalkingWorld::SetUp();
        // The items' data, which the ship's sockets read.
        ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
    }
    // The elements of the named properties in the stored text, in that order.
    static std::string Elements(const std::string& text, std::initializer_list<const char*> names)
    {
        std::string joined;
        for (const char* name : names) {
            const std::string open = std::string("<") + name + ">";
            const std::string close = std::string("</") + name + ">\r\n";
            const size_t start = text.find(open);
            const size_t end = text.find(close, start);
            EXPECT_TRUE(start != std::string::npos && end != std::string::npos) << name;
            if (start != std::string::npos && end != std::string::npos)
                joined += text.substr(start, end + close.size() - start);
        }
        return joined;
    }
};

} // namespace

TEST_F(PropertyShipSavegameTest, AShipWithEveryMemberSetIsStoredAsTheGoldenTextAndReadBack)
{
    // Activations at game time 0 would read as "not cooling down".
    Tick();
    CHandle* ship = Make(kShip, Sea(0));
    ASSERT_NE(ship, nullptr);
    auto* cargo = static_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
    auto* items = static_cast<CPropertyItemContainer*>(ship->GetProperty(PROPERTYTYPE_ITEMCONTAINER));
    auto* property = static_cast<CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP));
    ASSERT_TRUE(cargo && items && property);
    // Cargo: wares bound to quest 77 and the quest's item.
    EXPECT_EQ(cargo->AddGoods(kTools, 12, true, 77), 0);
    EXPECT_EQ(cargo->AddGoods(kSeaChart, 1, false, 77), 0);
    // A socket whose item cools down.
    ASSERT_EQ(items->AddItem(kSpyglass), 0);
    items->UseItem(0, 0);
    ASSERT_TRUE(items->GetSocket(0)->m_IsActivated);
    // A route between the Kontors with what moved at each.
    CHandle* own = Kontor(0, 1);
    CHandle* foreign = Kontor(1, 2);
    ASSERT_TRUE(own && foreign);
    CTradeRouteManager& routes = m_Engine->GetPlayer(0)->m_tradeRouteManager;
    const int32 routeId = routes.CreateRoute();
    CTradeRoute* route = routes.FindRoute(routeId);
    route->FindWaypoint(route->InsertWaypoint(-1))->SetTarget(own->m_ID);
    route->FindWaypoint(route->InsertWaypoint(1))->SetTarget(foreign->m_ID);
    Command(ship, {OBJECTCMD_TRADE_ROUTE, ship->m_ID, routeId});
    Command(ship, {OBJECTCMD_TRADE_ROUTE_ACTIVE, ship->m_ID, 1});
    property->m_currentWaypointOnTradeRoute = 2;
    property->m_tradedWaresInSlot[own->m_ID] = {10, 0, 5, 0, 0, 0};
    property->m_tradedWaresInSlot[foreign->m_ID] = {10, 3, 0, 0, 0, 1};
    property->m_tradeRouteEfficiency = 62;
    property->m_zeroEfficiencyTours = 1;
    // State bits, the escort and patrol members and a patrol way.
    ASSERT_TRUE(property->SetShipStateFlag(2, true));
    ASSERT_TRUE(property->SetShipStateFlag(7, true));
    property->m_IsBoardingEnemyShip = true;
    property->m_LastMoveStatus = true;
    property->m_LastMoveStatusChange = 900;
    property->m_EscortPatrol = 5;
    property->m_setGuards = {own->m_ID, foreign->m_ID};
    property->m_iEscortLead = 3;
    property->m_iEscortEnemy = 4;
    property->m_iEscortPatrolSpeedRestriction = 5120;
    property->ptPatrolWay = {CFixedVector2(81920, 40960), CFixedVector2(122880, 40960), CFixedVector2(122880, 81920)};
    // A running map quest with its charting unit.
    property->m_MapQuestID = 77;
    property->m_MapIslandID = 1;
    property->m_MapEndTime = m_World->GetGameTime() + 20000;
    property->m_MapIslandUnitHID = own->m_ID;

    const std::string stored = StoredForm(ship);
    // The map's objects number the Kontors: after a change of the bundled map
    // the golden text is written anew here and its difference read by a person.
    if (const char* rewrite = std::getenv("QUOR_WRITE_SHIP_GOLDEN"))
        std::ofstream(rewrite, std::ios::binary) << Elements(stored, kShipProperties);
    EXPECT_EQ(Elements(stored, kShipProperties), Golden("ShipGolden.xml"));
    CHandle* copy = ReadStored(stored);
    EXPECT_EQ(Elements(StoredForm(copy), kShipProperties), Elements(stored, kShipProperties));
    auto* read = static_cast<CPropertyShip*>(copy->GetProperty(PROPERTYTYPE_SHIP));
    EXPECT_EQ(read->m_tradedWaresInSlot, property->m_tradedWaresInSlot);
    EXPECT_EQ(read->ptPatrolWay.size(), 3u);
    EXPECT_EQ(static_cast<CPropertyTransport*>(copy->GetProperty(PROPERTYTYPE_TRANSPORT))->GetAmountOf(kTools, 77), 12);
    EXPECT_TRUE(static_cast<CPropertyItemContainer*>(copy->GetProperty(PROPERTYTYPE_ITEMCONTAINER))
                    ->GetSocket(0)
                    ->m_IsActivated);
}

TEST_F(PropertyShipSavegameTest, AShipyardWithAQueueIsStoredAsTheGoldenTextAndReadBack)
{
    CHandle* kontor = Kontor(0, 1);
    ASSERT_NE(kontor, nullptr);
    m_Engine->GetPlayer(0)->SetResource(0, 100000);
    m_Engine->GetPlayer(0)->SetResource(1, 100000);
    MakeRoom(*kontor);
    CHandle* yard = Make(kYard, CFixedVector2(kontor->m_Position.m_x, kontor->m_Position.m_z));
    ASSERT_NE(yard, nullptr);
    auto* production = static_cast<CPropertyShipProduction*>(yard->GetProperty(PROPERTYTYPE_SHIPPRODUCTION));
    ASSERT_NE(production, nullptr);
    Tick();
    production->AddTask(kCrate);
    production->AddTask(kGalleon);
    production->StartNext();
    ASSERT_EQ(production->GetTasks().size(), 2u);
    production->SetAssemblyPoint(8192, 12288);

    const std::string stored = StoredForm(yard);
    // The marker's HID is the next free one after the map's objects: the
    // golden text names it by a token.
    std::string pinned = Elements(stored, {"ShipProduction"});
    const std::string marker = std::to_string(production->GetAssemblyPointID());
    const std::string hid = "<m_AssemblyPointID>" + marker + "<";
    ASSERT_NE(pinned.find(hid), std::string::npos);
    pinned.replace(pinned.find(hid), hid.size(), "<m_AssemblyPointID>MARKER<");
    EXPECT_EQ(pinned, Golden("ShipyardGolden.xml"));
    CHandle* copy = ReadStored(stored);
    EXPECT_EQ(Elements(StoredForm(copy), {"ShipProduction"}), Elements(stored, {"ShipProduction"}));
    auto* read = static_cast<CPropertyShipProduction*>(copy->GetProperty(PROPERTYTYPE_SHIPPRODUCTION));
    EXPECT_EQ(read->GetTasks(), production->GetTasks());
    EXPECT_EQ(read->GetProductionStart(), production->GetProductionStart());
}
