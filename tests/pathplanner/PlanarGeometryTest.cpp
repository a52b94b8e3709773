/*
 * Checks planar fixed-point helpers against small hand-worked cases: rectangle growth, segment and
 * circle crossings, the diamond that bounds a world, and assignment of an area shape. Inputs are
 * written in whole units and scaled by P and S to raw values, 4096 raw to one unit, so most
 * expected points can be compared exactly. The tests share no state. Where a helper returns a
 * count or a flag, that result is checked before its output points are read.
 */
#include "pathplanner/PlanarGeometry.h"

#include "engine/base/AreaShape.h"
#include "platform/Rect.h"

#include <gtest/gtest.h>

namespace
{
constexpr int64 kOne = 4096;
CFixedVector2 P(int64 x, int64 z) { return CFixedVector2(x * kOne, z * kOne); }
CFixedSegment2 S(int64 x0, int64 z0, int64 x1, int64 z1) { return CFixedSegment2(P(x0, z0), P(x1, z1)); }
} // namespace

TEST(PlanarGeometryTest, ResetThenOneExtendIsThePoint)
{
    RECT r {1, 2, 3, 4};
    // Resetting turns the rectangle inside out, with its minimums at the largest int32 and its
    // maximums at the smallest. The first extend therefore replaces all four sides, and (-7, 9)
    // becomes both corners.
    ResetRect(&r);
    EXPECT_EQ(r.left, 0x7FFFFFFF);
    EXPECT_EQ(r.top, 0x7FFFFFFF);
    EXPECT_EQ(static_cast<uint32>(r.right), 0x80000000u);
    EXPECT_EQ(static_cast<uint32>(r.bottom), 0x80000000u);
    ExtendRect(&r, -7, 9);
    EXPECT_EQ(r.left, -7);
    EXPECT_EQ(r.top, 9);
    EXPECT_EQ(r.right, -7);
    EXPECT_EQ(r.bottom, 9);
}

TEST(PlanarGeometryTest, SegmentTable)
{
    struct Case
    {
        const char* what;
        CFixedSegment2 s, t;
        bool meets;
        CFixedVector2 at;
    };
    // Ends may be given in either order, as in the second row. In these rows, overlapping
    // verticals meet when their lower or upper ends coincide, while two that merely follow on, 0
    // to 2 and 2 to 4, do not.
    const Case cases[] = {
        {"shared start", S(0, 0, 4, 4), S(0, 0, 4, -4), true, P(0, 0)},
        {"shared end point", S(4, 4, 0, 0), S(0, 0, -3, 5), true, P(0, 0)},
        {"touch at start of common range", S(0, 0, 4, 4), S(2, 2, 5, 0), true, P(2, 2)},
        {"touch at end of common range", S(0, 0, 4, 4), S(2, 6, 4, 4), true, P(4, 4)},
        {"disjoint x ranges", S(0, 0, 1, 10), S(2, -10, 3, 20), false, {}},
        {"parallel", S(0, 0, 4, 0), S(0, 1, 4, 1), false, {}},
        {"crossing", S(0, 0, 4, 4), S(0, 4, 4, 0), true, P(2, 2)},
        {"crossing off centre", S(0, 0, 8, 0), S(2, -2, 2, 6), true, P(2, 0)},
        {"vertical on one line, overlapping", S(1, 0, 1, 4), S(1, 2, 1, 6), false, {}},
        {"vertical on one line, lower ends equal", S(1, 0, 1, 4), S(1, 0, 1, 6), true, P(1, 0)},
        {"vertical on one line, upper ends equal", S(1, 0, 1, 6), S(1, 2, 1, 6), true, P(1, 6)},
        {"vertical end to end", S(1, 0, 1, 2), S(1, 2, 1, 4), false, {}},
        {"near miss", S(0, 0, 4, 4), S(3, 0, 5, 2), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SegmentsIntersect(c.s, c.t), c.meets);
        // The answer must not depend on which segment comes first.
        EXPECT_EQ(SegmentsIntersect(c.t, c.s), c.meets);
        CFixedVector2 at(-1, -1);
        EXPECT_EQ(SegmentIntersection(c.s, c.t, at), c.meets);
        if (c.meets) {
            EXPECT_EQ(at.m_x, c.at.m_x);
            EXPECT_EQ(at.m_z, c.at.m_z);
        }
    }
}

