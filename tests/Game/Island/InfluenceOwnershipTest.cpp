// Land and its owners in the running level: the bundled map's warehouses own
// their land once the map is read, a savegame brings the records back once,
// and a warehouse that comes or goes hands the buildings under its circle to
// the owner of their ground at the next tick.

#include "tests/Game/Island/BuildingTestSupport.h"

#include "Components2/GOP/PropertyInfluence.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "tests/Game/Island/GameFolderEdit.h"

using namespace BuildingTest;

namespace
{

// Island 3 (East) lies at tiles (96, 16) and holds no player's objects.
CFixedVector2 East(double x, double z)
{
    return CFixedVector2(static_cast<int64>((96 + x) * kTile), static_cast<int64>((16 + z) * kTile));
}

CFixedVector3 Ground(const CFixedVector2& at)
{
    return CFixedVector3(at.m_x, 0, at.m_z);
}

class InfluenceOwnershipTest : public BuildingWorld
{
protected:
    // The object of the GUID standing at the position (its HID changes with its owner).
    CHandle* At(int32 guid, const CFixedVector2& at)
    {
        std::vector<CBaseObject*> objects;
        m_World->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, m_World->GetWidth(), m_World->GetHeight()},
                                  objects);
        for (CBaseObject* object : objects)
            if (object->m_GUID == guid && object->m_Position.m_x == at.m_x && object->m_Position.m_z == at.m_z)
                return GetHandleByHID(object->m_ID, m_World);
        return nullptr;
    }
    int32 OwnerOf(int32 guid, const CFixedVector2& at)
    {
        CHandle* object = At(guid, at);
        return object ? object->m_PlayerID : -100;
    }
    // The owner changes waiting for the next tick; with a HID, that object's only
    // (the land of East also holds nobody's iron vein, which a circle takes too).
    size_t OwnerChanges(int32 hid = 0) const
    {
        size_t count = 0;
        for (const std::vector<int32>& message : m_World->GetNextGametickMessages())
            count += message[0] == CHandle::kOwnerChangeMessage && (hid == 0 || message[2] == hid);
        return count;
    }
    size_t RecordCount()
    {
        size_t count = 0;
        for (const auto& [island, records] : m_World->GetOwnerData())
            count += records.size();
        return count;
    }
};

} // namespace

TEST_F(InfluenceOwnershipTest, TheBundledWarehousesOwnTheirLandOnceTheMapIsRead)
{
    CHandle* north = Warehouse();
    CHandle* south = FindObject(kWarehouse, 1);
    ASSERT_NE(north, nullptr);
    ASSERT_NE(south, nullptr);
    // North's market place and chapel claim their circles too.
    EXPECT_EQ(m_World->GetOwnerData()[1].size(), 3u);
    EXPECT_EQ(m_World->GetOwnerData()[2].size(), 1u);
    EXPECT_EQ(m_World->GetTerritoryOwnerAt(north->m_Position, 0), 0);
    EXPECT_EQ(m_World->GetTerritoryOwnerAt(south->m_Position, 0), 1);
    EXPECT_EQ(m_World->GetTerritoryOwnerAt(Ground(East(8, 15)), 0), -1);
    // The map's buildings stand on their owners' land: nobody is handed over.
    const std::vector<CHandle*> houses = Houses();
    ASSERT_FALSE(houses.empty());
    Tick();
    EXPECT_EQ(Houses().size(), houses.size());
    for (CHandle* house : Houses())
        EXPECT_EQ(m_World->GetTerritoryOwnerAt(house->m_Position, 0), 0);
    // A savegame brings the records back, once.
    const size_t records = RecordCount();
    SaveAndLoad();
    EXPECT_EQ(RecordCount(), records);
    ASSERT_NE(Warehouse(), nullptr);
    EXPECT_EQ(m_World->GetTerritoryOwnerAt(Warehouse()->m_Position, 0), 0);
}

