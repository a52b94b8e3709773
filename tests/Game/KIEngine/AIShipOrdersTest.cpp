// Ship orders of a computer player in the bundled world: a yard of player 1
// on island 2 taking an order into its queue or placing the ship on the
// first water cell of its rings, the best war and transport types of its
// assortment, the war ships still needed and a ship loaded with what a
// building costs.

#include "tests/Game/KIEngine/AIPlayerInterface/AIStreetWorldTestSupport.h"

#include "Components2/GOP/GRIDManager.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyShipProduction.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <list>

using namespace WalkingTest;

namespace
{

using AIStreetTest::CComputerAI;
using AIStreetTest::kIsland;
using AIStreetTest::kPlayer;
constexpr int32 kYard = 109004;
constexpr int32 kTradeShip = 104001;
constexpr int32 kGalleon = 109006;
constexpr int32 kHouse = 102001;
constexpr int32 kShipyardCategory = 12;
constexpr int32 kHarbourYard = 109008;
constexpr int32 kWarship = 110000;

class AIShipOrdersTest : public CWalkingWorld {
protected:
    void SetUp() override
    {
        CWalkingWorld::SetUp();
        m_Engine->ReplaceKIControlEngine(new CComputerAI(m_Engine.get(), &m_Computer));
        m_Computer.LinkComponents();
        m_Computer.m_CityPlaner.m_MainIslandID = kIsland;
        m_Engine->GetPlayer(kPlayer)->SetResource(0, 100000);
        // The map's own shipyard of player 1 leaves the player's shipyard
        // list (it keeps standing), so that each case orders at the one
        // yard it sets up; the map's yard has its own case below.
        m_MapYards = Island()->GetBuildingList(kShipyardCategory, kPlayer);
        for (const int32 hid : m_MapYards)
            Island()->UnregisterObject(kShipyardCategory, kPlayer, hid);
    }
    // A yard of player 1 beside its trading post, registered as its shipyard.
    CHandle* MakeYard()
    {
        const std::vector<int32>& kontors = Island()->GetBuildingList(CIsland::CATEGORY_KONTOR, kPlayer);
        const CHandle* kontor = kontors.empty() ? nullptr : GetHandleByHID(kontors.front(), m_World);
        if (!kontor)
            return nullptr;
        const int32 hid = m_World->CreateObjectHID("", 0, "", kPlayer, &kontor->m_Position, 0, kYard, 0, 0);
        CHandle* yard = GetHandleByHID(hid, m_World);
        if (yard)
            Island()->RegisterObject(kShipyardCategory, kPlayer, hid);
        return yard;
    }
    static CPropertyShipProduction* Production(CHandle* yard)
    {
        return dynamic_cast<CPropertyShipProduction*>(yard->GetProperty(PROPERTYTYPE_SHIPPRODUCTION));
    }
    CIsland* Island() { return m_World->GetIsland(kIsland); }
    // The player's objects of the GUID in the world.
    std::vector<CHandle*> Own(int32 guid)
    {
        std::vector<CHandle*> found;
        std::vector<CBaseObject*> objects;
        m_World->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, 128, 128}, objects);
        for (CBaseObject* object : objects)
            if (object->m_GUID == guid && object->m_PlayerID == kPlayer)
                found.push_back(GetHandleByHID(object->m_ID, m_World));
        return found;
    }
    CAIComputer m_Computer {kPlayer};
    std::vector<int32> m_MapYards;
};

TEST_F(AIShipOrdersTest, TheMapsShipyardOffersItsWarAndTradingShipAndQueuesTheWarShip)
{
    // The bundled map gives player 1 one harbour shipyard on island 2.
    ASSERT_EQ(m_MapYards.size(), 1u);
    CHandle* yard = GetHandleByHID(m_MapYards.front(), m_World);
    ASSERT_NE(yard, nullptr);
    EXPECT_EQ(yard->m_GUID, kHarbourYard);
    EXPECT_EQ(yard->GetIslandID(), kIsland);
    Island()->RegisterObject(kShipyardCategory, kPlayer, yard->m_ID);
    EXPECT_EQ(m_Computer.GetBestWarshipType(), kWarship);
    EXPECT_EQ(m_Computer.GetBestTransportShipType(), kTradeShip);
    EXPECT_TRUE(m_Computer.CanProduceShipNow(kWarship));
    EXPECT_EQ(m_Computer.ProduceShip(kWarship, false), yard->m_ID);
    EXPECT_EQ(Production(yard)->GetTasks(), std::list<int32> {kWarship});
    // With its queue busy the yard takes no other order, not even one set
    // on the water at once.
    const size_t ships = Own(kTradeShip).size();
    EXPECT_FALSE(m_Computer.CanProduceShipNow(kTradeShip));
    EXPECT_EQ(m_Computer.ProduceShip(kTradeShip, true), 0);
    EXPECT_EQ(Own(kTradeShip).size(), ships);
}

