// Influence shapes, shape sets and areas: triangles, bounds, the revision
// stamps, the covered square and when the second style is neutral.

#include "tests/render/overlays/InfluenceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace QuorTest;

// Twice the signed area of a triangle in x/z.
float Winding(const SInfluencePoint* t)
{
    // The sign gives the direction. The points (0, 0), (4, 0), (0, 3) give 4 * 3 - 0 * 0 = 12, and
    // the same points in reverse order give -12.
    return (t[1].x - t[0].x) * (t[2].z - t[0].z) - (t[1].z - t[0].z) * (t[2].x - t[0].x);
}

} // namespace

TEST(InfluenceShapesTest, OutlinesGiveTheSameWindingInEitherDirection)
{
    struct SCase
    {
        std::vector<SInfluencePoint> m_Outline;
        size_t m_Triangles;
    };
    // The triangle and the square each come in both directions. The last outline is concave, with
    // a notch at (2, 1). An outline of n points gives n - 2 triangles, so its five give 3.
    const SCase cases[] = {
        {{{0, 0}, {4, 0}, {0, 3}}, 1},
        {{{0, 3}, {4, 0}, {0, 0}}, 1},
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2},
        {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}, 2},
        {{{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, 3},
    };
    // The sign is kept across all cases, not per outline: the first triangle with an area sets it
    // and every later one must agree, so reversed outlines are compared with their forward twins.
    float sign = 0.0f;
    for (const SCase& c : cases) {
        CInfluencePolygon polygon;
        polygon.outline = c.m_Outline;
        ASSERT_TRUE(polygon.Triangulate());
        ASSERT_EQ(polygon.triangles.size(), 3 * c.m_Triangles);
        for (size_t t = 0; t < polygon.triangles.size(); t += 3) {
            const float w = Winding(&polygon.triangles[t]);
            EXPECT_FALSE(std::isnan(w));
            // A triangle without area has no direction, so it neither sets the sign nor is held
            // against it.
            if (w == 0.0f)
                continue;
            if (sign == 0.0f)
                sign = w > 0.0f ? 1.0f : -1.0f;
            EXPECT_GT(w * sign, 0.0f) << "triangle " << t / 3;
        }
    }
}

TEST(InfluenceShapesTest, CollinearAndShortOutlinesGiveNoTriangles)
{
    CInfluencePolygon line;
    line.outline = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_FALSE(line.Triangulate());
    EXPECT_TRUE(line.triangles.empty());
    CInfluencePolygon two;
    two.outline = {{0, 0}, {1, 1}};
    // This single point is a marker. It shows that the early return for a short outline comes
    // before the list is cleared, whereas the collinear outline above ends with an empty list.
    two.triangles = {{5, 5}};
    EXPECT_FALSE(two.Triangulate());
    EXPECT_EQ(two.triangles.size(), 1u) << "fewer than three points leave the list alone";
    SInfluencePoint a, b;
    EXPECT_EQ(CInfluencePolygon().GetBounds(a, b), 0);
    EXPECT_EQ(CInfluenceTileList().GetBounds(a, b), 0);
}

TEST(InfluenceShapesTest, ATileListHasItsBoundsAndSixVerticesATile)
{
    CInfluenceTileList tiles;
    // The origin is a tile's lowest corner, so the bounds reach from the smallest origin to the
    // largest plus the size: x 0 to 2 and z 0 to 3 + 2 = 5.
    tiles.origins = {{0, 0}, {0, 3}};
    tiles.tileSize = 2;
    SInfluencePoint min, max;
    ASSERT_EQ(tiles.GetBounds(min, max), 1);
    EXPECT_EQ(min.x, 0.0f);
    EXPECT_EQ(min.z, 0.0f);
    EXPECT_EQ(max.x, 2.0f);
    EXPECT_EQ(max.z, 5.0f);
    ASSERT_TRUE(tiles.BuildTriangles());
    ASSERT_EQ(tiles.triangles.size(), 12u);
    // The two triangles of the tile at (0, 3) share the diagonal from (2, 3) to (0, 5). The first
    // tile fills vertices 0 to 5, so the comparison starts at 6.
    const SInfluencePoint second[6] = {{0, 3}, {2, 3}, {0, 5}, {0, 5}, {2, 3}, {2, 5}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(tiles.triangles[6 + i].x, second[i].x) << i;
        EXPECT_EQ(tiles.triangles[6 + i].z, second[i].z) << i;
    }
    EXPECT_FALSE(CInfluenceTileList().BuildTriangles());
}

