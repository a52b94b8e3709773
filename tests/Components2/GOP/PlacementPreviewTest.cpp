/*
 * Drives the clipper's placement previews (ghost, area fill, street bridges, planned walls) and
 * its list of visible objects in a small world, then reads back what they produced. SetUp builds
 * an editor world, and MakeWorld can replace it with a game world in the middle of a test. The
 * tests go through Clipper() and look at its record lists or at the render objects in m_Layer,
 * found by the IDs the clipper hands out. Manager and layer belong to one test, but the asset
 * definitions are singletons, so TearDown has to put them back.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/WallNetwork.h"
#include "data/AssetDefinitions.h"
#include "al/ALImplementation.h"
#include "tests/al/LayerWithParts.h"

#include "GameFolderTest.h"
#include "PlacementTestVariation.h"

using placementtest::CVariationFileBuilder;

#include "tests/al/TopDownCamera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One tile in 20.12 fixed point: tile 12 runs from 49152 up to 53248, with its centre at 51200.
constexpr int64 kTile = 4096;
constexpr int32 kRock = 100001;
// CWallPlanner::GetWallGUID gives this GUID for wall kind 2, so planned tiles of that kind are
// previewed with this asset.
constexpr int32 kWall = 39501;
constexpr int32 kSpecial = 40;

// A game's object manager: not the editor.
class CGameModeManager : public CGOPManager {
public:
    using CGOPManager::CGOPManager;
    // The ghost's alpha depends on this answer: a single object of the special GUID range is half
    // transparent here and opaque under a plain CGOPManager.
    bool IsEditMode() override { return false; }
};

// The bundled assets, a 32 x 32 world with island 1 of land over tiles 8
// to 23, and a render layer whose records the tests read.
class PlacementPreviewTest : public CGameFolderTest {
protected:
    void SetUp() override
    {
        CGameFolderTest::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so without this check a
        // world would be built on a failed setup.
        if (HasFatalFailure())
            return;
        MakeWorld(true);
    }
    void MakeWorld(bool editor)
    {
        // The old manager has to go first. Assigning the result of make_unique alone would
        // construct the new manager while the old one was still alive on the same layer.
        m_Manager.reset();
        m_Manager = editor ? std::make_unique<CGOPManager>(&m_Layer) : std::make_unique<CGameModeManager>(&m_Layer);
        m_Manager->SetWorldSize(32, 32);
        CIslandRecord* island = m_Manager->GetIsland(1, true);
        // SetRect takes an origin and a size, while the terrain RECT below takes edges: 8 + 16 =
        // 24. The 16 * 16 heights fill exactly that rectangle.
        island->SetRect(8, 8, 16, 16);
        island->GetUsedChunks().Fill(true);
        const std::vector<float> heights(16 * 16, 1.0f);
        m_Manager->SetTerrainHeights(RECT {8, 8, 24, 24}, heights.data());
        // Both variations get a blocker from -2048 to 2048, so a rock at a tile centre covers that
        // one tile. The second variation is there for the test that switches the ghost from 0 to
        // 1.
        CVariationFileBuilder().Rect("BuildBlocker", -kTile / 2, -kTile / 2, kTile / 2, kTile / 2)
            .LoadInto(GetGUIDVariation(kRock, 0), "rock0");
        CVariationFileBuilder().Rect("BuildBlocker", -kTile / 2, -kTile / 2, kTile / 2, kTile / 2)
            .LoadInto(GetGUIDVariation(kRock, 1), "rock1");
    }
    // A wall asset of kind 2 with its fourteen shapes and an asset of the special GUID range.
    void LoadWallAndSpecialAssets()
    {
        // The shape number of a wall tile is used as the variation index, so the list must reach
        // 13, the shape a planned tile takes inside the ghost.
        std::string walls;
        for (int32 shape = 0; shape < 14; ++shape)
            walls += "<Item><Filename>data/test/wall_" + std::to_string(shape) + ".cfg</Filename></Item>";
        ASSERT_TRUE(LoadBundledAndTestAssets(
            "<Groups><Group><Name>Test</Name><Assets>"
            "<Asset><Template>SimpleObject</Template><Values><Standard><Name>wall</Name><GUID>" +
            std::to_string(kWall) + "</GUID></Standard><Object><Variations>" + walls +
            "</Variations></Object></Values></Asset>"
            "<Asset><Template>SimpleObject</Template><Values><Standard><Name>tree</Name><GUID>" +
            std::to_string(kSpecial) + "</GUID></Standard><Object><Variations><Item><Filename>data/test/tree.cfg"
            "</Filename></Item></Variations></Object></Values></Asset></Assets></Group></Groups>"));
        CVariationFileBuilder().Rect("BuildBlocker", -kTile / 2, -kTile / 2, kTile / 2, kTile / 2)
            .LoadInto(GetGUIDVariation(kSpecial, 0), "tree0");
    }
    void TearDown() override
    {
        // The manager goes before the definitions are cleared, so no world object is left that was
        // made from them. Loading again drops the test's wall and tree assets for the tests that
        // follow.
        m_Manager.reset();
        CGUIDManager::GetInstance().Clear();
        CAssetDefinitions::GetInstance()->Load();
        CGameFolderTest::TearDown();
    }
    CGRIDClipper& Clipper() { return *m_Manager->GetGRIDClipper(); }
    CALObjectPoolManager& Pool() { return m_Layer.Pools(); }
    // Takes tile coordinates. The cast cuts off the rest below one unit: 10.2 becomes 41779, still
    // inside tile 10, which starts at 40960.
    static CFixedVector3 At(double x, double z) { return CFixedVector3(static_cast<int64>(x * kTile), 0, static_cast<int64>(z * kTile)); }

    // Declared before m_Manager and therefore destroyed after it; the manager is given a plain
    // pointer to this layer.
    QuorTest::CLayerWithParts m_Layer;
    std::unique_ptr<CGOPManager> m_Manager;
};

TEST_F(PlacementPreviewTest, AReleasedPreviewObjectIsHiddenAndComesBackFromItsPool)
{
    const float position[3] = {1.0f, 0.0f, 2.0f};
    const float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const int32 first = Clipper().AcquirePreviewObject(CZQString("a.cfg"), position, rotation, 1.0f);
    ASSERT_GE(first, 0);
    EXPECT_EQ(m_Layer.FrameAndCountCreated(), 1);
    Clipper().ReleasePreviewObject(first);
    // Releasing changes the render flags and leaves the object in the layer, which is why its ID
    // can still be looked up here.
    EXPECT_EQ(m_Layer.FrameAndShow(first)->m_RenderFlags, CGRIDClipper::kHiddenRenderFlags);
    // Another model makes a new object; the same model takes the pooled one.
    const int32 other = Clipper().AcquirePreviewObject(CZQString("b.cfg"), position, rotation, 1.0f);
    EXPECT_NE(other, first);
    const int32 again = Clipper().AcquirePreviewObject(CZQString("a.cfg"), position, rotation, 1.0f);
    EXPECT_EQ(again, first);
    EXPECT_EQ(m_Layer.FrameAndShow(again)->m_RenderFlags, CGRIDClipper::kPreviewRenderFlags);
    EXPECT_EQ(m_Layer.FrameAndShow(again)->m_Colour, 0xFFFFFFFFu);
    // Three acquisitions made two objects, because the pool matches by model file name. The reused
    // object also had to get its visible flags and plain white colour back.
    EXPECT_EQ(m_Layer.FrameAndCountCreated(), 2);
    // The clipper's end removes every preview object once.
    m_Manager.reset();
    EXPECT_EQ(m_Layer.FrameAndCountStatic(), 0);
}

TEST_F(PlacementPreviewTest, AnAreaFillOfThreeByTwoTilesMakesSixCandidatesAtTheTileCentres)
{
    // The fill takes whole tiles touched by the two corners: x from 10.2 to 12.9 gives tiles 10,
    // 11 and 12, z from 12.7 to 13.1 gives 12 and 13, so 3 * 2 = 6 candidates. The first record is
    // the low corner and the last the high one.
    EXPECT_TRUE(Clipper().SetAreaPlacement(0, kRock, 0, At(10.2, 12.7), At(12.9, 13.1)));
    const std::vector<SPreviewRecord>& records = Clipper().GetPreviewRecords(false);
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].m_Position.m_x, 10 * kTile + 2048);
    EXPECT_EQ(records[0].m_Position.m_z, 12 * kTile + 2048);
    EXPECT_EQ(records[5].m_Position.m_x, 12 * kTile + 2048);
    EXPECT_EQ(records[5].m_Position.m_z, 13 * kTile + 2048);
    EXPECT_EQ(Clipper().GetGhostParts().size(), 6u);
    // Colours are packed as alpha, red, green, blue from the top byte down, so this is opaque
    // green, the mark of a candidate that can be placed.
    EXPECT_EQ(m_Layer.FrameAndShow(records[0].m_RenderObjectID)->m_Colour, 0xFF00FF00u);
    // Unchanged arguments give the stored result and make nothing new.
    const int32 created = m_Layer.FrameAndCountCreated();
    EXPECT_TRUE(Clipper().SetAreaPlacement(0, kRock, 0, At(10.2, 12.7), At(12.9, 13.1)));
    EXPECT_EQ(m_Layer.FrameAndCountCreated(), created);
    // Equal corners: one candidate; off the island: none.
    EXPECT_TRUE(Clipper().SetAreaPlacement(0, kRock, 0, At(15.5, 15.5), At(15.5, 15.5)));
    EXPECT_EQ(Clipper().GetPreviewRecords(false).size(), 1u);
    EXPECT_FALSE(Clipper().SetAreaPlacement(0, kRock, 0, At(2.5, 2.5), At(2.5, 2.5)));
    EXPECT_TRUE(Clipper().GetPreviewRecords(false).empty());
    // Previews change no simulation state.
    EXPECT_EQ(m_Manager->GetRegistryObjectCount(CGOPManager::REGISTRY_SIMPLE), 0);
}

TEST_F(PlacementPreviewTest, AChangedVariationCancelsTheGhost)
{
    SPlacementObjectRequest request;
    request.m_IslandID = 1;
    request.m_GUID = kRock;
    request.m_Position = At(12.5, 12.5);
    EXPECT_TRUE(Clipper().SetPlacementObject(request));
    const int32 ghost = Clipper().GetGhostRenderObject();
    ASSERT_GE(ghost, 0);
    // Moving with the same GUID and variation keeps the ghost.
    request.m_Position = At(13.5, 12.5);
    EXPECT_TRUE(Clipper().SetPlacementObject(request));
    EXPECT_EQ(Clipper().GetGhostRenderObject(), ghost);
    request.m_Variation = 1;
    // The result is not checked, as this step is about the render object: a ghost is bound to its
    // GUID and variation, so the old one goes back hidden and another takes its place.
    Clipper().SetPlacementObject(request);
    EXPECT_EQ(m_Layer.FrameAndShow(ghost)->m_RenderFlags, CGRIDClipper::kHiddenRenderFlags);
    EXPECT_NE(Clipper().GetGhostRenderObject(), ghost);
    // Off the island (the sea's record) the ghost turns red.
    request.m_IslandID = 0;
    request.m_Position = At(2.5, 2.5);
    EXPECT_FALSE(Clipper().SetPlacementObject(request));
    EXPECT_EQ(m_Layer.FrameAndShow(Clipper().GetGhostRenderObject())->m_Colour, 0xFFFF0000u);
    Clipper().CancelPlacement();
    EXPECT_EQ(Clipper().GetGhostGUID(), -1);
    EXPECT_EQ(Clipper().GetGhostRenderObject(), -1);
}

TEST_F(PlacementPreviewTest, TheGhostPulsesWithTheLayersGameTime)
{
    struct SCase {
        int32 m_Time;
        float m_Ghost;
        float m_Preview;
    };
    // The values fit a sine with a period of 800: both curves peak at 200 and again at 1000, and
    // are lowest at 600. The ghost swings by 0.35 around 0.55, the preview by 0.7 around 0.2, so
    // the raw preview value goes below zero.
    const SCase cases[] = {{0, 0.55f, 0.2f}, {200, 0.9f, 0.9f}, {600, 0.2f, -0.5f}, {1000, 0.9f, 0.9f}};
    for (const SCase& c : cases) {
        EXPECT_NEAR(CGRIDClipper::GhostPulseAlpha(c.m_Time), c.m_Ghost, 1e-4f) << c.m_Time;
        EXPECT_NEAR(CGRIDClipper::PreviewPulseAlpha(c.m_Time), c.m_Preview, 1e-4f) << c.m_Time;
    }
    SPlacementObjectRequest request;
    request.m_IslandID = 1;
    request.m_GUID = kRock;
    request.m_Position = At(12.5, 12.5);
    ASSERT_TRUE(Clipper().SetPlacementObject(request));
    m_Layer.SetGameTime(200);
    Clipper().UpdateGhost();
    // At time 200 the pulse is 0.9, and 0.9 * 255 = 229.5 is cut to 229 in the top byte of the
    // colour.
    EXPECT_EQ(m_Layer.FrameAndShow(Clipper().GetGhostRenderObject())->m_Colour >> 24, 229u);
}

TEST_F(PlacementPreviewTest, ChunkKeysKeepTheSignOfTheFirstCoordinate)
{
    struct SCase {
        int32 m_A, m_B, m_Key;
    };
    // The first coordinate is reduced by a remainder that keeps its sign, then the second is added
    // times 1048576. So 1048577 leaves 1 and -1048577 leaves -1, where a bit mask would turn
    // negative values positive.
    const SCase cases[] = {{3, 2, 3 + 2 * 1048576}, {-3, 0, -3}, {1048577, 1, 1 + 1048576}, {-1048577, 0, -1}};
    for (const SCase& c : cases)
        EXPECT_EQ(CGRIDClipper::ChunkKey(c.m_A, c.m_B), c.m_Key);
}

TEST_F(PlacementPreviewTest, StreetBridgesArePreviewedEveryFrameWhileRegistered)
{
    std::vector<CStreetBridgeRecord> bridges(2);
    bridges[0].m_GUID = kRock;
    bridges[0].m_x = 12 * kTile;
    bridges[0].m_z = 12 * kTile;
    bridges[1] = bridges[0];
    bridges[1].m_x = 14 * kTile;
    Clipper().SetStreetBridgePreviews(bridges);
    // Both bridges count as one registered list. Their records are kept apart from those of the
    // placement: GetPreviewRecords(true) returns them, and the list for false stays empty.
    EXPECT_EQ(Clipper().GetRegisteredListCount(), 1);
    EXPECT_EQ(Clipper().GetPreviewRecords(true).size(), 2u);
    EXPECT_TRUE(Clipper().GetPreviewRecords(false).empty());
    Clipper().UpdatePreviews();
    EXPECT_EQ(Clipper().GetFramePreviews().size(), 2u);
    const int32 created = m_Layer.FrameAndCountCreated();
    // A second frame with the same bridges must reuse the render objects of the first; otherwise
    // the layer would gain two objects per frame.
    Clipper().UpdatePreviews();
    EXPECT_EQ(m_Layer.FrameAndCountCreated(), created);
    Clipper().SetStreetBridgePreviews(std::vector<CStreetBridgeRecord>());
    Clipper().RemoveStreetBridgePreviews(bridges);
    EXPECT_EQ(Clipper().GetRegisteredListCount(), 0);
    Clipper().UpdatePreviews();
    EXPECT_TRUE(Clipper().GetFramePreviews().empty());
}

TEST_F(PlacementPreviewTest, VisibleObjectsComeFromTheLayersRectangles)
{
    const CFixedVector3 at = At(12.5, 12.5);
    CBaseObject* warehouse = m_Manager->CreateObject(0, 101001, 0, &at, 0, 0);
    ASSERT_NE(warehouse, nullptr);
    ASSERT_LE(warehouse->GetRegistryIndex(), CGOPManager::REGISTRY_HANDLE);
    EXPECT_EQ(Clipper().GetDisplayFlags(), 0x17Fu);
    Clipper().UpdateVisibleObjects(true);
    // The layer has not worked out its visible cells yet, so even a forced update finds nothing.
    EXPECT_EQ(Clipper().GetVisibleObjectCount(), 0);
    // The camera over the whole world, then over a corner away from it.
    QuorTest::LookStraightDown(m_Layer, 16.0f, 16.0f, 10.0f, 320, 320);
    // The layer's cells must be refreshed after the camera moves and before the clipper's update,
    // which reads them.
    m_Layer.UpdateVisibleCells(RECT {0, 0, 31, 31});
    Clipper().UpdateVisibleObjects(true);
    EXPECT_EQ(Clipper().GetVisibleObjectCount(), 1);
    QuorTest::LookStraightDown(m_Layer, 26.0f, 26.0f, 10.0f, 40, 40);
    m_Layer.UpdateVisibleCells(RECT {0, 0, 31, 31});
    Clipper().UpdateVisibleObjects(true);
    EXPECT_EQ(Clipper().GetVisibleObjectCount(), 0);
    // The counter goes up once per UpdateVisibleObjects call, and there were three, including the
    // first one that found nothing.
    EXPECT_EQ(Clipper().GetFrameCounter(), 3);
    EXPECT_STREQ(Clipper().GetSettingsFileName(0).GetString(), "data/config/engine/AmbientMap.xml");
    // The clipper read the bundled AmbientMap.xml of the game folder.
    EXPECT_EQ(Clipper().GetDefaultNorthIslandSetting(), "NorthDay");
    EXPECT_EQ(Clipper().GetGlobalAreas().size(), 5u);
    m_Manager->ReleaseAllObjects();
}

TEST_F(PlacementPreviewTest, APlannedWallTileOfKindTwoAndShapeSixInsideTheGhostIsShownAsShapeThirteen)
{
    LoadWallAndSpecialAssets();
    SPlacementObjectRequest request;
    request.m_IslandID = 1;
    request.m_GUID = kRock;
    request.m_Position = At(12.5, 12.5);
    ASSERT_TRUE(Clipper().SetPlacementObject(request));
    CWallNetwork& walls = *m_Manager->GetWallNetwork();
    // The ghost at (12.5, 12.5) covers tile (12, 12); the other two tiles lie outside it and serve
    // as the comparison. The codes set below replace those of the plan, so they have to come after
    // this call.
    walls.SetPlannedTiles({{12, 12}, {14, 12}, {15, 12}}, 2, false, 0, false);
    // The shape update of the plan (the walls' own) gives the tiles their shapes.
    walls.SetTileCode(12, 12, CWallNetwork::MakeCode(2, 6, 1, 2));
    walls.SetTileCode(14, 12, CWallNetwork::MakeCode(2, 6, 0, 2));
    walls.SetTileCode(15, 12, CWallNetwork::MakeCode(2, 1, 0, 0));
    Clipper().ShowWallPreview(true);
    const std::vector<SPreviewRecord>& records = Clipper().GetPreviewRecords(false);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].m_GUID, kWall);
    EXPECT_EQ(records[0].m_Variation, 13);
    // The third argument of MakeCode counts quarter turns: 1 becomes 90 degrees in 20.12, or
    // 368640.
    EXPECT_EQ(records[0].m_Direction, 90 * 4096);
    EXPECT_EQ(records[1].m_Variation, 6);
    // Not closed to ships: red while invalid tiles are shown, left out otherwise.
    EXPECT_EQ(records[2].m_Variation, 1);
    EXPECT_FLOAT_EQ(records[2].m_Colour[1], 0.0f);
    Clipper().ShowWallPreview(false);
    EXPECT_EQ(Clipper().GetPreviewRecords(false).size(), 2u);
    walls.ClearPlannedTiles();
    Clipper().ShowWallPreview(true);
    EXPECT_TRUE(Clipper().GetPreviewRecords(false).empty());
}

TEST_F(PlacementPreviewTest, TheSpecialGUIDRangeGivesTheGhostHalfAlphaOutsideTheEditor)
{
    LoadWallAndSpecialAssets();
    struct SCase {
        bool m_Editor;
        int32 m_GUID;
        float m_Alpha;
    };
    const SCase cases[] = {{false, kSpecial, 0.5f}, {true, kSpecial, 1.0f}, {false, kRock, 1.0f}};
    for (const SCase& c : cases) {
        // A fresh world for each case keeps the ghost of the previous case from carrying over and
        // sets the editor mode anew.
        MakeWorld(c.m_Editor);
        SPlacementObjectRequest request;
        request.m_IslandID = 1;
        request.m_GUID = c.m_GUID;
        request.m_Position = At(12.5, 12.5);
        Clipper().SetPlacementObject(request);
        EXPECT_EQ(Clipper().GetGhostAlpha(), c.m_Alpha) << c.m_Editor << " " << c.m_GUID;
        // An area placement halves it in the editor too.
        Clipper().CancelPlacement();
        // From 12.5 to 13.5 the fill covers tiles 12 and 13. The rock stays opaque, so the halving
        // comes from the GUID range and not from the area placement alone.
        Clipper().SetAreaPlacement(0, c.m_GUID, 0, At(12.5, 12.5), At(13.5, 12.5));
        EXPECT_EQ(Clipper().GetGhostAlpha(), c.m_GUID == kSpecial ? 0.5f : 1.0f) << c.m_Editor << " " << c.m_GUID;
    }
}

} // namespace