TEST(PlanarGeometryTest, CircleCuts)
{
    CFixedVector2 a, b;
    // Through the centre with both ends outside: the nearer point first.
    ASSERT_EQ(IntersectCircle(S(-10, 0, 10, 0), P(0, 0), 5 * kOne, a, b), 2);
    EXPECT_EQ(a, P(-5, 0));
    EXPECT_EQ(b, P(5, 0));
    ASSERT_EQ(IntersectCircle(S(10, 0, -10, 0), P(0, 0), 5 * kOne, a, b), 2);
    // Reversing the segment swaps the cuts, because nearness is measured from its start.
    EXPECT_EQ(a, P(5, 0));
    // One end inside.
    ASSERT_EQ(IntersectCircle(S(0, 0, 10, 0), P(0, 0), 5 * kOne, a, b), 1);
    EXPECT_EQ(a, P(5, 0));
    // Wholly inside, wholly outside.
    EXPECT_EQ(IntersectCircle(S(-1, 0, 1, 0), P(0, 0), 5 * kOne, a, b), 0);
    // This line runs at z = 9, beyond the radius of 5.
    EXPECT_EQ(IntersectCircle(S(-10, 9, 10, 9), P(0, 0), 5 * kOne, a, b), 0);
    // Tangent: one point where it touches; none when the touch is off the segment.
    ASSERT_EQ(IntersectCircle(S(-10, 5, 10, 5), P(0, 0), 5 * kOne, a, b), 1);
    EXPECT_EQ(a, P(0, 5));
    EXPECT_EQ(IntersectCircle(S(2, 5, 10, 5), P(0, 0), 5 * kOne, a, b), 0);
    // Zero length, even on the outline.
    EXPECT_EQ(IntersectCircle(S(5, 0, 5, 0), P(0, 0), 5 * kOne, a, b), 0);
}

TEST(WorldCornersTest, DiamondOfASmallWorld)
{
    // Starts with a stray point: a count of 4 afterwards shows that the list is replaced, not
    // appended to.
    std::vector<CFixedVector2> corners {P(9, 9)};
    GetWorldCorners(100, 80, corners);
    ASSERT_EQ(corners.size(), 4u);
    // The corners are the middles of the world's sides, pulled in by one unit: 100 x 80 gives x
    // from 1 to 99 and z from 1 to 79.
    EXPECT_EQ(corners[0], P(1, 40));
    EXPECT_EQ(corners[1], P(50, 79));
    EXPECT_EQ(corners[2], P(99, 40));
    EXPECT_EQ(corners[3], P(50, 1));

    EXPECT_TRUE(IsInWorldCorners(100, 80, CFixedVector3(50 * kOne, 7, 40 * kOne)));
    EXPECT_FALSE(IsInWorldCorners(100, 80, CFixedVector3(0, 0, 0)));
    // (99, 79) is inside the 100 x 80 rectangle but outside the diamond: 49/49 + 39/39 = 2, where
    // the border is at 1.
    EXPECT_FALSE(IsInWorldCorners(100, 80, CFixedVector3(99 * kOne, 0, 79 * kOne)));

    const CFixedVector3 inside(50 * kOne, 7 * kOne, 40 * kOne);
    CFixedVector3 out;
    ClampToWorldCorners(100, 80, out, inside);
    EXPECT_EQ(out.m_x, inside.m_x);
    EXPECT_EQ(out.m_z, inside.m_z);
    EXPECT_EQ(out.m_y, inside.m_y);

    ClampToWorldCorners(100, 80, out, CFixedVector3(0, 3 * kOne, 0));
    // A point that has to be moved also loses its height: 3 units go in and 0 comes out.
    EXPECT_EQ(out.m_y, 0);
    // On the edge from (50, 1) to (1, 40): within a few raw units of its line.
    const CFixedVector2 onEdge(out.m_x, out.m_z);
    EXPECT_LE(onEdge.DistanceToSegment(P(50, 1), P(1, 40)), 64);
    EXPECT_GT(out.m_x, 0);
    EXPECT_LT(out.m_x, 50 * kOne);
}

TEST(PlanarGeometryTest, AreaShapeAssignmentCopiesEveryFieldAndLeavesTheSource)
{
    CAreaShape source({P(0, 0), P(4, 0), P(4, 4)});
    source.UpdateBounds();
    CAreaShape copy({P(9, 9), P(10, 9), P(10, 10), P(9, 10)});
    // The target starts with more points and lies further out, so leftovers of its old shape would
    // show in the checks below.
    copy = source;
    EXPECT_EQ(copy.GetPoints(), source.GetPoints());
    EXPECT_EQ(copy.GetMaxX(), 4 * kOne);
    EXPECT_EQ(source.GetPoints().size(), 3u);
    EXPECT_TRUE(copy.ContainsPoint(P(3, 1)));
    EXPECT_FALSE(copy.ContainsPoint(P(9, 9)));
}