TEST_F(AIShipOrdersTest, WithoutAShipyardNothingIsOrderedOrChosen)
{
    EXPECT_FALSE(m_Computer.CanProduceShipNow(kTradeShip));
    EXPECT_EQ(m_Computer.ProduceShip(kTradeShip, false), 0);
    EXPECT_EQ(m_Computer.ProduceShip(kTradeShip, true), 0);
    EXPECT_EQ(m_Computer.GetBestWarshipType(), 0);
    EXPECT_EQ(m_Computer.GetBestTransportShipType(), 0);
}

TEST_F(AIShipOrdersTest, AQueuedOrderIsUnpaidAndKeepsTheYardBusy)
{
    CHandle* yard = MakeYard();
    ASSERT_NE(yard, nullptr);
    CPropertyShipProduction* production = Production(yard);
    ASSERT_NE(production, nullptr);
    ASSERT_TRUE(production->CanBuild(kTradeShip));
    ASSERT_TRUE(production->CanAfford(kTradeShip));
    EXPECT_TRUE(m_Computer.CanProduceShipNow(kTradeShip));

    const int64 money = m_Engine->GetPlayer(kPlayer)->GetResource(0);
    EXPECT_EQ(m_Computer.ProduceShip(kTradeShip, false), yard->m_ID);
    EXPECT_EQ(production->GetTasks(), std::list<int32> {kTradeShip});
    EXPECT_EQ(m_Engine->GetPlayer(kPlayer)->GetResource(0), money) << "not paid here";
    // A queued ship that has not started keeps the yard busy.
    int32 guid = 0;
    int32 percent = 0;
    ASSERT_FALSE(production->GetProgress(guid, percent));
    EXPECT_FALSE(m_Computer.CanProduceShipNow(kTradeShip));
    EXPECT_EQ(m_Computer.ProduceShip(kTradeShip, false), 0);
    EXPECT_EQ(production->GetTasks().size(), 1u);
}

TEST_F(AIShipOrdersTest, OutsideTheAutomaticBuildTheMainIslandMustCoverTheCosts)
{
    CHandle* yard = MakeYard();
    ASSERT_NE(yard, nullptr);
    CPropertyShipProduction* production = Production(yard);
    // The galleon costs money, honour and wood; player 1 has no money now.
    m_Engine->GetPlayer(kPlayer)->SetResource(0, 0);
    ASSERT_TRUE(production->CanBuild(kGalleon));
    ASSERT_FALSE(production->CanAfford(kGalleon));
    m_Computer.m_IsAutomaticBuild = false;
    EXPECT_EQ(m_Computer.ProduceShip(kGalleon, false), 0);
    // Automatic: the main island's costs are not asked; the yard's own check
    // refuses the order, and the yard is answered all the same.
    m_Computer.m_IsAutomaticBuild = true;
    EXPECT_EQ(m_Computer.ProduceShip(kGalleon, false), yard->m_ID);
    EXPECT_TRUE(production->GetTasks().empty());
    EXPECT_FALSE(m_Computer.CanProduceShipNow(kGalleon));
}