TEST_F(InfluenceOwnershipTest, AWarehouseTakesTheBuildingsOnItsLandAndLeavesThemToNobodyWhenItGoes)
{
    const CFixedVector2 house = East(5, 16);
    ASSERT_NE(Make(kPeasantHouse, house, 1), nullptr);
    Tick();
    EXPECT_EQ(OwnerOf(kPeasantHouse, house), 1) << "nothing claims the ground yet";

    const int32 houseHID = At(kPeasantHouse, house)->m_ID;
    CHandle* warehouse = Make(kWarehouse, East(10.5, 15.5), 0);
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(m_World->GetTerritoryOwnerAt(Ground(house), 0), 0);
    EXPECT_EQ(OwnerChanges(houseHID), 1u);
    Tick();
    EXPECT_EQ(OwnerOf(kPeasantHouse, house), 0);

    m_World->RemoveObjectByHID(warehouse->m_ID);
    EXPECT_EQ(m_World->GetTerritoryOwnerAt(Ground(house), 0), -1);
    Tick();
    EXPECT_EQ(OwnerOf(kPeasantHouse, house), CHandle::kNeutralPlayer);
}

TEST_F(InfluenceOwnershipTest, AWarehouseChangingItsOwnerHandsItsLandsBuildingsToTheNewOwnerOnly)
{
    const CFixedVector2 house = East(5, 16);
    ASSERT_NE(Make(kPeasantHouse, house, 0), nullptr);
    CHandle* warehouse = Make(kWarehouse, East(10.5, 15.5), 0);
    ASSERT_NE(warehouse, nullptr);
    Tick();
    ASSERT_EQ(OwnerOf(kPeasantHouse, house), 0);
    // Giving the circle up for the owner change hands nothing to nobody; the
    // new owner's circle then takes the house.
    const int32 houseHID = At(kPeasantHouse, house)->m_ID;
    warehouse->ChangeOwner(1, -1);
    EXPECT_EQ(OwnerChanges(houseHID), 1u);
    EXPECT_EQ(m_World->GetTerritoryOwnerAt(Ground(house), 0), 1);
    Tick();
    EXPECT_EQ(OwnerOf(kPeasantHouse, house), 1);

    // Destroying with reason 5 gives the land up and hands nothing over.
    CHandle* owned = At(kWarehouse, East(10.5, 15.5));
    ASSERT_NE(owned, nullptr);
    auto* influence = dynamic_cast<CPropertyInfluence*>(owned->GetProperty(PROPERTYTYPE_INFLUENCE));
    ASSERT_NE(influence, nullptr);
    influence->Destroy(PROPERTYDESTROY_OWNERCHANGED);
    EXPECT_EQ(m_World->GetTerritoryOwnerAt(Ground(house), 0), -1);
    EXPECT_EQ(OwnerChanges(), 0u);
}

namespace
{

// A feature that adds four tiles to the influence radius, loaded from the
// test's copy of the game folder (the files are given back at once).
void LoadWiderReach(int32 guid)
{
    CGameFolderEdit edit;
    ASSERT_TRUE(edit.InsertBefore("data/config/features/Templates.xml", "<Templates>", "<Template>",
                                  "<Template><Name>TestReach</Name><Properties><Standard></Standard>"
                                  "<PublicBuildingUpgrade></PublicBuildingUpgrade></Properties></Template>\n"));
    ASSERT_TRUE(edit.InsertBefore("data/config/features/Features.xml", "<AssetList>", "</Assets>",
                                  "<Asset><Template>TestReach</Template><Values><Standard><Name>Reach</Name><GUID>" +
                                      std::to_string(guid) +
                                      "</GUID></Standard><PublicBuildingUpgrade><InfluenceRadius><Percental>0</Percental>"
                                      "<Value>4</Value></InfluenceRadius></PublicBuildingUpgrade></Values></Asset>\n"));
    ASSERT_TRUE(CFeatureDefinitions::GetInstance()->Load());
}

} // namespace

TEST_F(InfluenceOwnershipTest, TheWarehousesUpgradesWidenItsCircle)
{
    constexpr int32 kWiderReach = 110695;
    LoadWiderReach(kWiderReach);
    CHandle* warehouse = Warehouse();
    ASSERT_NE(warehouse, nullptr);
    auto* influence = dynamic_cast<CPropertyInfluence*>(warehouse->GetProperty(PROPERTYTYPE_INFLUENCE));
    ASSERT_NE(influence, nullptr);
    EXPECT_EQ(influence->GetInfluenceRadius(), 16 * kTile);
    CObjectEffect effect;
    effect.m_UpgradeGUID = kWiderReach;
    ASSERT_TRUE(warehouse->m_Upgrades.Add(effect));
    influence->ReadRadius();
    EXPECT_EQ(influence->GetInfluenceRadius(), 20 * kTile);
    // The circle claimed for a new owner is the wider one.
    warehouse->ChangeOwner(1, -1);
    // Beside the market place's and the chapel's circles, player 0's.
    std::vector<CTerritoryRecord> ofNewOwner;
    for (const CTerritoryRecord& record : m_World->GetOwnerData()[1])
        if (record.m_PlayerID == 1)
            ofNewOwner.push_back(record);
    EXPECT_EQ(m_World->GetOwnerData()[1].size(), 3u);
    ASSERT_EQ(ofNewOwner.size(), 1u);
    EXPECT_EQ(ofNewOwner[0].m_Radius, 20 * kTile);
    // The bundled features again, without the test's.
    EXPECT_TRUE(CFeatureDefinitions::GetInstance()->Load());
}

