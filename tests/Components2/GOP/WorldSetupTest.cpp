/*
 * Runs a recording world manager through its set-up, reset, island, harbour, activity,
 * grid-snapping and save/load calls and checks the results. The manager sits on a test layer, so a
 * test can read what was queued for the terrain through ShownTerrain, while the overridden hooks
 * note the calls that InitWorld and InitIsland make back into the manager. The plain tests build a
 * manager of their own and mostly start with InitWorld. The grid tests share a fixture that first
 * enters a copy of the game folder, loads the asset definitions and gives one house a known
 * footprint.
 */
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/StreetBuilder.h"
#include "al/ALTerrain.h"
#include "tests/al/LayerWithParts.h"
#include "data/AssetDefinitions.h"

#include "PlacementTestVariation.h"
#include "TestManagers.h"
#include "tests/platform/TempGameFolder.h"
#include "engine/base/ZQString.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Length of one tile in position units. Half a tile, the step from a corner to a centre, is 2048.
constexpr int64 kTile = 4096;
constexpr int32 kPeasantHouse = 102001;

// The layer goes before the manager that holds it and after it.
struct SLayerHolder {
    QuorTest::CLayerWithParts m_Layer;
};

// Records the hooks the set-up calls.
class CSetupManager : private SLayerHolder, public CRecordingManager {
public:
    // Bases are constructed in the order they are listed, so SLayerHolder must stay first. As an
    // ordinary member of this class, m_Layer would be constructed after CRecordingManager had
    // already been given its address, and destroyed before it.
    CSetupManager() : CRecordingManager(&m_Layer) {}
    // The terrain the render side holds after what the set-up queued.
    const QuorTest::CWorldPartsMirror& ShownTerrain() { return m_Layer.ShownTerrain(); }
    int32 LayerGameTime() const { return m_Layer.GetGameTime(); }
    bool EnsureGameIsland(int32 islandId, int32 width, int32 height) override
    {
        // Packs both sides into one number so that a pair can hold the whole call: 250 by 120
        // becomes 2500120. This stays unambiguous while the height is from 0 to 9999.
        m_GameIslands.push_back({islandId, width * 10000 + height});
        return true;
    }
    void OnGameStart() override
    {
        ++m_GameStarts;
        // Samples the flag during the hook itself. Reading it after InitWorld has returned could
        // not show whether the world already counted as initialised when the game start was
        // announced.
        m_InitialisedAtGameStart = IsWorldInitialised();
    }

    std::vector<std::pair<int32, int32>> m_GameIslands;
    int32 m_GameStarts = 0;
    bool m_InitialisedAtGameStart = false;
};

} // namespace

TEST(WorldSetupTest, InitWorldSizesEveryPartAndCreatesTheOpenSea)
{
    CSetupManager manager;
    EXPECT_FALSE(manager.IsWorldInitialised());
    manager.InitWorld(250, 120, 0xffff, 320, 0);

    EXPECT_TRUE(manager.IsWorldInitialised());
    EXPECT_EQ(manager.GetWidth(), 250);
    EXPECT_EQ(manager.GetHeight(), 120);
    // One create: the map's size, -4.0, the default texture, the border and
    // the mesh level, with zero padding.
    const auto& creates = manager.ShownTerrain().GetTerrainCreates();
    // An assertion rather than an expectation, because the lines below index the first entry and
    // must not run on an empty list.
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].m_Width, 250);
    EXPECT_EQ(creates[0].m_Height, 120);
    EXPECT_EQ(creates[0].m_DefaultHeight, -4.0f);
    EXPECT_EQ(creates[0].m_Texture, 0xffff);
    EXPECT_EQ(creates[0].m_Border, 320);
    EXPECT_EQ(creates[0].m_MeshLevel, 0);
    EXPECT_EQ(creates[0].m_Padding[0], 0);
    EXPECT_EQ(creates[0].m_Padding[1], 0);
    // 16-tile street cells, rounding up.
    EXPECT_EQ(manager.GetStreetBuilder()->GetCellCountX(), 16);
    EXPECT_EQ(manager.GetStreetBuilder()->GetCellCountZ(), 8);
    // The clipper rounds down where the street cells round up: 250 / 8 gives 31 cells, leaving 2
    // tiles over, while 250 / 16 gives 16 street cells.
    EXPECT_EQ(manager.GetGRIDClipper()->GetCellCountX(), 250 / 8);
    EXPECT_EQ(manager.GetGRIDClipper()->GetCellSizeY(), 8);
    EXPECT_EQ(manager.GetHarbourPositions().GetXSize(), 250);
    EXPECT_EQ(manager.GetHarbourPositions().GetYSize(), 120);
    // The path planner works at half-tile resolution, with two cells per tile along each axis, so
    // 250 by 120 tiles become 500 by 240 cells.
    EXPECT_EQ(manager.GetPathplanner().GetCellCountX(), 500);
    EXPECT_EQ(manager.GetPathplanner().GetCellCountY(), 240);

    // Asks with false, unlike the tests that pass true to have a record made, so a result here
    // shows that InitWorld created island 0.
    CIslandRecord* sea = manager.GetIsland(0, false);
    ASSERT_NE(sea, nullptr);
    EXPECT_STREQ(sea->GetName().GetString(), "Das weite Meer");
    EXPECT_EQ(sea->Filename.GetLength(), 0);
    EXPECT_EQ(sea->GetWidth(), 250);
    EXPECT_EQ(sea->GetHeight(), 120);
    ASSERT_EQ(manager.m_GameIslands.size(), 1u);
    EXPECT_EQ(manager.m_GameIslands[0], std::make_pair(0, 250 * 10000 + 120));
    EXPECT_EQ(manager.m_GameStarts, 1);
    EXPECT_TRUE(manager.m_InitialisedAtGameStart);
}