TEST_F(AIShipOrdersTest, AShipPlacedAtOnceFloatsOnTheFirstWaterCellOfTheRings)
{
    CHandle* yard = MakeYard();
    ASSERT_NE(yard, nullptr);
    const CGRIDManager* grid = m_World->GetGRIDManager();
    ASSERT_NE(grid, nullptr);
    // The first water cell in the rings' order: radius 3 to 11, rows of dx,
    // only the ring's border.
    bool found = false;
    CFixedVector3 expected;
    for (int32 r = 3; r <= 11 && !found; ++r)
        for (int32 dx = -r; dx <= r && !found; ++dx)
            for (int32 dz = -r; dz <= r && !found; ++dz) {
                if (std::abs(dx) != r && std::abs(dz) != r)
                    continue;
                CFixedVector3 cell = yard->m_Position;
                cell.m_x += dx * 4096;
                cell.m_z += dz * 4096;
                if (grid->GetHeightAt(cell, false, false) < 0) {
                    expected = cell;
                    found = true;
                }
            }
    ASSERT_TRUE(found) << "the trading post stands on the coast";
    const int64 money = m_Engine->GetPlayer(kPlayer)->GetResource(0);
    const size_t ships = Own(kTradeShip).size();
    EXPECT_EQ(m_Computer.ProduceShip(kTradeShip, true), yard->m_ID);
    const std::vector<CHandle*> after = Own(kTradeShip);
    ASSERT_EQ(after.size(), ships + 1);
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const CHandle* ship) {
        return ship->m_Position.m_x == expected.m_x && ship->m_Position.m_z == expected.m_z;
    }));
    EXPECT_EQ(m_Engine->GetPlayer(kPlayer)->GetResource(0), money) << "not paid";
    EXPECT_TRUE(Production(yard)->GetTasks().empty());
}

TEST_F(AIShipOrdersTest, TheBestTypesAreTheStrongestAndTheRoomiestOfTheAssortment)
{
    ASSERT_NE(MakeYard(), nullptr);
    // The assortment: the trade ship (sea strength 10, four slots of 50 t),
    // a galleon without AI infos or transport data and a ware crate.
    EXPECT_EQ(m_Computer.GetBestWarshipType(), kTradeShip);
    EXPECT_EQ(m_Computer.GetBestTransportShipType(), kTradeShip);
    // Without money the strongest is still named.
    m_Engine->GetPlayer(kPlayer)->SetResource(0, 0);
    EXPECT_EQ(m_Computer.GetBestWarshipType(), kTradeShip);
    EXPECT_EQ(m_Computer.GetBestTransportShipType(), kTradeShip);
}

TEST_F(AIShipOrdersTest, WarShipsNeededAreNeverNegativeAndOnlyForPlayersZeroToSeven)
{
    ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
    CAIComputer eighth {8};
    EXPECT_EQ(eighth.GetWarShipsNeeded(), 0);
    EXPECT_GE(m_Computer.GetWarShipsNeeded(), 0);
    // Without its profile player 1 needs none.
    CPlayer* player = m_Engine->GetPlayer(kPlayer);
    if (player->m_KIProfile)
        player->m_KIProfile->m_ProfileGUID = 0;
    ASSERT_EQ(player->GetProfileData(), nullptr);
    EXPECT_EQ(m_Computer.GetWarShipsNeeded(), 0);
}

TEST_F(AIShipOrdersTest, AShipIsEmptiedAndLoadedWithTheWholeTonsABuildingCosts)
{
    const std::vector<CHandle*> ships = [&] {
        std::vector<CHandle*> found;
        std::vector<CBaseObject*> objects;
        m_World->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, 128, 128}, objects);
        for (CBaseObject* object : objects)
            if (object->m_GUID == kTradeShip)
                found.push_back(GetHandleByHID(object->m_ID, m_World));
        return found;
    }();
    ASSERT_FALSE(ships.empty());
    CHandle* ship = ships.front();
    auto* cargo = dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
    ASSERT_NE(cargo, nullptr);
    cargo->ClearAll();
    ASSERT_EQ(cargo->AddGoods(20, 5, false, 0), 0);
    SBuildCosts costs;
    Island()->CheckBuildCosts(kPlayer, kHouse, costs, 1, false, false);
    ASSERT_FALSE(costs.goods.empty());
    m_Computer.LoadShipForIsland(ship->m_ID, kHouse);
    EXPECT_EQ(cargo->GetAmountOf(20, 0), costs.goods.count(20) ? costs.goods.at(20) / 1000 : 0);
    for (const auto& [good, amount] : costs.goods)
        EXPECT_EQ(cargo->GetAmountOf(good, 0), amount / 1000) << good;
    // Bad HIDs load nothing.
    cargo->ClearAll();
    m_Computer.LoadShipForIsland(0, kHouse);
    m_Computer.LoadShipForIsland(-1, kHouse);
    EXPECT_TRUE(cargo->IsEmpty());
}

} // namespace