TEST(InfluenceShapesTest, EveryChangeOfASetTakesAStampAndAMissingKeyChangesNothing)
{
    SInfluenceWorld world;
    CInfluenceShapeSet* set = world.influence.CreateShapeSet();
    // The manager's counter holds the next stamp to be given. The set takes 1 and then 2, so the
    // counter stands at 3 after two changes.
    EXPECT_EQ(world.influence.revision, 1u) << "the counter starts at 1";
    CInfluenceShape* shape = set->AddShape(4, 0);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(set->revision, 1u);
    const uint32 params[2] = {1, 2};
    const uint32 other[2] = {3, 4};
    EXPECT_EQ(set->SetShapeParams(4, params), 1);
    EXPECT_EQ(set->revision, 2u);
    EXPECT_EQ(set->AddShape(4, 1), nullptr) << "the key is held";
    EXPECT_EQ(set->entries[4].shape, shape);
    EXPECT_EQ(set->entries[4].params[0], 1u);
    // Each of these calls names key 5, which does not exist. They must fail without creating an
    // entry or taking a stamp, since a stamp would have masks drawn again for nothing.
    EXPECT_EQ(set->SetShapeParams(5, other), 0);
    EXPECT_EQ(set->ReplaceSecondShape(5, 0), nullptr);
    EXPECT_EQ(set->RemoveShape(5), 0);
    EXPECT_EQ(world.influence.revision, 3u) << "nothing changed, nothing stamped";
    // An unknown kind leaves an entry without shape, which takes no params.
    EXPECT_EQ(set->AddShape(6, 7), nullptr);
    EXPECT_EQ(set->entries.count(6), 1u);
    EXPECT_EQ(set->SetShapeParams(6, other), 0);
    CInfluenceShape* mask = set->ReplaceSecondShape(4, 2);
    ASSERT_NE(mask, nullptr);
    // The old second shape goes back to its pool when the new one takes its place, so a pointer to
    // it must not be used as this entry's shape any longer. Allocating kind 2 again returns that
    // same object.
    EXPECT_EQ(set->ReplaceSecondShape(4, 1)->GetKind(), 1);
    EXPECT_EQ(world.influence.AllocateShape(2), mask) << "the replaced shape went back to its pool";
    EXPECT_EQ(set->RemoveShape(4), 1);
    EXPECT_EQ(set->entries.count(4), 0u);
    // The other names reach the same operations.
    EXPECT_NE(set->AddEntry(8, 0), nullptr);
    EXPECT_EQ(set->SetEntryValues(8, other), 1);
    EXPECT_NE(set->SetSecondaryShape(8, 0), nullptr);
    EXPECT_EQ(set->RemoveEntry(8), 1);
    // The call returns a reference to the set's flags, so assigning through it changes the field
    // itself.
    set->mode() = 1;
    EXPECT_EQ(set->flags, 1u);
    world.influence.ReleaseShapeSet(set);
}

TEST(InfluenceShapesTest, SetBoundsCountVisibleShapesOnlyWhenAsked)
{
    SInfluenceWorld world;
    CInfluenceShapeSet* set = world.CircleSet(30, 30, 0, 2);
    SInfluencePoint min, max;
    ASSERT_EQ(set->GetBounds(min, max, true), 1) << "a circle of radius 0 is a point";
    EXPECT_EQ(min.x, 30.0f);
    EXPECT_EQ(max.z, 30.0f);
    // This circle lies far outside the camera's view. With the visibility test off it stretches
    // the maximum to 5000 + 10 = 5010; with the test on it is left out and the maximum stays at
    // 30.
    auto* far = static_cast<CInfluenceCircle*>(set->AddShape(1, 0));
    far->x = 5000;
    far->z = 5000;
    far->radius = 10;
    ASSERT_EQ(set->GetBounds(min, max, false), 1);
    EXPECT_EQ(max.x, 5010.0f);
    ASSERT_EQ(set->GetBounds(min, max, true), 1);
    EXPECT_EQ(max.x, 30.0f) << "the far circle is out of view";
    // Key 2 is the circle in view, so only the far one remains: no bounds when visibility counts,
    // but still bounds when it does not.
    set->RemoveShape(2);
    EXPECT_EQ(set->GetBounds(min, max, true), 0);
    EXPECT_EQ(set->GetBounds(min, max, false), 1);
    EXPECT_TRUE(IsRectVisible({20, 20}, {40, 40}, world.camera));
    EXPECT_FALSE(IsRectangleVisible({4990, 4990}, {5010, 5010}, world.camera));
}