TEST(WorldSetupTest, A250By250WorldHasSixteenBySixteenStreetCells)
{
    CSetupManager manager;
    manager.InitWorld(250, 250, 0, 0, 4);
    // 15 cells of 16 tiles would cover just 240 tiles, so a 16th is needed for the last 10.
    EXPECT_EQ(manager.GetStreetBuilder()->GetCellCountX(), 16);
    EXPECT_EQ(manager.GetStreetBuilder()->GetCellCountZ(), 16);
}

TEST(WorldSetupTest, AnExistingIslandZeroIsKept)
{
    CSetupManager manager;
    // The record is made, named and typed before InitWorld runs, so that InitWorld finds island 0
    // already present.
    CIslandRecord* sea = manager.GetIsland(0, true);
    sea->InitArea(CZQString("Lummerland"), CZQString("a.isd"), 32, 32);
    sea->SetType(4);
    // Type 4 islands get no game-side island.
    manager.InitWorld(64, 64, 0, 0, 4);
    // Compares addresses, so replacing the record by an equal one would fail too.
    EXPECT_EQ(manager.GetIsland(0, false), sea);
    EXPECT_STREQ(sea->GetName().GetString(), "Lummerland");
    EXPECT_TRUE(manager.m_GameIslands.empty());
}

TEST(WorldSetupTest, AnIslandInitialisedWithoutWorldSetsUpAWorldOfItsSize)
{
    CSetupManager manager;
    CIslandRecord* island = manager.GetIsland(3, true);
    island->SetRect(0, 0, 48, 32);
    // Taken as a baseline, so the checks below measure what InitIsland adds and do not depend on
    // what the list held before.
    const size_t creates = manager.ShownTerrain().GetTerrainCreates().size();
    manager.InitIsland(island);
    EXPECT_TRUE(manager.IsWorldInitialised());
    EXPECT_EQ(manager.GetWidth(), 48);
    EXPECT_EQ(manager.GetHeight(), 32);
    ASSERT_EQ(manager.ShownTerrain().GetTerrainCreates().size(), creates + 1);
    EXPECT_EQ(manager.ShownTerrain().GetTerrainCreates().back().m_Texture, 0);
    EXPECT_EQ(manager.ShownTerrain().GetTerrainCreates().back().m_Border, 0);
    EXPECT_EQ(manager.ShownTerrain().GetTerrainCreates().back().m_MeshLevel, 4);
    // The sea first (from InitWorld), then the island itself.
    ASSERT_EQ(manager.m_GameIslands.size(), 2u);
    EXPECT_EQ(manager.m_GameIslands[0].first, 0);
    EXPECT_EQ(manager.m_GameIslands[1], std::make_pair(3, 48 * 10000 + 32));
    // A second island does not set the world up again.
    CIslandRecord* second = manager.GetIsland(4, true);
    // Smaller than the first island on purpose: had InitIsland set up the world again, the width
    // would drop from 48 to 16 and another create would appear.
    second->SetRect(0, 0, 16, 16);
    manager.InitIsland(second);
    EXPECT_EQ(manager.GetWidth(), 48);
    EXPECT_EQ(manager.ShownTerrain().GetTerrainCreates().size(), creates + 1);
    // A null island must be accepted. No expectation follows, as returning without a crash is the
    // whole check.
    manager.InitIsland(nullptr);
}

