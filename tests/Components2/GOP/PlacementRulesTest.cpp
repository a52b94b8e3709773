/*
 * Checks how blocking rules, terrain and neighbouring objects decide whether a building may stand,
 * and what creating an object does to lake heights and grass. SetUp merges test assets over the
 * bundled ones, gives the five buildings a footprint of 2 x 2 tiles and lays out one island
 * without setting its ground. A test then prepares blockers, shapes or objects, builds a request
 * with Request() and passes it to CheckPlacement, which returns true when the place is blocked.
 * Definitions and working folder are shared by the process, so TearDown restores both.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/PlacementTest.h"
#include "Components2/GOP/PropertyBlocking.h"

#include "GameFolderTest.h"
#include "PlacementTestVariation.h"
#include "PlacementTestWorld.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace placementtest;

namespace {

constexpr int64 kTile = 4096;
// A tile corner, 12 * 4096 = 49152. A square of half size one tile around it runs from 45056 to
// 53248 and so covers tiles 11 and 12 on both axes.
const int64 kP = 12 * kTile;

// Test assets with the blocking rules the bundled set does not use, merged
// over the bundled definitions from a temporary override file (whose top
// element is "Groups", as in per-world override files).
constexpr int32 kWallBuilding = 990001;
constexpr int32 kOverRiver = 990002;
constexpr int32 kTree = 990003;
constexpr int32 kCivil = 990004;
constexpr int32 kOverCivil = 990005;
constexpr int32 kOverWall = 990006;
constexpr int32 kLakeBoat = 990007;
constexpr int32 kGrass = 990008;

// The rule name is the one part in which the test buildings differ, apart from the GUID and the
// file name made from it. The footprint is not part of the asset; SetUp loads it into variation 0
// afterwards.
std::string BuildingAsset(int32 guid, const char* rules)
{
    return "<Asset><Template>Building</Template><Values><Standard><Name>t</Name><GUID>" + std::to_string(guid) +
           "</GUID></Standard><Object><Variations><Item><Filename>test/block_" + std::to_string(guid) +
           ".gr2</Filename></Item></Variations></Object><Blocking><BlockingRules>" + rules +
           "</BlockingRules></Blocking></Values></Asset>";
}

// Players 2 and up are hostile to everyone; 0 and 1 are at peace.
class CDiplomaticManager : public CRecordingManager {
public:
    // The first player is ignored, so the answer depends on the order of arguments: IsHostile(0,
    // 2) is true and IsHostile(2, 0) is false.
    bool IsHostile(int32, int32 playerB) override { return playerB >= 2; }
};

class PlacementRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before EnterGameFolderCopy, which changes the working folder of the whole process.
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        const std::string assets =
            "<Groups><Group><Name>Test</Name><Assets>" + BuildingAsset(kWallBuilding, "WallBuilding") +
            BuildingAsset(kOverRiver, "OverRiver") + BuildingAsset(kCivil, "CivilBuilding") +
            BuildingAsset(kOverCivil, "OverCivilBuilding") + BuildingAsset(kOverWall, "OverWallBuilding") +
            "<Asset><Template>NatureObject</Template><Values><Standard><Name>tree</Name><GUID>" +
            std::to_string(kTree) +
            "</GUID></Standard><Nature><NatureType>Tree</NatureType><BlockingRadius>2048</BlockingRadius></Nature>"
            "</Values></Asset>"
            "<Asset><Template>SimpleObject</Template><Values><Standard><Name>boat</Name><GUID>" +
            std::to_string(kLakeBoat) +
            "</GUID></Standard><Object><ObjectPlacement>Lake</ObjectPlacement></Object></Values></Asset>"
            "<Asset><Template>SimpleObject</Template><Values><Standard><Name>grass</Name><GUID>" +
            std::to_string(kGrass) +
            "</GUID></Standard><Object><ObjectType>Grass</ObjectType></Object><Nature><NatureType>Grass</NatureType>"
            "<BlockingRadius>2048</BlockingRadius></Nature></Values></Asset>"
            "</Assets></Group></Groups>";
        ASSERT_TRUE(LoadBundledAndTestAssets(assets));
        // The footprints can be loaded only once the assets exist, as GetGUIDVariation looks them
        // up by GUID. One tag is enough for all five, because LoadInto deletes its file before the
        // next is written.
        for (int32 guid : {kWallBuilding, kOverRiver, kCivil, kOverCivil, kOverWall})
            CVariationFileBuilder().Rect("BuildBlocker", -kTile, -kTile, kTile, kTile).LoadInto(GetGUIDVariation(guid, 0),
                                                                                              "rules");

        m_Manager.SetWorldSize(kWorldSize, kWorldSize);
        m_Island = m_Manager.GetIsland(kIslandID, true);
        m_Island->SetRect(kIslandOrigin, kIslandOrigin, kIslandSize, kIslandSize);
        m_Island->GetUsedChunks().Fill(true);
    }
    void TearDown() override
    {
        // Objects are released while their definitions still exist. The working folder is restored
        // last, so the reload still runs in the folder SetUp entered.
        m_Manager.ReleaseAllObjects();
        CGUIDManager::GetInstance().Clear();
        // The next test starts from the bundled definitions alone.
        CAssetDefinitions::GetInstance()->Load();
        std::filesystem::current_path(m_OldFolder);
    }
    void SetGround(float height)
    {
        // Covers the whole world, 32 * 32 = 1024 heights, sea tiles included, and not just the
        // island.
        const std::vector<float> heights(static_cast<size_t>(kWorldSize * kWorldSize), height);
        m_Manager.SetTerrainHeights(RECT {0, 0, kWorldSize, kWorldSize}, heights.data());
    }
    // Builds a request whose footprint is a square of 2 x 2 tiles around (x, kP). The position has
    // to be in place before SetSquareFootprint, which derives the footprint, shapes and tiles from
    // it; changing m_Position later would leave them behind.
    CObjectPlacement Request(int32 player, int32 guid, int64 x = kP)
    {
        CObjectPlacement request(player, At(x, kP), 0, guid, 0, false, false);
        request.m_CheckIsland = true;
        SetSquareFootprint(request, kTile);
        return request;
    }
    CGRIDManager& Grid() { return *m_Manager.GetGRIDManager(); }

    CDiplomaticManager m_Manager;
    CIslandRecord* m_Island = nullptr;
    std::filesystem::path m_OldFolder;
};

} // namespace

TEST_F(PlacementRulesTest, AWallBuildingHeedsIslandBlockersOnlyOnHighGround)
{
    struct SCase {
        float m_Ground;
        int32 m_GUID;
        bool m_Blocked;
    };
    // 11468 is 2.8 units: at or below it a wall building ignores the island blockers.
    const SCase cases[] = {
        {2.8f, kWallBuilding, false},
        {2.81f, kWallBuilding, true},
        {3.8f, kWallBuilding, true},
        {1.0f, kCivil, true},
    };
    for (const SCase& c : cases) {
        SetGround(c.m_Ground);
        // Tile (12, 12) is one of the four under the footprint, so this bit alone decides the
        // case.
        Grid().m_IslandBlockerLayer.SetBit(12, 12, true);
        CObjectPlacement request = Request(0, c.m_GUID);
        EXPECT_EQ(CheckPlacement(Grid(), request), c.m_Blocked) << c.m_Ground << " " << c.m_GUID;
    }
}

TEST_F(PlacementRulesTest, OnlyOverRiverObjectsStandOnRiverTiles)
{
    // One river tile under the edge of the footprint is enough to block a building without the
    // rule.
    Grid().m_RiverBlockerLayer.SetBit(11, 12, true);
    CObjectPlacement plain = Request(0, kCivil);
    EXPECT_TRUE(CheckPlacement(Grid(), plain));
    CObjectPlacement overRiver = Request(0, kOverRiver);
    EXPECT_FALSE(CheckPlacement(Grid(), overRiver));
}

TEST_F(PlacementRulesTest, TreesAreNeverPlacedOnDesert)
{
    // The desert reaches two tiles out from kP, from 10 to 14, and contains the whole footprint.
    // The last request, at tile 18, covers 17 to 19: clear of the desert but still on the island,
    // which ends at 24.
    m_Island->DesertShapes.push_back(SquareAround(kP, kP, 2 * kTile));
    CObjectPlacement tree = Request(0, kTree);
    EXPECT_TRUE(CheckPlacement(Grid(), tree));
    EXPECT_EQ(tree.m_Result, PLACEMENT_BLOCKED);
    CObjectPlacement house = Request(0, kCivil);
    EXPECT_FALSE(CheckPlacement(Grid(), house));
    CObjectPlacement treeOutside = Request(0, kTree, kP + 6 * kTile);
    EXPECT_FALSE(CheckPlacement(Grid(), treeOutside));
}

TEST_F(PlacementRulesTest, OverCivilObjectsOverlapOnlyHostileCivilBuildings)
{
    const CFixedVector3 friendly = At(kP, kP);
    // Six tiles apart, the two buildings span 11 to 13 and 17 to 19, so a request over one does
    // not touch the other.
    const CFixedVector3 hostile = At(kP + 6 * kTile, kP);
    ASSERT_NE(m_Manager.CreateObject(1, kCivil, 0, &friendly, 0, 0), nullptr);
    ASSERT_NE(m_Manager.CreateObject(2, kCivil, 0, &hostile, 0, 0), nullptr);
    CObjectPlacement overFriend = Request(0, kOverCivil);
    EXPECT_TRUE(CheckPlacement(Grid(), overFriend));
    CObjectPlacement overFoe = Request(0, kOverCivil, kP + 6 * kTile);
    EXPECT_FALSE(CheckPlacement(Grid(), overFoe));
    // Without the request's civil-overlap switch the rule does not count.
    CObjectPlacement switchedOff = Request(0, kOverCivil, kP + 6 * kTile);
    // The rule needs both the asset's OverCivilBuilding and this switch, which is on in a new
    // request, as the check before it shows.
    switchedOff.m_CheckRule8 = false;
    EXPECT_TRUE(CheckPlacement(Grid(), switchedOff));
    // A plain building is blocked by both.
    CObjectPlacement plain = Request(0, kCivil, kP + 6 * kTile);
    EXPECT_TRUE(CheckPlacement(Grid(), plain));
}

TEST_F(PlacementRulesTest, OverWallObjectsIgnoreWallBuildings)
{
    const CFixedVector3 at = At(kP, kP);
    // The wall building belongs to the same player as the requests, so the OverWall rule does not
    // depend on hostility.
    ASSERT_NE(m_Manager.CreateObject(0, kWallBuilding, 0, &at, 0, 0), nullptr);
    CObjectPlacement overWall = Request(0, kOverWall);
    EXPECT_FALSE(CheckPlacement(Grid(), overWall));
    // The walls of this world stand (hitpoints 1): an OverCivil object is blocked.
    CObjectPlacement overCivil = Request(0, kOverCivil);
    EXPECT_TRUE(CheckPlacement(Grid(), overCivil));
    CObjectPlacement plain = Request(0, kCivil);
    EXPECT_TRUE(CheckPlacement(Grid(), plain));
}

TEST_F(PlacementRulesTest, LakeObjectsFloatAtTheWaterHeightOfTheirLake)
{
    SetGround(1.0f);
    CLake lake;
    // 3 * 4096 / 2 = 6144, or 1.5 units, half a unit above the ground set before. The water height
    // can thus not be mistaken for the ground height.
    lake.m_WaterHeight = 3 * kTile / 2;
    lake.m_Points = SquareAround(kP, kP, 2 * kTile).GetPoints();
    m_Island->Lakes.push_back(lake);
    // One tile from the centre of a lake that reaches two tiles out. The height 7 matches neither
    // ground nor water, so it shows whether the height was replaced or kept.
    const CFixedVector3 onLake = At(kP + kTile, kP, 7);
    CBaseObject* boat = m_Manager.CreateObject(0, kLakeBoat, 0, &onLake, 0, 0);
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->m_Position.m_y, 3 * kTile / 2);
    // Outside every lake the height is kept.
    const CFixedVector3 ashore = At(kP + 5 * kTile, kP, 7);
    CBaseObject* beached = m_Manager.CreateObject(0, kLakeBoat, 0, &ashore, 0, 0);
    ASSERT_NE(beached, nullptr);
    EXPECT_EQ(beached->m_Position.m_y, 7);
}

TEST_F(PlacementRulesTest, GrassHidesUnderABuildingAndComesBackWhenItGoes)
{
    const CFixedVector3 under = At(kP, kP);
    // The house at kP ends at tile 13, and this grass with its radius of half a tile starts at
    // 15.5, so it must stay visible.
    const CFixedVector3 beside = At(kP + 4 * kTile, kP);
    CBaseObject* covered = m_Manager.CreateObject(0, kGrass, 0, &under, 0, 0);
    CBaseObject* free = m_Manager.CreateObject(0, kGrass, 0, &beside, 0, 0);
    ASSERT_NE(covered, nullptr);
    ASSERT_NE(free, nullptr);
    ASSERT_EQ(covered->GetRegisteredIndex(), CGOPManager::REGISTRY_GRASS);
    ASSERT_NE(covered->GetProperty(PROPERTYTYPE_NATURE), nullptr);
    EXPECT_TRUE(covered->IsVisible());
    // Grass blocks only a request that asks about grass.
    CObjectPlacement request = Request(0, kCivil);
    EXPECT_FALSE(CheckPlacement(Grid(), request));
    // With the default mode the same grass let the building through; -1 makes the check count it
    // as a blocker.
    request.m_VegetationMode = -1;
    EXPECT_TRUE(CheckPlacement(Grid(), request));

    CBaseObject* house = m_Manager.CreateObject(0, kCivil, 0, &under, 0, 0);
    ASSERT_NE(house, nullptr);
    EXPECT_FALSE(covered->IsVisible());
    EXPECT_TRUE(free->IsVisible());
    // Removal has to undo the hiding, or the ground under a demolished building would stay bare.
    m_Manager.RemoveObject(house);
    EXPECT_TRUE(covered->IsVisible());
    // The grass around a single object, by the object's own blocking shape.
    CBaseObject* neighbour = m_Manager.CreateObject(0, kCivil, 0, &beside, 0, 0);
    ASSERT_NE(neighbour, nullptr);
    EXPECT_FALSE(free->IsVisible());
    // The neighbour still stands on this grass, so it is this call and not a removal that shows it
    // again. Grass outside the neighbour's shape keeps its state.
    SetGrassVisibleAround(Grid(), *neighbour, true);
    EXPECT_TRUE(free->IsVisible());
    EXPECT_TRUE(covered->IsVisible());
}