TEST(InfluenceAreaTest, ALocalAreaCoversItsShapesWithAMarginAndAWholeMapAreaTheTerrain)
{
    SInfluenceWorld world;
    CInfluenceRenderObject* local = world.Area(0);
    local->AddShapeSet(world.CircleSet(40, 20, 5), 0, 0);
    ASSERT_EQ(local->UpdateBounds(true), 1);
    EXPECT_EQ(local->centreX, 40.0f);
    EXPECT_EQ(local->centreZ, 20.0f);
    // The circle is 10 wide, and the margin scales that by 389 / 384 to about 10.13. The centre
    // does not move.
    EXPECT_FLOAT_EQ(local->extent, 10.0f * 389.0f / 384.0f);

    SInfluenceWorld wide(2, 512, 256);
    CInfluenceRenderObject* whole = wide.Area(1);
    EXPECT_EQ(whole->UpdateBounds(false), 0) << "no list";
    // A set of value 1 only takes away from the mask, so alone it gives the area nothing to cover.
    // The same kind of set with value 0 is what makes the update succeed.
    whole->AddShapeSet(wide.CircleSet(3, 3, 1), 1, 0);
    EXPECT_EQ(whole->UpdateBounds(false), 0) << "entries of value 1 do not bound the area";
    whole->AddShapeSet(wide.CircleSet(3, 3, 1), 0, 0);
    ASSERT_EQ(whole->UpdateBounds(false), 1);
    EXPECT_EQ(whole->centreX, 256.0f);
    EXPECT_EQ(whole->centreZ, 128.0f);
    // The extent is one number for a square, so the longer side of the 512 by 256 terrain decides
    // it, while the centre is the middle of each side.
    EXPECT_EQ(whole->extent, 512.0f);
}

TEST(InfluenceAreaTest, AListIsOutOfDateAfterAnyChangeOfItsSetsEvenOutOfView)
{
    SInfluenceWorld world;
    CInfluenceShapeSet* set = world.CircleSet(5000, 5000, 3);
    CInfluenceRenderObject* area = world.Area(0);
    area->AddShapeSet(set, 0, 0);
    EXPECT_FALSE(area->IsListUpToDate(0));
    // A revision taken now is later than those of the set and the list, which is what makes the
    // list up to date. The change of parameters below takes a later one still and turns that
    // round, though the circle is out of view.
    area->drawnStamp[0] = world.influence.TakeRevision();
    EXPECT_TRUE(area->IsListUpToDate(0));
    const uint32 params[2] = {0, 0};
    set->SetShapeParams(1, params);
    EXPECT_FALSE(area->IsListUpToDate(0));
    area->ClearShapeSets();
    EXPECT_TRUE(area->lists[0].empty());
    // Clearing stamps both lists, one revision each and in order, so the second is exactly one
    // later than the first.
    EXPECT_EQ(area->listStamp[1], area->listStamp[0] + 1);
    // A list index beyond the two lists is ignored.
    EXPECT_EQ(area->AddShapeSet(set, 0, 2), 0);
    EXPECT_EQ(area->AddShapeSet(set, 0, -1), 0);
    EXPECT_TRUE(area->lists[1].empty());
    EXPECT_TRUE(area->AreAllSetsEmpty());
    area->AddShapeSet(set, 0, 0);
    EXPECT_FALSE(area->AreAllSetsEmpty());
}

TEST(InfluenceAreaTest, TheSecondStyleIsNeutralByItsBlendAndExactColour)
{
    struct SCase
    {
        int32 m_Blend;
        float m_Colour[4];
        bool m_Neutral;
    };
    // Blend 0 is neutral with any colour tried, blend 1 only with all four parts exactly 1, and
    // blend 2 by an alpha of exactly 0 whatever the rest. The values 0.999 and 0.001 show that
    // there is no tolerance.
    const SCase cases[] = {
        {0, {0, 0, 0, 0}, true},   {1, {1, 1, 1, 1}, true},        {1, {1, 1, 1, 0.999f}, false},
        {1, {0, 1, 1, 1}, false},  {2, {1, 0, 0, 0}, true},        {2, {1, 1, 1, 0.001f}, false},
        {3, {1, 1, 1, 1}, false},
    };
    // One area without an engine serves every case, so each pass of the loop has to set both the
    // blend and all four colour parts.
    CInfluenceRenderObject area;
    for (const SCase& c : cases) {
        area.description.style1.blend = c.m_Blend;
        std::copy(c.m_Colour, c.m_Colour + 4, area.description.style1.colourA);
        EXPECT_EQ(area.IsSecondStyleNeutral(), c.m_Neutral) << "blend " << c.m_Blend << " alpha " << c.m_Colour[3];
    }
    const CInfluenceRenderObject fresh;
    EXPECT_EQ(fresh.description.style0.colourA[0], 1.0f) << "a new area's colours are white";
}