TEST(WorldSetupTest, ResetWorldEmptiesIslandsGridsAndSideTables)
{
    CSetupManager manager;
    manager.InitWorld(64, 64, 0, 0, 4);
    manager.GetIsland(5, true);
    manager.SetSnapPartners(3, 4);
    manager.SetObjectName(3, CZQString("gate"));
    manager.GetOrCreateIntValues(3)[1] = 2;

    manager.ResetWorld();
    EXPECT_FALSE(manager.IsWorldInitialised());
    // Island 5 and the sea made by InitWorld both have to go for the count to reach 0.
    EXPECT_EQ(manager.GetIslandManager().GetIslandCount(), 0);
    EXPECT_EQ(manager.GetSnapPartner(3), 0);
    EXPECT_EQ(manager.GetObjectName(3), nullptr);
    // The name is looked up in both directions, by object and by text, so a reset that clears one
    // direction and leaves the other is caught. 0 stands for no object found.
    EXPECT_EQ(manager.FindObjectByName(CZQString("gate")), 0);
    EXPECT_EQ(manager.GetIntValues(3), nullptr);
    ASSERT_NE(manager.GetGRIDManager(), nullptr);
    ASSERT_NE(manager.GetGRIDClipper(), nullptr);
    // The world can be set up again on the new grids.
    manager.InitWorld(32, 32, 0, 0, 4);
    EXPECT_NE(manager.GetIsland(0, false), nullptr);
    EXPECT_TRUE(manager.IsWorldInitialised());
}

TEST(WorldSetupTest, HarbourPositionsMarkFourByFourTilesClippedToTheWorld)
{
    CSetupManager manager;
    manager.InitWorld(32, 32, 0, 0, 4);
    CIslandRecord* island = manager.GetIsland(1, true);
    island->SetRect(0, 0, 32, 32);
    // Lies in tile (0, 0). The 4 by 4 square reaches from two tiles before the position's tile to
    // one after it, here -2 to 1 on both axes, and clipping leaves 0 to 1, which is 4 tiles.
    island->m_ObjectPositions.push_back({kCoastBuildingPositionKind, CFixedVector3(100, 0, 200), 0});
    // Lies in tile (10, 20), the extra 5 units being dropped. The square covers x 8 to 11 and z 18
    // to 21, all 16 tiles inside the world.
    island->m_ObjectPositions.push_back({kCoastBuildingPositionKind, CFixedVector3(10 * kTile + 5, 0, 20 * kTile), 0});
    // Another kind of position, well inside the world and away from the other two squares. If it
    // were marked, the count would rise by 16.
    island->m_ObjectPositions.push_back({3, CFixedVector3(25 * kTile, 0, 25 * kTile), 0});
    manager.MarkHarbourPositions(island);
    CBitGrid& bits = manager.GetHarbourPositions();
    // Counting over the whole grid finds stray marks that the single checks further down would
    // miss.
    int32 count = 0;
    for (int32 z = 0; z < 32; ++z)
        for (int32 x = 0; x < 32; ++x)
            count += bits.GetBit(x, z) ? 1 : 0;
    EXPECT_EQ(count, 4 + 16);
    for (int32 z = 0; z < 2; ++z)
        for (int32 x = 0; x < 2; ++x)
            EXPECT_TRUE(bits.GetBit(x, z));
    EXPECT_FALSE(bits.GetBit(2, 0));
    EXPECT_TRUE(bits.GetBit(8, 18));
    EXPECT_TRUE(bits.GetBit(11, 21));
    EXPECT_FALSE(bits.GetBit(12, 21));
    EXPECT_FALSE(bits.GetBit(11, 22));
}

