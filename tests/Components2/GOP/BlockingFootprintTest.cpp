/*
 * Checks how the rectangles and dummies of a variation record become an object's world-space
 * footprint, side band, walking heights and harbour. A test first loads a record with
 * CVariationFileBuilder, then makes an object from it and compares the shapes of its blocking
 * property with values worked out from the test position. Other tests follow the footprint into
 * shared state, the object layer and the harbour tile map, where overlapping neighbours must
 * survive a removal. The records are shared between objects, so they have to be filled before an
 * object is made and outlive it.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/HarbourRecord.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/WallNetwork.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include "PlacementTestVariation.h"
#include "PlacementTestWorld.h"

#include <gtest/gtest.h>

#include <string>

using namespace placementtest;

namespace {

// World coordinates are fixed-point numbers in which 4096 is one tile.
constexpr int64 kTile = 4096;
// Build blockers and the main shape are expected this much smaller on each side. An edge at 13 *
// 4096 then ends at 13 * 4096 - 100, which still lies in tile 12, so a footprint does not claim
// the tile it merely touches.
constexpr int64 kShrink = 100;
// A tile corner, not a tile centre: a rectangle from -1 to 1 tile around it covers exactly tiles
// 11 and 12.
const int64 kP = 12 * kTile; // the test position on both axes

class BlockingFootprintTest : public CPlacementWorld {
protected:
    void TearDown() override
    {
        // Objects point to the shared records: they go first.
        m_Manager.ReleaseAllObjects();
        CGUIDManager::GetInstance().Clear();
        CPlacementWorld::TearDown();
    }
    CGUIDVariation* Warehouse() { return GetGUIDVariation(kWarehouse, 0); }
    // Passes a null object on as null, so one ASSERT_NE on the result covers both a failed
    // creation and a missing property. The cast relies on the type constant to identify the class.
    CPropertyBlocking* BlockingOf(CBaseObject* object)
    {
        return object ? static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING)) : nullptr;
    }
    CBaseObject* Make(int32 guid, int64 x, int64 z, int64 direction, int32 player = 0)
    {
        const CFixedVector3 at = At(x, z);
        return m_Manager.CreateObject(player, guid, 0, &at, direction, 0);
    }
};

struct SBounds {
    int64 m_MinX, m_MinZ, m_MaxX, m_MaxZ;
};

// Reduces a shape to its bounding box, so the tests can compare extents without depending on the
// order of the points.
SBounds BoundsOf(CAreaShape shape)
{
    return SBounds {shape.GetMinX(), shape.GetMinZ(), shape.GetMaxX(), shape.GetMaxZ()};
}

} // namespace

TEST_F(BlockingFootprintTest, TheFootprintTurnsWithTheObjectInTheFourDirections)
{
    // 4 x 2 tiles: x from -2 to 2, z from -1 to 1.
    CVariationFileBuilder().Rect("BuildBlocker", -2 * kTile, -kTile, 2 * kTile, kTile)
        .Rect("PathBlocker", -2 * kTile, -kTile, 2 * kTile, kTile)
        .LoadInto(Warehouse(), "turn");
    struct SCase {
        int64 m_Direction;
        int64 m_HalfX, m_HalfZ;
    };
    // A quarter turn swaps the half sizes and a half turn restores them. The direction -90 has to
    // give the same box as 270, so negative angles are covered as well.
    const SCase cases[] = {{0, 2, 1}, {90 * kTile, 1, 2}, {180 * kTile, 2, 1}, {270 * kTile, 1, 2}, {-90 * kTile, 1, 2}};
    for (const SCase& c : cases) {
        CBaseObject* house = Make(kWarehouse, kP, kP, c.m_Direction);
        ASSERT_NE(BlockingOf(house), nullptr);
        const SBounds shape = BoundsOf(BlockingOf(house)->GetShape());
        EXPECT_EQ(shape.m_MinX, kP - c.m_HalfX * kTile + kShrink) << c.m_Direction;
        EXPECT_EQ(shape.m_MaxX, kP + c.m_HalfX * kTile - kShrink) << c.m_Direction;
        EXPECT_EQ(shape.m_MinZ, kP - c.m_HalfZ * kTile + kShrink) << c.m_Direction;
        EXPECT_EQ(shape.m_MaxZ, kP + c.m_HalfZ * kTile - kShrink) << c.m_Direction;
        // The fatal size check comes first because the next line indexes element 0.
        ASSERT_EQ(BlockingOf(house)->GetBuildBlockers().size(), 1u);
        const SBounds build = BoundsOf(BlockingOf(house)->GetBuildBlockers()[0]);
        EXPECT_EQ(build.m_MinX, shape.m_MinX) << c.m_Direction;
        EXPECT_EQ(build.m_MaxZ, shape.m_MaxZ) << c.m_Direction;
        // Path blockers keep their exact outline.
        ASSERT_EQ(BlockingOf(house)->GetPathBlockers().size(), 1u);
        const SBounds path = BoundsOf(BlockingOf(house)->GetPathBlockers()[0]);
        EXPECT_EQ(path.m_MinX, kP - c.m_HalfX * kTile) << c.m_Direction;
        EXPECT_EQ(path.m_MaxZ, kP + c.m_HalfZ * kTile) << c.m_Direction;
        // The probes lie 200 units to either side of the unshrunk edge. As the shape ends 100
        // units inside that edge, the first probe is still 100 units within it.
        EXPECT_TRUE(house->ContainsPoint(At(kP + c.m_HalfX * kTile - 200, kP)));
        EXPECT_FALSE(house->ContainsPoint(At(kP + c.m_HalfX * kTile + 200, kP)));
        // Every case uses the same position, so the object is removed before the next one is made.
        m_Manager.RemoveObject(house);
    }
}

TEST_F(BlockingFootprintTest, MovingTheObjectMovesItsFootprint)
{
    CVariationFileBuilder().Rect("BuildBlocker", -kTile, -kTile, kTile, kTile).LoadInto(Warehouse(), "move");
    CBaseObject* house = Make(kWarehouse, kP, kP, 0);
    ASSERT_NE(BlockingOf(house), nullptr);
    house->SetPosition(At(kP + 2 * kTile, kP));
    // The centre moves from tile 12 to 14, so the left edge goes from 11 to 13 tiles, which is kP
    // + kTile, plus the shrink.
    EXPECT_EQ(BoundsOf(BlockingOf(house)->GetShape()).m_MinX, kP + kTile + kShrink);
    // This point at 11.5 tiles was inside before the move; finding it there now would mean a stale
    // shape.
    EXPECT_FALSE(house->ContainsPoint(At(kP - kTile / 2, kP)));
    EXPECT_TRUE(house->ContainsPoint(At(kP + 2 * kTile, kP)));
}

TEST_F(BlockingFootprintTest, ANewVariationBringsItsOwnFootprint)
{
    // Variation 0 is 2 tiles wide and variation 1 is 4 tiles wide, so the left edge alone tells
    // which record the footprint came from.
    CVariationFileBuilder().Rect("BuildBlocker", -kTile, -kTile, kTile, kTile)
        .LoadInto(GetGUIDVariation(kPeasantHouse, 0), "small");
    CVariationFileBuilder().Rect("BuildBlocker", -2 * kTile, -kTile, 2 * kTile, kTile)
        .LoadInto(GetGUIDVariation(kPeasantHouse, 1), "wide");
    CBaseObject* house = Make(kPeasantHouse, kP, kP, 0);
    ASSERT_NE(BlockingOf(house), nullptr);
    EXPECT_EQ(BoundsOf(BlockingOf(house)->GetShape()).m_MinX, kP - kTile + kShrink);
    house->SetVariation(1, false);
    EXPECT_EQ(house->m_Variation, 1);
    EXPECT_EQ(house->GetVariationRecord(), GetGUIDVariation(kPeasantHouse, 1));
    EXPECT_EQ(BoundsOf(BlockingOf(house)->GetShape()).m_MinX, kP - 2 * kTile + kShrink);
    // The wide footprint runs from 10 to 14 tiles, so tile 10 is marked only while variation 1 is
    // in use.
    EXPECT_TRUE(Grid().IsObjectLayerSet(POINT {10, 12}));
    // An index beyond the asset's two variations falls back to the first,
    // and the object layer shrinks with the footprint.
    house->SetVariation(7, false);
    EXPECT_EQ(house->m_Variation, 0);
    EXPECT_EQ(BoundsOf(BlockingOf(house)->GetShape()).m_MinX, kP - kTile + kShrink);
    EXPECT_FALSE(Grid().IsObjectLayerSet(POINT {10, 12}));
    EXPECT_TRUE(Grid().IsObjectLayerSet(POINT {11, 12}));
}

TEST_F(BlockingFootprintTest, TheSideBandLeavesOutTheCornerSquares)
{
    CVariationFileBuilder().Rect("BuildBlocker", -kTile, -kTile, kTile, kTile).LoadInto(Warehouse(), "band");
    CBaseObject* house = Make(kWarehouse, kP, kP, 0);
    ASSERT_NE(BlockingOf(house), nullptr);
    CAreaShape band = BlockingOf(house)->GetOuterShape();
    // The band is the outline of a cross: the rectangle with a strip on each side has 12 corners,
    // where a plainly widened rectangle would have 4.
    ASSERT_EQ(band.GetPoints().size(), 12u);
    const int64 d = kSideBandWidth;
    // Pins the width in fixed-point units, about two thirds of a tile.
    EXPECT_EQ(d, 2730);
    // The band starts from the exact rectangle: no shrink appears in these corners, unlike in the
    // footprint. The outline begins at the left end of the strip on the low z side and ends at the
    // right end of that same strip.
    EXPECT_EQ(band.GetPoints()[0], CFixedVector2(kP - kTile, kP - kTile - d));
    EXPECT_EQ(band.GetPoints()[11], CFixedVector2(kP + kTile, kP - kTile - d));
    // The bounding box reaches the full width on each axis although the corner squares are left
    // out, so the box alone cannot prove the cross shape. The point checks below do that.
    const SBounds bounds = BoundsOf(band);
    EXPECT_EQ(bounds.m_MinX, kP - kTile - d);
    EXPECT_EQ(bounds.m_MaxZ, kP + kTile + d);
    // The middle of each side strip is inside, the middle of each corner square is not.
    EXPECT_TRUE(band.ContainsPoint(CFixedVector2(kP + kTile + d / 2, kP)));
    EXPECT_TRUE(band.ContainsPoint(CFixedVector2(kP, kP - kTile - d / 2)));
    EXPECT_FALSE(band.ContainsPoint(CFixedVector2(kP + kTile + d / 2, kP + kTile + d / 2)));
    EXPECT_FALSE(band.ContainsPoint(CFixedVector2(kP - kTile - d / 2, kP - kTile - d / 2)));
}

TEST_F(BlockingFootprintTest, ASnapPartnerWidensTheSideBandNotTheFootprint)
{
    const int64 quarter = 90 * kTile;
    // snap01 three tiles out on x; snap02 three tiles out on z, stored at 0 degrees.
    CVariationFileBuilder()
        .Rect("BuildBlocker", -kTile, -kTile, kTile, kTile)
        .Dummy("snap01", 3 * kTile, 0, 0)
        .Dummy("snap02", 0, 3 * kTile, 0, &quarter)
        .LoadInto(Warehouse(), "snap");
    // The partner stands 8 tiles away from the tested placement on both axes. The expected boxes
    // do not contain its position: the snap dummies decide where its square is added.
    CBaseObject* partner = Make(kWarehouse, 20 * kTile, 20 * kTile, 0);
    ASSERT_NE(partner, nullptr);
    struct SCase {
        int64 m_Direction;
        SBounds m_Box; // the widened local box, before the band's width
    };
    // Direction 0 does not match snap02 (0 + 90 degrees): snap01 only, the
    // partner's square turned by 90 degrees and moved by (-3, 0).
    // Direction 90 matches snap02: the square moved by (0, -3) instead.
    const SCase cases[] = {{0, {-4 * kTile, -kTile, kTile, kTile}},
                           {quarter, {-kTile, -4 * kTile, kTile, kTile}}};
    // The shapes are built directly from a record and a placement, without creating an object at
    // the tested position.
    for (const SCase& c : cases) {
        CAreaShape footprint;
        CAreaShape band;
        SFootprintPlacement placement;
        placement.m_Position = At(kP, kP);
        placement.m_Direction = c.m_Direction;
        // The band is an output written through this pointer, so the shape has to live until the
        // call returns.
        placement.m_SideBand = &band;
        placement.m_SnapPartnerHID = partner->m_ID;
        BuildFootprintShapes(footprint, Warehouse(), placement);
        // The band is placed with the direction: check it in local terms by
        // its first corner (minX, minZ - d), turned.
        const int64 d = kSideBandWidth;
        // For direction 90 the local corner is (-1 tile, -4 tiles - d). It is turned first and
        // then added to the position, the order in which a placed shape is formed.
        const CFixedVector2 first =
            CFixedVector2::AddRotated(CFixedVector2(kP, kP), CFixedVector2(c.m_Box.m_MinX, c.m_Box.m_MinZ - d),
                                      c.m_Direction);
        EXPECT_EQ(band.GetPoints()[0], first) << c.m_Direction;
        // The footprint keeps its own 2 x 2 size in both cases. As a square it also looks the same
        // after a quarter turn, so one expectation serves both directions.
        EXPECT_EQ(BoundsOf(footprint).m_MinX, kP - kTile + kShrink) << c.m_Direction;
        EXPECT_EQ(BoundsOf(footprint).m_MaxX, kP + kTile - kShrink) << c.m_Direction;
    }
    // A partner HID that names no object widens nothing.
    CAreaShape footprint;
    CAreaShape band;
    SFootprintPlacement placement;
    placement.m_Position = At(kP, kP);
    placement.m_SideBand = &band;
    placement.m_SnapPartnerHID = 9999;
    BuildFootprintShapes(footprint, Warehouse(), placement);
    // Without a partner the first corner is that of the plain band around the own square.
    EXPECT_EQ(band.GetPoints()[0], CFixedVector2(kP - kTile, kP - kTile - kSideBandWidth));
}

TEST_F(BlockingFootprintTest, WalkingHeightsBlendBetweenTheTwoNearestSamples)
{
    // The number 03 is left out on purpose of the count: reading stops there, so sample 04 with
    // its height of 50 tiles must not influence the result.
    CVariationFileBuilder()
        .Rect("BuildBlocker", -2 * kTile, -kTile, 2 * kTile, kTile)
        .Dummy("walkingheight01", -2 * kTile, 0, kTile)
        .Dummy("walkingheight02", 2 * kTile, 0, 3 * kTile)
        .Dummy("walkingheight04", 0, 0, 50 * kTile)
        .Dummy("unitwalkingheight", 0, 0, 2 * kTile)
        .LoadInto(Warehouse(), "walk");
    CBaseObject* house = Make(kWarehouse, kP, kP, 0);
    CPropertyBlocking* blocking = BlockingOf(house);
    ASSERT_NE(blocking, nullptr);
    // Dummy heights are relative to the object, so the expected values are built on its height
    // after creation.
    const int64 ground = house->m_Position.m_y;
    // Samples up to the first missing number, turned into the world.
    ASSERT_EQ(blocking->GetWalkingHeights().size(), 2u);
    const CFixedVector3& first = blocking->GetWalkingHeights()[0];
    EXPECT_EQ(first.m_x, kP - 2 * kTile);
    EXPECT_EQ(first.m_z, kP);
    EXPECT_EQ(first.m_y, ground + kTile);
    // The point is 3 of 4 tiles along the line between the samples, so the height is 1 + 2 * 3/4 =
    // 2.5 tiles above ground. Its offset of one tile in z changes nothing: the blend follows the
    // position along the line. Weighting by plain distance would give about 0.69 instead of 0.75.
    CFixedVector3 point = At(kP + kTile, kP + kTile);
    ASSERT_TRUE(blocking->InterpolateWalkingHeight(point));
    EXPECT_EQ(point.m_y, ground + kTile + (2 * kTile * 3) / 4);
    // The unit height comes from its own dummy and does not take part in the blend.
    EXPECT_EQ(blocking->GetWalkingUnitHeight(), ground + 2 * kTile);
}

TEST_F(BlockingFootprintTest, TwoSamplesAtOnePlaceGiveTheFirstHeight)
{
    CVariationFileBuilder()
        .Rect("BuildBlocker", -kTile, -kTile, kTile, kTile)
        .Dummy("walkingheight01", kTile, 0, kTile)
        .Dummy("walkingheight02", kTile, 0, 5 * kTile)
        .LoadInto(Warehouse(), "same");
    CBaseObject* house = Make(kWarehouse, kP, kP, 0);
    ASSERT_NE(BlockingOf(house), nullptr);
    // With both samples on one spot the line between them has no length, so no fraction along it
    // can be computed. The first height, 1 tile, is expected rather than the second's 5 or a value
    // in between.
    CFixedVector3 point = At(kP - kTile, kP);
    ASSERT_TRUE(BlockingOf(house)->InterpolateWalkingHeight(point));
    EXPECT_EQ(point.m_y, house->m_Position.m_y + kTile);
}

TEST_F(BlockingFootprintTest, PlacingMarksTheObjectLayerAndRemovingRestoresNeighbours)
{
    // 2.5 x 2 tiles: x from -1 to 1.5.
    CVariationFileBuilder().Rect("BuildBlocker", -kTile, -kTile, kTile + 2048, kTile).LoadInto(Warehouse(), "layer");
    // Footprint tiles 11..13 and 13..15 on x: tile 13 is marked by both.
    CBaseObject* left = Make(kWarehouse, kP, kP, 0);
    // The centre at 14.5 tiles gives a span from 13.5 to 16. The left footprint ends at 13.5, so
    // the two touch without overlapping and still share tile 13.
    CBaseObject* right = Make(kWarehouse, kP + 2 * kTile + 2048, kP, 0);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    for (int32 x = 11; x <= 15; ++x)
        EXPECT_TRUE(Grid().IsObjectLayerSet(POINT {x, 12})) << x;
    // The right edge at 16 tiles is drawn in by the shrink, so tile 16 stays free.
    EXPECT_FALSE(Grid().IsObjectLayerSet(POINT {16, 12}));
    EXPECT_FALSE(Grid().IsObjectLayerSet(POINT {10, 12}));
    // Clearing the left footprint's tiles also hits tile 13, so removal has to mark the
    // neighbour's tiles anew.
    m_Manager.RemoveObject(left);
    EXPECT_FALSE(Grid().IsObjectLayerSet(POINT {11, 12}));
    EXPECT_FALSE(Grid().IsObjectLayerSet(POINT {12, 12}));
    // The shared tile is marked again by the neighbour.
    for (int32 x = 13; x <= 15; ++x)
        EXPECT_TRUE(Grid().IsObjectLayerSet(POINT {x, 12})) << x;
}

TEST_F(BlockingFootprintTest, AHarbourKeepsItsDocksThroughTheStoredForm)
{
    CVariationFileBuilder()
        .Rect("BuildBlocker", -kTile, -kTile, kTile, kTile)
        .Dummy("harbour01", 2 * kTile, 0, 0)
        .Dummy("harbour03", 3 * kTile, 0, 0)
        .Dummy("mole12_a", 0, -kTile, 0)
        .LoadInto(Warehouse(), "harbour");
    CBaseObject* harbour = Make(kWarehouse, kP, kP, 0);
    CPropertyBlocking* blocking = BlockingOf(harbour);
    ASSERT_NE(blocking, nullptr);
    ASSERT_TRUE(blocking->HasHarbour());
    // harbour02 is missing: one dock.
    ASSERT_EQ(blocking->GetHarbour()->GetDocks().size(), 1u);
    EXPECT_EQ(blocking->GetHarbour()->GetDock(0).m_ptPosition, CFixedVector2(kP + 2 * kTile, kP));
    // The mole dummy belongs to docks 0 and 1 at its tile in the 6 x 6 grid.
    EXPECT_EQ(blocking->GetHarbour()->GetMoleCell(12, 11).m_DockMask, 3);
    blocking->GetHarbour()->GetRegisteredShips() = {41, 42};
    blocking->GetHarbour()->SetReservedShip(40);

    // Runs the round trip once as text and once as binary. The second pass writes what the first
    // one read back.
    for (bool binary : {false, true}) {
        CTestMemoryFile out;
        {
            // The inner block ends the archive's life before the file's text is taken.
            CInOut archive;
            ASSERT_TRUE(archive.Open(&out, false, true, binary));
            archive.BeginElement("Blocking");
            EXPECT_TRUE(blocking->Serialize(archive, true));
            archive.EndElement("Blocking");
        }
        // The stored values are wiped, so the checks after reading cannot pass on leftovers. The
        // dock list itself keeps its size.
        blocking->GetHarbour()->GetDocks()[0].m_ptPosition = CFixedVector2();
        blocking->GetHarbour()->GetRegisteredShips().clear();
        blocking->GetHarbour()->SetReservedShip(0);
        CTestMemoryFile in(out.Text());
        CInOut archive;
        ASSERT_TRUE(archive.Open(&in, true, true, binary));
        ASSERT_TRUE(archive.BeginElement("Blocking"));
        EXPECT_TRUE(blocking->Serialize(archive, true));
        archive.EndElement("Blocking");
        // The dock takes its dummy's world position again.
        EXPECT_EQ(blocking->GetHarbour()->GetDock(0).m_ptPosition, CFixedVector2(kP + 2 * kTile, kP)) << binary;
        EXPECT_EQ(blocking->GetHarbour()->GetRegisteredShips(), (std::vector<int32> {41, 42})) << binary;
        EXPECT_EQ(blocking->GetHarbour()->GetReservedShip(), 40) << binary;
    }
}

TEST_F(BlockingFootprintTest, HarboursWriteTheirFootprintIntoTheHarbourTileMapAndTakeOnlyTheirOwnTilesAway)
{
    CVariationFileBuilder()
        .Rect("BuildBlocker", -kTile, -kTile, kTile, kTile)
        .Dummy("harbour01", 2 * kTile, 0, 0)
        .LoadInto(Warehouse(), "harbour");
    // The harbour tile map stores the ID of the harbour on each tile, with 0 for none.
    CWallNetwork* harbours = m_Manager.GetWallNetwork();
    ASSERT_NE(harbours, nullptr);
    CBaseObject* first = Make(kWarehouse, kP, kP, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(BlockingOf(first)->HasHarbour());
    // The footprint's bounding tiles, both ends included: 11 and 12 on each axis.
    for (int32 z = 10; z <= 13; ++z)
        for (int32 x = 10; x <= 13; ++x)
            EXPECT_EQ(harbours->GetHarbourTile(x, z), x >= 11 && x <= 12 && z >= 11 && z <= 12 ? first->m_ID : 0)
                << x << "," << z;
    // A second harbour one tile east takes the shared column over; the first
    // one's removal leaves that column to it.
    CBaseObject* second = Make(kWarehouse, kP + kTile, kP, 0);
    ASSERT_NE(second, nullptr);
    // The later harbour overwrites the shared tiles. Removal therefore has to compare IDs:
    // clearing the whole rectangle of the first would also wipe tile 12, which now belongs to the
    // second.
    EXPECT_EQ(harbours->GetHarbourTile(12, 11), second->m_ID);
    m_Manager.RemoveObject(first);
    EXPECT_EQ(harbours->GetHarbourTile(11, 11), 0);
    EXPECT_EQ(harbours->GetHarbourTile(12, 12), second->m_ID);
    EXPECT_EQ(harbours->GetHarbourTile(13, 12), second->m_ID);
    m_Manager.RemoveObject(second);
    // The range covers both footprints, tiles 11 to 13, and one free tile on either side.
    for (int32 x = 10; x <= 14; ++x)
        EXPECT_EQ(harbours->GetHarbourTile(x, 12), 0) << x;
    // Outside the world nothing is kept.
    EXPECT_EQ(harbours->GetHarbourTile(-1, 0), 0);
    // The width is one past the last valid column, so this is the first tile outside.
    EXPECT_EQ(harbours->GetHarbourTile(harbours->GetWidth(), 0), 0);
}
