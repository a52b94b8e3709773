/*
 * Exercises the manager's smaller services: clipper refreshes and overlay state, ground occupants,
 * path cells, world shrinking, island queries, memory size and tile checks. Each test builds its
 * own CServicesManager, changes state through it or through the grids it owns, and reads the
 * result back from the manager, clipper, topology or planner. World positions are fixed point with
 * 4096 units to a tile, while planner cells are half a tile, 2048 units, wide. Order matters: the
 * planner is initialised before its cells are updated or the world shrinks, and clipper frames
 * count only once the world is marked as set up.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "engine/base/AreaShape.h"
#include "pathplanner/FastQuadTopology.h"

#include "TestManagers.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// A clipper whose refresh "touches" chosen HIDs and records its rectangles.
class CClipperDouble : public CGRIDClipper {
public:
    using CGRIDClipper::CGRIDClipper;
    // Replaces the real refresh completely, as the base version is not called. The touched list is
    // copied before the new HIDs are appended, so the copy shows what the caller left in it.
    void RefreshRect(const RECT& tiles) override
    {
        m_Rects.push_back(tiles);
        m_TouchedBefore.push_back(GetTouchedHIDs());
        for (int32 hid : m_Touch)
            GetTouchedHIDs().push_back(hid);
    }
    // HIDs appended on every refresh, in this order. They need not belong to a registered object.
    std::vector<int32> m_Touch;
    std::vector<RECT> m_Rects;
    // Entry i is the touched list as it stood when m_Rects[i] was requested.
    std::vector<std::vector<int32>> m_TouchedBefore;
};

// A plain manager on a small world whose clipper is the double and whose
// world counts as set up.
class CServicesManager : public CRecordingManager {
public:
    // The clipper made by the base class is deleted and its pointer replaced before the world size
    // is set, so the double is already in place when the size is applied.
    explicit CServicesManager(int32 size = 64)
    {
        delete m_GRIDClipper;
        m_Clipper = new CClipperDouble(m_GRIDManager);
        m_GRIDClipper = m_Clipper;
        SetWorldSize(size, size);
    }
    // Writes the protected flag directly, which lets a test switch clipper updates on without
    // setting up a whole world.
    void SetWorldInitialised(bool on) { m_WorldInitialised = on; }
    // The same object as m_GRIDClipper, kept under its own type so that tests can reach the
    // recorded data. It must not be deleted separately.
    CClipperDouble* m_Clipper;
};

// Makes an object that the manager can find by HID. The ID and registry index are filled in before
// AddObject, so the registry receives a complete object.
CBaseObject* Register(CGOPManager& manager, int32 registry, int32 hid)
{
    CBaseObject* object = manager.GetPoolManager()->AllocateObject(0);
    object->m_ID = hid;
    object->SetRegisteredIndex(registry);
    manager.GetRegistry(registry)->AddObject(object);
    return object;
}

// Builds a rectangle from its bounds in fixed-point units, with the corners listed in order around
// the outline.
CAreaShape Square(int64 minX, int64 minZ, int64 maxX, int64 maxZ)
{
    return CAreaShape({CFixedVector2(minX, minZ), CFixedVector2(maxX, minZ), CFixedVector2(maxX, maxZ),
                       CFixedVector2(minX, maxZ)});
}

} // namespace

TEST(GOPManagerServicesTest, RefreshClipperRectReportsTheTouchedObjectsThatStillExist)
{
    CServicesManager manager;
    CBaseObject* first = Register(manager, 0, 4);
    CBaseObject* second = Register(manager, 1, 9);
    // 13 belongs to no object, and 9 comes before 4 although 4 was registered first, so both the
    // filtering and the order of the result can be checked.
    manager.m_Clipper->m_Touch = {9, 13, 4};

    // Without a list the touched HIDs stay with the clipper.
    manager.RefreshClipperRect(RECT {1, 2, 3, 4}, nullptr);
    ASSERT_EQ(manager.m_Clipper->m_Rects.size(), 1u);
    EXPECT_EQ(manager.m_Clipper->m_Rects[0].right, 3);
    // Without a list nothing is looked up, so even the unknown 13 remains.
    EXPECT_EQ(manager.m_Clipper->GetTouchedHIDs(), std::vector<int32>({9, 13, 4}));

    // With a list: emptied first, unknown HIDs skipped, emptied again.
    std::vector<CBaseObject*> objects {first};
    manager.RefreshClipperRect(RECT {0, 0, 8, 8}, &objects);
    // The 9, 13 and 4 left by the first call must be gone before the second refresh, or they would
    // be reported twice.
    EXPECT_TRUE(manager.m_Clipper->m_TouchedBefore[1].empty());
    // The list is appended to: the initial entry stays in front, then 9 gives second, 13 gives
    // nothing and 4 gives first again. Duplicates are kept.
    EXPECT_EQ(objects, std::vector<CBaseObject*>({first, second, first}));
    EXPECT_TRUE(manager.m_Clipper->GetTouchedHIDs().empty());
}

TEST(GOPManagerServicesTest, GroundOccupantsFollowTheShapeBoundsAndClearOnlyTheirOwnCells)
{
    CServicesManager manager(16);
    // Tiles 2..3 by 1..1 (the bounds' upper tile counts).
    CAreaShape first = Square(2 * 4096, 1 * 4096 + 100, 3 * 4096 + 5, 1 * 4096 + 200);
    manager.MarkGroundOccupant(first, 21);
    CAreaShape second = Square(3 * 4096, 1 * 4096, 4 * 4096 + 1, 2 * 4096 + 1);
    // This shape covers tiles 3 to 4 by 1 to 2 and so overlaps the first one at (3, 1), where the
    // later mark wins.
    manager.MarkGroundOccupant(second, 22);
    EXPECT_EQ(manager.GetGroundOccupant(POINT {2, 1}), 21);
    EXPECT_EQ(manager.GetGroundOccupant(POINT {3, 1}), 22);
    EXPECT_EQ(manager.GetGroundOccupant(POINT {4, 2}), 22);
    EXPECT_EQ(manager.GetGroundOccupant(POINT {1, 1}), 0);
    // Clearing compares the stored HID: (2, 1) still holds 21 and becomes 0, but (3, 1) now holds
    // 22 and is left alone.
    manager.ClearGroundOccupant(first, 21);
    EXPECT_EQ(manager.GetGroundOccupant(POINT {2, 1}), 0);
    EXPECT_EQ(manager.GetGroundOccupant(POINT {3, 1}), 22);
    // A shape reaching beyond the world marks what lies inside.
    CAreaShape edge = Square(-3 * 4096, 14 * 4096, 40 * 4096, 40 * 4096);
    // The bounds run from tile -3 to 40 across and from 14 to 40 down. In a 16 by 16 world that
    // leaves columns 0 to 15 of rows 14 and 15.
    manager.MarkGroundOccupant(edge, 30);
    EXPECT_EQ(manager.GetGroundOccupant(POINT {0, 15}), 30);
    EXPECT_EQ(manager.GetGroundOccupant(POINT {15, 14}), 30);
}

TEST(GOPManagerServicesTest, GroundOccupantsInARectangleWithAndWithoutASet)
{
    CServicesManager manager(16);
    // An occupant's HID is stored as the cell cost of the ground topology, so cells can be filled
    // here without any shapes.
    manager.GetGroundTopology()->SetCost(5, 5, 41);
    manager.GetGroundTopology()->SetCost(6, 5, 42);
    manager.GetGroundTopology()->SetCost(5, 6, 41);
    struct SCase {
        RECT m_Rect;
        bool m_Found;
        std::set<int32> m_HIDs;
    };
    // All four edges are inclusive, so {6, 5, 6, 5} is a single tile. Reversed edges find nothing,
    // and a rectangle larger than the world is cut to it.
    const SCase cases[] = {
        {{5, 5, 6, 6}, true, {41, 42}},
        {{6, 5, 6, 5}, true, {42}},
        {{0, 0, 4, 15}, false, {}},
        {{6, 5, 5, 6}, false, {}},  // left above right
        {{5, 6, 6, 5}, false, {}},  // top above bottom
        {{-4, -4, 20, 20}, true, {41, 42}},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(manager.FindGroundOccupantsInRect(c.m_Rect, nullptr), c.m_Found);
        // The 99 put in beforehand must survive every case, because the search adds to the set and
        // does not empty it, even when it finds nothing.
        std::set<int32> hids {99};
        EXPECT_EQ(manager.FindGroundOccupantsInRect(c.m_Rect, &hids), c.m_Found);
        std::set<int32> expected = c.m_HIDs;
        expected.insert(99);
        EXPECT_EQ(hids, expected);
    }
}

TEST(GOPManagerServicesTest, PathCellsOpenAndBarTheLayersOfTheirKind)
{
    CServicesManager manager(8);
    // The obstacle tables and the planner are both prepared before the first cell update, which
    // relies on them.
    manager.BuildPathObstacleTables();
    ASSERT_TRUE(manager.InitPathplanner(8, 8));
    CPathplannerEngine& planner = manager.GetPathplanner();
    // Kind 0 opens layers 0 and 3 and bars 1 and 2.
    manager.UpdatePathCells(3, 4, 0);
    EXPECT_EQ(planner.GetCost(0, 3, 4), 0u);
    EXPECT_EQ(planner.GetCost(1, 3, 4), kBlockedCost);
    EXPECT_EQ(planner.GetCost(2, 3, 4), kBlockedCost);
    EXPECT_EQ(planner.GetCost(3, 3, 4), 0u);
    // An odd kind bars every layer; kind 8 then opens layer 3 only.
    manager.UpdatePathCellsAt(5 * 2048 + 10, 6 * 2048, 1);
    for (int32 layer = 0; layer < 4; ++layer)
        EXPECT_EQ(planner.GetCost(layer, 5, 6), kBlockedCost) << layer;
    // Positions are divided by 2048 and rounded down: 6 * 2048 + 2047 = 14335 still falls in cell
    // 6, just as the 10 extra units above stay in cell 5.
    manager.UpdatePathCellsAt(5 * 2048, 6 * 2048 + 2047, 8);
    EXPECT_EQ(planner.GetCost(3, 5, 6), 0u);
    EXPECT_EQ(planner.GetCost(0, 5, 6), kBlockedCost);
    // Unknown kinds and cells outside do nothing.
    manager.UpdatePathCells(0, 0, 16);
    // Kind 0 is valid, but an 8-tile world has only 16 planner cells a side, so column 99 lies
    // outside.
    manager.UpdatePathCells(99, 0, 0);
    // Layer 1 starts passable as one area, the others blocked.
    EXPECT_EQ(planner.GetCost(1, 0, 0), 1u);
    // Cell (0, 0) was the target of the unknown kind 16, so finding its starting costs unchanged
    // shows that the call wrote nothing.
    EXPECT_EQ(planner.GetCost(0, 0, 0), kBlockedCost);
}

TEST(GOPManagerServicesTest, ShrinkingTheWorldNeedsBothSidesSmaller)
{
    CServicesManager manager(64);
    // Island 0 spans the whole world here, so its rectangle can show whether shrinking reaches the
    // island records too.
    manager.GetIsland(0, true)->InitArea(CZQString("Sea"), CZQString(""), 64, 64);
    ASSERT_TRUE(manager.InitPathplanner(64, 64));
    // The width stays equal in this call and the height grows in the next. Each is refused as a
    // whole, so the side that would have shrunk keeps its size as well.
    manager.ShrinkWorld(64, 32);
    manager.ShrinkWorld(32, 80);
    EXPECT_EQ(manager.GetWidth(), 64);
    EXPECT_EQ(manager.GetHeight(), 64);

    manager.ShrinkWorld(40, 24);
    EXPECT_EQ(manager.GetWidth(), 40);
    EXPECT_EQ(manager.GetHeight(), 24);
    RECT world {};
    ASSERT_TRUE(manager.GetIslandRect(0, world));
    EXPECT_EQ(world.left, 0);
    EXPECT_EQ(world.right, 40);
    EXPECT_EQ(world.bottom, 24);
    // A clipper cell covers 8 by 8 tiles: 40 / 8 = 5 and 24 / 8 = 3.
    EXPECT_EQ(manager.GetGRIDClipper()->GetCellCountX(), 5);
    EXPECT_EQ(manager.GetGRIDClipper()->GetCellCountY(), 3);
    // The planner has two cells per tile and side, so 40 by 24 tiles become 80 by 48 cells.
    EXPECT_EQ(manager.GetPathplanner().GetCellCountX(), 80);
    EXPECT_EQ(manager.GetPathplanner().GetCellCountY(), 48);
}

TEST(GOPManagerServicesTest, FertilitiesAIPointsAndAlignLinesOfIslands)
{
    CServicesManager manager(64);
    CIslandRecord* island = MakeIsland(manager, 1, 16, 16, 16, 16);
    island->GetFertilities().push_back(CIslandFertility {});
    island->GetFertilities().back().m_Fertility = 1500;

    // Ids 2 and 0 are reported as present although the list holds only 1500, and even for island
    // 9, which was never made. The larger ids 1500 and 1501 do depend on the island's list.
    EXPECT_TRUE(manager.HasIslandFertility(1, 2));
    EXPECT_TRUE(manager.HasIslandFertility(9, 0));
    EXPECT_TRUE(manager.HasIslandFertility(1, 1500));
    EXPECT_FALSE(manager.HasIslandFertility(1, 1501));
    EXPECT_FALSE(manager.HasIslandFertility(9, 1500));

    const int32 ids[] = {3, 5, 3, 3};
    for (int32 i = 0; i < 4; ++i) {
        CIslandAIPoint point;
        point.m_AIPointID = ids[i];
        point.m_RasterPosition = POINT {20 + i, 21};
        point.m_Reserved[0] = i;
        point.m_Reserved[2] = 100 + i;
        island->AIPoints.push_back(point);
    }
    EXPECT_EQ(manager.CountAIPoints(1, 3), 3);
    EXPECT_EQ(manager.CountAIPoints(1, 4), 0);
    EXPECT_EQ(manager.CountAIPoints(2, 3), 0);
    POINT tile {};
    int32 a = 0, b = 0, c = 0;
    // The index counts only points with the requested id. Id 3 sits at positions 0, 2 and 3, so
    // index 1 is the point made with i = 2: tile x 22 and values 2 and 102.
    ASSERT_TRUE(manager.GetAIPoint(1, 3, 1, tile, a, b, c));
    EXPECT_EQ(tile.x, 22);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(c, 102);
    // Three points match, so the valid indices are 0 to 2; both 3 and -1 are refused.
    EXPECT_FALSE(manager.GetAIPoint(1, 3, 3, tile, a, b, c));
    EXPECT_FALSE(manager.GetAIPoint(1, 3, -1, tile, a, b, c));
    ASSERT_TRUE(manager.GetAIPointTile(1, 5, 0, tile));
    EXPECT_EQ(tile.x, 21);
    int32 third = 7;
    tile = POINT {9, 9};
    // Only one point has id 5, so index 1 fails. The outputs were filled with other values
    // beforehand to show that a failure resets them to (0, 0) and -1.
    EXPECT_FALSE(manager.GetAIPointTile(1, 5, 1, tile, third));
    EXPECT_EQ(tile.x, 0);
    EXPECT_EQ(tile.y, 0);
    EXPECT_EQ(third, -1);
    ASSERT_TRUE(manager.GetAIPointTile(1, 3, 2, tile, third));
    EXPECT_EQ(third, 103);

    SAlignLine line;
    line.m_Origin = CFixedVector2(20 * 4096, 20 * 4096);
    line.m_Direction = CFixedVector2(4096, 0);
    // Tile (20, 20) lies on the island, so the line is replaced by one that starts at half a tile,
    // 2048, and runs along z.
    EXPECT_TRUE(manager.ResetAlignLineOnIsland(line));
    EXPECT_EQ(line.m_Origin.m_x, 2048);
    EXPECT_EQ(line.m_Direction.m_z, 4096);
    line.m_Origin = CFixedVector2(40 * 4096, 20 * 4096);
    // Tile column 40 is off the island, and a refused call leaves the line as it was.
    EXPECT_FALSE(manager.ResetAlignLineOnIsland(line));
    EXPECT_EQ(line.m_Origin.m_x, 40 * 4096);
}

TEST(GOPManagerServicesTest, ClipperForwardersKeepTheOverlayState)
{
    CServicesManager manager;
    // Display flags start at 0x17F; toggling a partly set mask clears it.
    EXPECT_TRUE(manager.HasClipperFlag(0x100));
    EXPECT_FALSE(manager.HasClipperFlag(0x80));
    // Of the bits in 0x180 only 0x100 is set, yet the toggle clears both and leaves 0x7F. The next
    // toggle finds neither set and turns both on, giving 0x1FF.
    manager.ToggleClipperFlag(0x180);
    EXPECT_FALSE(manager.HasClipperFlag(0x180));
    manager.ToggleClipperFlag(0x180);
    EXPECT_EQ(manager.GetGRIDClipper()->GetDisplayFlags(), 0x1FFu);
    manager.SetClipperFlag(0x8000, true);
    manager.SetClipperFlag(0x1, false);
    // 0x1FF with 0x8000 added is 0x81FF, and removing bit 0x1 leaves 0x81FE.
    EXPECT_EQ(manager.GetGRIDClipper()->GetDisplayFlags(), 0x81FEu);

    manager.AddHighlight(5);
    manager.AddHighlight(3);
    manager.AddHighlight(5);
    std::vector<int32> highlights;
    manager.GetHighlights(highlights);
    // Adding 5 again neither duplicates it nor moves it from its first place.
    EXPECT_EQ(highlights, std::vector<int32>({5, 3}));
    manager.RemoveHighlight(5);
    manager.GetHighlights(highlights);
    // The output vector still held {5, 3}, so the getter replaces its contents and does not
    // append.
    EXPECT_EQ(highlights, std::vector<int32>({3}));
    manager.SetHighlights({8, 9});
    // Setting a single highlight discards the 8 and 9 set just before.
    manager.SetHighlight(4);
    manager.GetHighlights(highlights);
    EXPECT_EQ(highlights, std::vector<int32>({4}));
    manager.ClearHighlights();
    manager.GetHighlights(highlights);
    EXPECT_TRUE(highlights.empty());

    manager.GetGRIDClipper()->SetPreview(101001);
    manager.SetPreviewValid(false, false);
    EXPECT_EQ(manager.GetPreviewGUID(), 101001);
    EXPECT_FALSE(manager.GetGRIDClipper()->IsPreviewValid());
    // The second argument decides whether the preview is dropped: with false the GUID stayed
    // 101001, with true it becomes -1.
    manager.SetPreviewValid(true, true);
    EXPECT_EQ(manager.GetPreviewGUID(), -1);
    EXPECT_TRUE(manager.GetGRIDClipper()->IsPreviewValid());
    manager.GetGRIDClipper()->SetPreview(5);
    manager.GetGRIDClipper()->SetPreviewTargetHID(12);
    // Turned off first, so that the true value found below can only come from ClearBuildPreview.
    manager.SetObjectsChanged(false);
    manager.ClearBuildPreview();
    EXPECT_EQ(manager.GetPreviewGUID(), -1);
    EXPECT_EQ(manager.GetPreviewTargetHID(), 0);
    EXPECT_EQ(manager.GetPreviewCount(), 0);
    EXPECT_TRUE(manager.GetObjectsChanged());

    // The entry is returned by reference and exists on first access, so it can be filled directly.
    // After removal the same lookup gives an empty list.
    manager.GetClipperEntry(7).push_back(70);
    EXPECT_EQ(manager.GetClipperEntry(7), std::vector<int32>({70}));
    manager.RemoveClipperEntry(7);
    EXPECT_TRUE(manager.GetClipperEntry(7).empty());
    EXPECT_TRUE(manager.GetPreviewTint());
    manager.SetPreviewTint(false);
    EXPECT_FALSE(manager.GetPreviewTint());
    manager.SetClipperValue(17);
    EXPECT_EQ(manager.GetClipperValue(), 17);
    manager.SetReachabilityDisplay(3);
    EXPECT_EQ(manager.GetReachabilityDisplay(), 3);
}

TEST(GOPManagerServicesTest, MemorySizeCountsTheGroundAndWaterTopologies)
{
    CServicesManager manager;
    // The sizes are taken before the grids grow, so the final check compares growth and needs no
    // absolute byte counts.
    const int32 before = manager.GetMemorySize();
    const int32 ground = manager.GetGroundTopology()->GetMemorySize();
    const int32 water = manager.GetWaterTopology()->GetMemorySize();
    // Quad blocks are at most 64 cells wide: larger grids report more blocks.
    manager.GetGroundTopology()->Create(512, 512);
    manager.GetWaterTopology()->Create(256, 256);
    ASSERT_GT(manager.GetGroundTopology()->GetMemorySize(), ground);
    // The total must rise by exactly the growth of both topologies, so leaving out either one, or
    // counting it twice, would fail.
    EXPECT_EQ(manager.GetMemorySize(), before + manager.GetGroundTopology()->GetMemorySize() - ground +
                                           manager.GetWaterTopology()->GetMemorySize() - water);
}

TEST(GOPManagerServicesTest, TheClipperRunsOnlyWhileTheWorldIsSetUp)
{
    CServicesManager manager;
    EXPECT_EQ(manager.GetGRIDClipper()->GetCellCountX(), 8);
    manager.UpdateClipper();
    manager.UpdateClipperFrame();
    // Neither update call advances the counter while the world is not set up. Afterwards, each
    // UpdateClipper call adds one frame.
    EXPECT_EQ(manager.GetGRIDClipper()->GetFrameCounter(), 0);
    manager.SetWorldInitialised(true);
    manager.UpdateClipper();
    manager.UpdateClipper();
    EXPECT_EQ(manager.GetGRIDClipper()->GetFrameCounter(), 2);
    manager.SetClipperAutoUpdate(false);
    EXPECT_FALSE(manager.GetClipperAutoUpdate());
    manager.UpdateClipperFrame();
}

TEST(GOPManagerServicesTest, FreeTilesIgnoreThePlainAndRiverLayersOnly)
{
    CServicesManager manager(8);
    CGRIDManager& grid = *manager.GetGRIDManager();
    struct SCase {
        CBitGrid* m_Layer;
        bool m_Free;
    };
    const SCase cases[] = {
        {&grid.m_PlainBlockerLayer, true},    {&grid.m_RiverBlockerLayer, true},
        {&grid.m_IslandBlockerLayer, false},  {&grid.m_StreetBlockerLayer, false},
        {&grid.m_BuildingBlockerLayer, false},
    };
    // Every case sets its bit in a column of its own, so a blocker from an earlier case cannot
    // influence a later one.
    int32 x = 0;
    for (const SCase& c : cases) {
        c.m_Layer->SetBit(x, 2, true);
        EXPECT_EQ(manager.IsTileFree(POINT {x, 2}), c.m_Free) << x;
        EXPECT_TRUE(manager.IsTileFree(POINT {x, 3})) << x;
        ++x;
    }
    // The river bit was set in column 1 by the second case. 4096 + 4095 = 8191 is the last
    // position in that column, and 8192 already belongs to column 2, which has only an island
    // blocker.
    EXPECT_TRUE(manager.IsRiverAt(CFixedVector3(1 * 4096 + 4095, 0, 2 * 4096)));
    EXPECT_FALSE(manager.IsRiverAt(CFixedVector3(2 * 4096, 0, 2 * 4096)));
}