TEST(WorldSetupTest, SetWorldFileCopiesTheNameAndBothValues)
{
    CSetupManager manager;
    manager.SetWorldFile(CZQStringW(u"maps/Isle.www"), 7, -2);
    EXPECT_TRUE(manager.GetWorldFileName() == CZQStringW(u"maps/Isle.www"));
    EXPECT_EQ(manager.GetWorldFileValues()[0], 7);
    EXPECT_EQ(manager.GetWorldFileValues()[1], -2);
    // Hands the manager its own stored name, so the setter has to keep the text intact even if
    // source and target are the same string.
    manager.SetWorldFile(manager.GetWorldFileName(), 1, 2);
    EXPECT_TRUE(manager.GetWorldFileName() == CZQStringW(u"maps/Isle.www"));
    EXPECT_EQ(manager.GetWorldFileValues()[1], 2);
}

TEST(WorldSetupTest, ActivityMetersDropTheirCurrentValueEachTickAndTheMaximumAfterExpiry)
{
    CSetupManager manager;
    manager.AddActivity(1, 5, 300);
    // The first reset drops the current value, yet GetActivity still gives 5 because the maximum
    // is held. After 400 ticks the 300 given to AddActivity have run out, and the next reset
    // brings it to 0.
    manager.ResetActivityCounters();
    EXPECT_EQ(manager.GetActivity(1), 5);
    manager.AdvanceGameTime(400);
    manager.ResetActivityCounters();
    EXPECT_EQ(manager.GetActivity(1), 0);
}

namespace {

// A 3 x 2 tile footprint on the first variation of a bundled house.
class GridAlignmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the folder is changed, so TearDown has a valid path to return to.
        // GoogleTest calls TearDown even when an assertion in SetUp fails.
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
        // The rectangle runs from -6144 to 6144 in x and from -4096 to 4096 in z, which makes 3 by
        // 2 tiles centred on the origin. One odd and one even side let a test tell the two
        // snapping rules apart.
        placementtest::CVariationFileBuilder()
            .Rect("BuildBlocker", -3 * 2048, -kTile, 3 * 2048, kTile)
            .LoadInto(GetGUIDVariation(kPeasantHouse, 0), "snapgrid");
    }
    void TearDown() override
    {
        // The GUID manager is shared by the whole process, so the footprint loaded here would
        // otherwise remain for later tests.
        CGUIDManager::GetInstance().Clear();
        std::filesystem::current_path(m_OldFolder);
    }

    // Constructed with the fixture, before SetUp loads any assets, and new for each test.
    CSetupManager m_Manager;
    std::filesystem::path m_OldFolder;
};

} // namespace

TEST_F(GridAlignmentTest, FootprintsSnapToCentresForOddSidesAndCornersForEvenSides)
{
    // In the first case x is 100 units into tile 10 and goes to that tile's centre, 10 * 4096 +
    // 2048. z is 3000 units into tile 7, past the half at 2048, so the nearest corner is that of
    // tile 8.
    struct SCase {
        int32 m_GUID;
        int64 m_Direction;
        int64 m_X;
        int64 m_Z;
        int64 m_ExpectedX;
        int64 m_ExpectedZ;
    } cases[] = {
        // 3 wide at 0 degrees: x on a centre, z on the nearest corner.
        {kPeasantHouse, 0, 10 * kTile + 100, 7 * kTile + 3000, 10 * kTile + 2048, 8 * kTile},
        {kPeasantHouse, 0, 10 * kTile + 2048, 7 * kTile + 100, 10 * kTile + 2048, 7 * kTile},
        {kPeasantHouse, kFixedDegrees180, 10 * kTile + 100, 7 * kTile + 100, 10 * kTile + 2048, 7 * kTile},
        // Turned a quarter: the sides change places.
        {kPeasantHouse, kFixedDegrees90, 10 * kTile + 100, 7 * kTile + 3000, 10 * kTile, 7 * kTile + 2048},
        {kPeasantHouse, -kFixedDegrees90, 10 * kTile + 3000, 7 * kTile + 100, 11 * kTile, 7 * kTile + 2048},
        // 270 degrees wraps to -90.
        {kPeasantHouse, 3 * kFixedDegrees90, 10 * kTile + 100, 7 * kTile + 100, 10 * kTile, 7 * kTile + 2048},
        // Other directions: both to corners.
        {kPeasantHouse, kFixedDegrees90 / 2, 10 * kTile + 100, 7 * kTile + 3000, 10 * kTile, 8 * kTile},
        // The special range: always tile centres.
        {40, 0, 10 * kTile + 100, 7 * kTile + 3000, 10 * kTile + 2048, 7 * kTile + 2048},
        {89, kFixedDegrees90 / 3, 10 * kTile + 4000, 7 * kTile, 10 * kTile + 2048, 7 * kTile + 2048},
        // No variation: corners.
        {999999, 0, 10 * kTile + 100, 7 * kTile + 3000, 10 * kTile, 8 * kTile},
    };
    for (const SCase& test : cases) {
        // The height of 77 is an arbitrary marker, checked below to show that snapping leaves y
        // alone.
        CFixedVector3 position(test.m_X, 77, test.m_Z);
        m_Manager.SnapToGrid(test.m_GUID, 0, test.m_Direction, position);
        EXPECT_EQ(position.m_x, test.m_ExpectedX) << test.m_GUID << " " << test.m_Direction;
        EXPECT_EQ(position.m_z, test.m_ExpectedZ) << test.m_GUID << " " << test.m_Direction;
        EXPECT_EQ(position.m_y, 77);
    }
}