TEST_F(InfluenceOwnershipTest, ThePlayersUpgradesOfATypeOnTheIslandWidenItsInfluenceRange)
{
    constexpr int32 kWiderReach = 110696;
    constexpr int32 kWall = 39500;
    LoadWiderReach(kWiderReach);
    CHandle* warehouse = Warehouse();
    ASSERT_NE(warehouse, nullptr);
    const int32 island = warehouse->GetIslandID();
    const int32 player = warehouse->m_PlayerID;
    int32 range = 0;
    ASSERT_TRUE(m_World->GetInfluenceRange(kWarehouse, island, player, range));
    EXPECT_EQ(range, 16);
    CObjectEffect effect;
    effect.m_UpgradeGUID = kWiderReach;
    m_World->GetIsland(island)->AddGUIDEffect(effect, player, {kWarehouse}, 0);
    struct SCase {
        int32 m_Island;
        int32 m_Player;
        int32 m_Range;
    };
    // Only the upgraded player's type on that island reaches farther.
    for (const SCase& c : {SCase {island, player, 20}, SCase {island, player + 1, 16}, SCase {3, player, 16}}) {
        range = -1;
        EXPECT_TRUE(m_World->GetInfluenceRange(kWarehouse, c.m_Island, c.m_Player, range));
        EXPECT_EQ(range, c.m_Range) << "island " << c.m_Island << ", player " << c.m_Player;
    }
    m_World->GetIsland(island)->RemoveGUIDEffect(effect, player, {kWarehouse}, 0);
    ASSERT_TRUE(m_World->GetInfluenceRange(kWarehouse, island, player, range));
    EXPECT_EQ(range, 16);
    // Without influence data there is no range, and the out value says 0.
    range = -1;
    EXPECT_FALSE(m_World->GetInfluenceRange(kWall, island, player, range));
    EXPECT_EQ(range, 0);
}

TEST_F(InfluenceOwnershipTest, TheNearestBuildingOfAPlayerIsItsNearestHarbourOriginOnTheIslandWithin99Tiles)
{
    CHandle* warehouse = Warehouse();
    ASSERT_NE(warehouse, nullptr);
    ASSERT_TRUE(warehouse->GetPropertyData()->GetBuilding()->GetHarbourOrigin());
    const int32 player = warehouse->m_PlayerID;
    struct SCase {
        int64 m_DX;
        int32 m_Player;
        bool m_Found;
    };
    // A point of the warehouse's island a few tiles away finds it; another
    // player's query finds none of its own there and keeps the point.
    for (const SCase& c : {SCase {3 * kTile, player, true}, SCase {3 * kTile, player + 1, false},
                           SCase {-2 * kTile, player, true}}) {
        CFixedVector3 from = warehouse->m_Position;
        from.m_x += c.m_DX;
        ASSERT_EQ(m_World->GetIslandIDAtPosition(from), warehouse->GetIslandID());
        CFixedVector3 out;
        m_World->GetNearestBuildingPosition(out, from, c.m_Player);
        const CFixedVector3 expected = c.m_Found ? warehouse->m_Position : from;
        EXPECT_EQ(out.m_x, expected.m_x) << c.m_DX << " " << c.m_Player;
        EXPECT_EQ(out.m_z, expected.m_z) << c.m_DX << " " << c.m_Player;
    }
    // On the open sea there is no island to search.
    const CFixedVector3 sea(2 * kTile, 0, 2 * kTile);
    ASSERT_EQ(m_World->GetIslandIDAtPosition(sea), 0);
    CFixedVector3 out;
    m_World->GetNearestBuildingPosition(out, sea, player);
    EXPECT_EQ(out.m_x, sea.m_x);
    EXPECT_EQ(out.m_z, sea.m_z);
}