TEST_F(GridAlignmentTest, GridOffsetsComeFromTheVariationAloneAndLeaveEvenSidesAsGiven)
{
    struct SCase {
        int32 m_GUID;
        int64 m_Direction;
        int64 m_ExpectedX;
        int64 m_ExpectedZ;
    } cases[] = {
        {kPeasantHouse, 0, 2048, -1},
        {kPeasantHouse, kFixedDegrees90, -1, 2048},
        {kPeasantHouse, 3 * kFixedDegrees90, -1, 2048},
        // Not compared after wrapping: -90 does not exchange the sides.
        {kPeasantHouse, -kFixedDegrees90, 2048, -1},
        {kPeasantHouse, kFixedDegrees180, 2048, -1},
        {999999, 0, -1, -1},
        // The special range is not looked at here.
        {40, 0, -1, -1},
    };
    for (const SCase& test : cases) {
        // Reset for each case. GetGridOffsets writes 2048 for an odd side and leaves the variable
        // untouched for an even one, so a surviving -1 proves that nothing was written. At 0
        // degrees the 3-tile side is x, giving 2048 and -1; at 90 degrees it is z, giving -1 and
        // 2048.
        int64 x = -1;
        int64 z = -1;
        m_Manager.GetGridOffsets(test.m_GUID, 0, test.m_Direction, x, z);
        EXPECT_EQ(x, test.m_ExpectedX) << test.m_GUID << " " << test.m_Direction;
        EXPECT_EQ(z, test.m_ExpectedZ) << test.m_GUID << " " << test.m_Direction;
    }
}

TEST(WorldSetupTest, AnIslandFileAsksTheRenderSideForItsTerrainAndASavegameGivesItsGameTime)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("quor_wsetup_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string island = (folder / "lonely.isd").string();
    const std::string save = (folder / "lonely.www").string();
    {
        // This manager is gone before the loading one is constructed, so the game time checked at
        // the end has to come from the file.
        CSetupManager manager;
        manager.InitWorld(32, 32, 0, 0, 4);
        ASSERT_TRUE(manager.SaveIslandFile(island.c_str()));
        EXPECT_EQ(manager.ShownTerrain().GetTerrainDataFiles(), (std::vector<std::string> {island}));
        // Must precede the save, as this is the value expected back after loading.
        manager.SetGameTickCounter(4200);
        ASSERT_TRUE(manager.SaveWorldFile(CZQStringW(save.c_str()).GetString(), true, true, true, 9, false));
    }
    CSetupManager loaded;
    ASSERT_TRUE(loaded.LoadWorldFile(CZQStringW(save.c_str()).GetString()));
    EXPECT_EQ(loaded.GetGameTickCounter(), 4200);
    // Loading has to pass the time on to the layer as well as set the manager's own counter.
    EXPECT_EQ(loaded.LayerGameTime(), 4200);
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error, so a failed clean-up
    // does not fail the test.
    fs::remove_all(folder, ignored);
}
