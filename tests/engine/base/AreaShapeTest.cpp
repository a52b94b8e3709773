/*
 * Checks CAreaShape, a polygon or circle on the x/z plane, against small figures whose answers can
 * be worked out by hand. Coordinates are raw 20.12 numbers, so a difference of 1 is the smallest
 * step and is used to probe borders from just outside. The helpers build rectangles, an L with a
 * notch and circles; the tests then ask for containment, intersection, bounds, growth and nearest
 * edges. The last test writes shapes through a CInOut archive into memory and reads them back.
 */
#include "engine/base/AreaShape.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

namespace {

constexpr int64 T = 4096; // one tile

CFixedVector2 P(int64 x, int64 z)
{
    return CFixedVector2(x, z);
}

// Lists the corners counter-clockwise, starting at (x0, z0), provided x0 < x1 and z0 < z1. Tests
// that compare point lists or segment directions rely on this order.
CAreaShape Rect(int64 x0, int64 z0, int64 x1, int64 z1)
{
    return CAreaShape({P(x0, z0), P(x1, z0), P(x1, z1), P(x0, z1)});
}

// An L: the square 0..2 x 0..2 tiles without its upper right tile.
CAreaShape LShape()
{
    return CAreaShape({P(0, 0), P(2 * T, 0), P(2 * T, T), P(T, T), P(T, 2 * T), P(0, 2 * T)});
}

// A radius of 0 gives an empty shape, which one test uses.
CAreaShape Circle(int64 x, int64 z, int64 r)
{
    CAreaShape s;
    s.SetCircle(P(x, z), r);
    return s;
}

} // namespace

TEST(AreaShape, FewerThanThreePointsIsEmpty)
{
    // The two points are not kept: the point list is empty afterwards, and even (0, 0), which was
    // passed in, is not contained.
    CAreaShape s({P(0, 0), P(T, T)});
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_TRUE(s.GetPoints().empty());
    EXPECT_FALSE(s.ContainsPoint(P(0, 0)));
    CAreaShape other = Rect(-T, -T, T, T);
    EXPECT_FALSE(s.Intersects(other));
    EXPECT_FALSE(other.Intersects(s));
    CFixedVector2 a, b;
    EXPECT_FALSE(s.GetEdgeSegmentNear(P(0, 0), T, a, b));
}

// Points on the outline count as inside, on edges, at corners and at the notch alike. The square
// has the same bounds as the L, so the rows where the two answers differ show that the notch is
// really tested and not just the bounds.
TEST(AreaShape, ContainsPointConvexConcaveAndOutline)
{
    struct Case {
        const char* what;
        CFixedVector2 point;
        bool square; // inside the 2 x 2 square
        bool l;      // inside the L
    };
    const Case cases[] = {
        {"centre of the lower left tile", P(T / 2, T / 2), true, true},
        {"in the L's notch", P(3 * T / 2, 3 * T / 2), true, false},
        {"corner of the notch", P(T, T), true, true},
        {"edge of the notch", P(3 * T / 2, T), true, true},
        {"outer corner", P(0, 0), true, true},
        {"outer edge", P(2 * T, T / 2), true, true},
        {"just outside", P(2 * T + 1, T / 2), false, false},
        {"negative side", P(-1, T), false, false},
        {"level with a vertex, inside", P(T / 2, T), true, true},
        {"level with a vertex, in the notch", P(3 * T / 2, T + 1), true, false},
    };
    CAreaShape square = Rect(0, 0, 2 * T, 2 * T);
    CAreaShape l = LShape();
    for (const Case& c : cases) {
        EXPECT_EQ(square.ContainsPoint(c.point), c.square) << c.what;
        EXPECT_EQ(l.ContainsPoint(c.point), c.l) << c.what;
    }
}

TEST(AreaShape, ClockwiseAndCounterClockwiseAgree)
{
    CAreaShape ccw = LShape();
    std::vector<CFixedVector2> reversed(ccw.GetPoints().rbegin(), ccw.GetPoints().rend());
    CAreaShape cw(reversed);
    // Steps of a quarter tile from -0.5 to 2.5 tiles give 13 x 13 points, among them points on the
    // edges and corners, where the winding could most easily change the answer.
    for (int64 x = -T / 2; x <= 5 * T / 2; x += T / 4)
        for (int64 z = -T / 2; z <= 5 * T / 2; z += T / 4)
            EXPECT_EQ(ccw.ContainsPoint(P(x, z)), cw.ContainsPoint(P(x, z))) << x << "," << z;
}

TEST(AreaShape, NegativeCoordinates)
{
    CAreaShape s = Rect(-3 * T, -3 * T, -T, -T);
    EXPECT_TRUE(s.ContainsPoint(P(-2 * T, -2 * T)));
    EXPECT_FALSE(s.ContainsPoint(P(-T / 2, -2 * T)));
    // The bounds name the tiles that the smallest and largest coordinates fall into. The right
    // edge at -T lies in tile -1, because that tile starts there.
    RECT tiles = GetShapeTileBounds(s);
    EXPECT_EQ(tiles.left, -3);
    EXPECT_EQ(tiles.top, -3);
    EXPECT_EQ(tiles.right, -1);
    EXPECT_EQ(tiles.bottom, -1);
    // The left edge is at -4097: shifted right by 12 bits that is -2, while division by 4096 would
    // truncate to -1.
    CAreaShape t = Rect(-T - 1, -1, -1, T);
    tiles = GetShapeTileBounds(t);
    EXPECT_EQ(tiles.left, -2); // arithmetic shift, not truncation
    EXPECT_EQ(tiles.top, -1);
    EXPECT_EQ(tiles.right, -1);
    EXPECT_EQ(tiles.bottom, 1);
}

// A four-point polygon that is its own bounding box takes a short way; it
// must answer as the same outline given with a fifth point on an edge (which
// walks the edges) on a grid through, around and on every border.
TEST(AreaShape, BoxPolygonsContainAsTheirEdgeWalkDoes)
{
    struct SCase {
        const char* m_What;
        std::vector<CFixedVector2> m_Box;
    };
    // The first three rows are real boxes. The last three have four points but must not be taken
    // for their bounding box: with the corner cut, (0, T) is within the bounds but outside the
    // outline, since the slanted edge crosses that height at T / 2. The row with crossing edges
    // has all four corners, but in an order that does not run round the box.
    const SCase cases[] = {
        {"counter-clockwise", {P(0, 0), P(3 * T, 0), P(3 * T, 2 * T), P(0, 2 * T)}},
        {"clockwise from another corner", {P(3 * T, 2 * T), P(3 * T, 0), P(0, 0), P(0, 2 * T)}},
        {"negative", {P(-T, -2 * T), P(T, -2 * T), P(T, -T), P(-T, -T)}},
        {"no width", {P(T, 0), P(T, 2 * T), P(T, 2 * T), P(T, 0)}},
        {"three corners and a doubled one", {P(0, 0), P(3 * T, 0), P(3 * T, 2 * T), P(3 * T, 0)}},
        {"a corner cut", {P(0, 0), P(3 * T, 0), P(3 * T, 2 * T), P(T, 2 * T)}},
        {"edges crossing", {P(0, 0), P(3 * T, 2 * T), P(3 * T, 0), P(0, 2 * T)}},
    };
    for (const SCase& c : cases) {
        CAreaShape box(c.m_Box);
        // The same outline with the middle of its first edge added.
        std::vector<CFixedVector2> five = c.m_Box;
        // The coordinates are whole multiples of T, so the halves are exact and the new point lies
        // right on the edge, leaving the outline unchanged.
        five.insert(five.begin() + 1, P((c.m_Box[0].m_x + c.m_Box[1].m_x) / 2, (c.m_Box[0].m_z + c.m_Box[1].m_z) / 2));
        CAreaShape walked(five);
        for (int64 z = -3 * T; z <= 3 * T; z += T / 2) {
            for (int64 x = -2 * T; x <= 4 * T; x += T / 2) {
                // Besides the grid point itself, tries its neighbours one raw unit away
                // diagonally, which fall just off the borders.
                for (int64 d : {int64(-1), int64(0), int64(1)}) {
                    const CFixedVector2 point(x + d, z - d);
                    EXPECT_EQ(box.ContainsPoint(point), walked.ContainsPoint(point))
                        << c.m_What << " at " << point.m_x << ", " << point.m_z;
                }
            }
        }
    }
    // A box made from another shape's bounds answers as a box too.
    CAreaShape made = LShape();
    // The bounds of the L are the full 2 x 2 square, so the former notch is now inside.
    made.MakeBoundingRectangle();
    EXPECT_TRUE(made.ContainsPoint(P(2 * T, 2 * T)));
    EXPECT_TRUE(made.ContainsPoint(P(3 * T / 2, 3 * T / 2)));
    EXPECT_FALSE(made.ContainsPoint(P(2 * T + 1, T)));
}

TEST(AreaShape, CircleContains)
{
    CAreaShape c = Circle(T, T, T);
    EXPECT_TRUE(c.ContainsPoint(P(T, T)));
    EXPECT_TRUE(c.ContainsPoint(P(2 * T, T))); // on the circle
    EXPECT_FALSE(c.ContainsPoint(P(2 * T + 1, T)));
    EXPECT_FALSE(c.ContainsPoint(P(2 * T, 2 * T))); // inside the bounds, outside the circle
    EXPECT_EQ(c.GetMinX(), 0);
    EXPECT_EQ(c.GetMaxZ(), 2 * T);
    // With radius 0 not even the centre is contained.
    CAreaShape none = Circle(0, 0, 0);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(none.ContainsPoint(P(0, 0)));
}

// Touching counts as intersecting, for edges, corners and circles alike. The rows also separate
// the ways two shapes can meet: a shape wholly inside another has no crossing edges, and the two
// bars of the cross have no vertex inside each other.
TEST(AreaShape, IntersectsTable)
{
    struct Case {
        const char* what;
        CAreaShape a;
        CAreaShape b;
        bool expected;
    };
    // Some rows have overlapping bounds and still must give false. The circle near a corner has
    // radius 4097, but its centre is about 5793 away from the corner (T, T). The small triangles
    // meet between whole coordinates, for instance at (2.25, 0.75), so a crossing point rounded to
    // integers would not do.
    const Case cases[] = {
        {"apart", Rect(0, 0, T, T), Rect(2 * T, 0, 3 * T, T), false},
        {"crossing edges", Rect(0, 0, 2 * T, 2 * T), Rect(T, T, 3 * T, 3 * T), true},
        {"sharing an edge", Rect(0, 0, T, T), Rect(T, 0, 2 * T, T), true},
        {"sharing a corner", Rect(0, 0, T, T), Rect(T, T, 2 * T, 2 * T), true},
        {"small inside big", Rect(0, 0, 4 * T, 4 * T), Rect(T, T, 2 * T, 2 * T), true},
        {"big around small", Rect(T, T, 2 * T, 2 * T), Rect(0, 0, 4 * T, 4 * T), true},
        {"cross: no vertex inside the other", Rect(0, T, 3 * T, 2 * T), Rect(T, 0, 2 * T, 3 * T), true},
        {"in the L's notch (bounds overlap)", LShape(), Rect(T + 1, T + 1, 2 * T, 2 * T), false},
        {"a vertex touching an edge", Rect(0, 0, T, T), CAreaShape({P(T, T / 2), P(2 * T, 0), P(2 * T, T)}), true},
        {"a vertex one unit off an edge", Rect(0, 0, T, T), CAreaShape({P(T + 1, T / 2), P(2 * T, 0), P(2 * T, T)}),
         false},
        {"diagonal edges crossing off the grid", CAreaShape({P(0, 0), P(3, 1), P(1, 3)}),
         CAreaShape({P(2, 0), P(3, 3), P(0, 2)}), true},
        {"circles apart", Circle(0, 0, T), Circle(3 * T, 0, T), false},
        {"circles touching", Circle(0, 0, T), Circle(2 * T, 0, T), true},
        {"circle inside circle", Circle(0, 0, 4 * T), Circle(T, 0, T / 2), true},
        {"circle inside polygon", Rect(0, 0, 4 * T, 4 * T), Circle(2 * T, 2 * T, T / 2), true},
        {"polygon inside circle", Circle(0, 0, 8 * T), Rect(0, 0, T, T), true},
        {"circle over an edge", Rect(0, 0, T, T), Circle(T + T / 2, T / 2, T / 2 + 1), true},
        {"circle touching an edge", Rect(0, 0, T, T), Circle(T + T / 2, T / 2, T / 2), true},
        {"circle near a corner, bounds overlap", Rect(0, 0, T, T), Circle(2 * T, 2 * T, T + 1), false},
        {"circle in the L's notch", LShape(), Circle(7 * T / 4, 7 * T / 4, T / 8), false},
    };
    for (const Case& c : cases) {
        CAreaShape a = c.a;
        CAreaShape b = c.b;
        // Both orders are asked, since the answer must not depend on which shape makes the call.
        EXPECT_EQ(a.Intersects(b), c.expected) << c.what;
        EXPECT_EQ(b.Intersects(a), c.expected) << c.what << " (swapped)";
    }
}

// A negative distance moves the edges inward along their normals, so the corner (0, 0) goes to
// (100, 100). The points keep their order and the bounds follow.
TEST(AreaShape, GrowByMinus100OnTwoByTwoSquare)
{
    CAreaShape s = Rect(0, 0, 2 * T, 2 * T);
    s.Grow(-100);
    const std::vector<CFixedVector2> expected = {P(100, 100), P(2 * T - 100, 100), P(2 * T - 100, 2 * T - 100),
                                                 P(100, 2 * T - 100)};
    EXPECT_EQ(s.GetPoints(), expected);
    EXPECT_EQ(s.GetMinX(), 100);
    EXPECT_EQ(s.GetMaxZ(), 2 * T - 100);
    RECT tiles = GetShapeTileBounds(s);
    // The shape now spans 100 to 8092, which still falls into tiles 0 and 1.
    EXPECT_EQ(tiles.left, 0);
    EXPECT_EQ(tiles.right, 1);

    // Shrunk neighbours that shared an edge no longer overlap.
    CAreaShape right = Rect(2 * T, 0, 4 * T, 2 * T);
    right.Grow(-100);
    // The left square now ends at 2 * T - 100 and the right one starts at 2 * T + 100. Unshrunk,
    // their common edge would count as an intersection.
    EXPECT_FALSE(s.Intersects(right));
}

TEST(AreaShape, GrowClockwiseAndOutward)
{
    // The corners run clockwise here. A negative distance must still shrink the shape, so the
    // direction of the move has to follow the winding.
    CAreaShape cw({P(0, 0), P(0, 2 * T), P(2 * T, 2 * T), P(2 * T, 0)});
    cw.Grow(-100);
    EXPECT_EQ(cw.GetMinX(), 100);
    EXPECT_EQ(cw.GetMaxX(), 2 * T - 100);
    EXPECT_EQ(cw.GetMinZ(), 100);
    CAreaShape out = Rect(0, 0, T, T);
    // Growing outward keeps sharp corners: (-T, -T) is contained, though it is farther than T from
    // the old corner (0, 0).
    out.Grow(T);
    EXPECT_EQ(out.GetMinX(), -T);
    EXPECT_EQ(out.GetMaxZ(), 2 * T);
    EXPECT_TRUE(out.ContainsPoint(P(-T, -T)));
}

TEST(AreaShape, GrowTurnedFootprint)
{
    CAreaShape s;
    // The footprint is 2 tiles by 1 around the origin. The quarter turn swaps its sides, so about
    // (8T, 8T) it reaches half a tile along x and a full tile along z.
    s.SetTransformed({P(-T, -T / 2), P(T, -T / 2), P(T, T / 2), P(-T, T / 2)}, P(8 * T, 8 * T), kFixedDegrees90);
    s.Grow(-100);
    EXPECT_EQ(s.GetMinX(), 8 * T - T / 2 + 100);
    EXPECT_EQ(s.GetMaxX(), 8 * T + T / 2 - 100);
    EXPECT_EQ(s.GetMinZ(), 7 * T + 100);
    EXPECT_EQ(s.GetMaxZ(), 9 * T - 100);
}

TEST(AreaShape, GrowConcaveMovesTheReflexCorner)
{
    CAreaShape l = LShape();
    l.Grow(-100);
    const std::vector<CFixedVector2>& p = l.GetPoints();
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[0], P(100, 100));
    EXPECT_EQ(p[3], P(T - 100, T - 100)); // the notch corner moves into the L
    // The upper arm now ends at x = T - 100, so T - 50 lies outside it and T - 150 inside.
    EXPECT_FALSE(l.ContainsPoint(P(T - 50, T + 50)));
    EXPECT_TRUE(l.ContainsPoint(P(T - 150, T + 50)));
}

TEST(AreaShape, GrowCircleChangesRadius)
{
    CAreaShape c = Circle(0, 0, 1000);
    c.Grow(-100);
    EXPECT_EQ(c.GetRadius(), 900);
    EXPECT_EQ(c.GetMaxX(), 900);
    // 900 - 2000 would be negative; the circle becomes empty instead.
    c.Grow(-2000);
    EXPECT_TRUE(c.IsEmpty());
}

TEST(AreaShape, BoundsAndCentreFollowChanges)
{
    CAreaShape s = Rect(0, 0, 2 * T, 2 * T);
    EXPECT_EQ(s.GetCentre(), P(T, T));
    // For this square the radius reaches from the centre to a corner.
    EXPECT_EQ(s.GetRadius(), CFixedVector2::Distance(P(0, 0), P(T, T)));
    s.SetPoints({P(4 * T, 0), P(6 * T, 0), P(6 * T, T)});
    EXPECT_EQ(s.GetMinX(), 4 * T);
    // The centre is the middle of the bounds, not the mean of the corners, which for this triangle
    // would be at x = 16T / 3.
    EXPECT_EQ(s.GetCentre(), P(5 * T, T / 2));
    CAreaShape copy = s;
    EXPECT_EQ(copy.GetPoints(), s.GetPoints());
    EXPECT_EQ(copy.GetMaxX(), 6 * T);
}

TEST(AreaShape, MakeBoundingRectangleOrder)
{
    CAreaShape s({P(T, 0), P(3 * T, 2 * T), P(0, 5 * T)});
    s.MakeBoundingRectangle();
    // Starts at the smallest x and z and goes up the z axis first, the opposite winding to Rect.
    const std::vector<CFixedVector2> expected = {P(0, 0), P(0, 5 * T), P(3 * T, 5 * T), P(3 * T, 0)};
    EXPECT_EQ(s.GetPoints(), expected);
    EXPECT_EQ(s.GetMaxZ(), 5 * T);
    EXPECT_TRUE(s.ContainsPoint(P(3 * T, 5 * T)));
}

TEST(AreaShape, SetTileSquareAndTransformed)
{
    CAreaShape tile;
    // Tile indexes may be negative: tile -2 covers x from -2T to -T.
    tile.SetTileSquare(-2, 3);
    EXPECT_EQ(tile.GetMinX(), -2 * T);
    EXPECT_EQ(tile.GetMaxX(), -T);
    EXPECT_EQ(tile.GetMinZ(), 3 * T);
    EXPECT_EQ(tile.GetMaxZ(), 4 * T);

    CAreaShape turned;
    // The turn is made about the origin before the move: the corner (2T, T) becomes (-T, 2T) and
    // ends at (9T, 12T).
    turned.SetTransformed({P(0, 0), P(2 * T, 0), P(2 * T, T), P(0, T)}, P(10 * T, 10 * T), kFixedDegrees90);
    // (x, z) turned by 90 degrees is (-z, x).
    EXPECT_EQ(turned.GetMinX(), 9 * T);
    EXPECT_EQ(turned.GetMaxX(), 10 * T);
    EXPECT_EQ(turned.GetMinZ(), 10 * T);
    EXPECT_EQ(turned.GetMaxZ(), 12 * T);
}

// The result is a piece of the edge that the point faces from outside, with the given length and
// centred on the point's projection. It runs from a to b in the direction of the outline, so on
// the top edge, which goes toward smaller x, a has the larger x. A point right on an edge is
// accepted.
TEST(AreaShape, EdgeSegmentNear)
{
    CAreaShape s = Rect(0, 0, 4 * T, 2 * T);
    struct Case {
        const char* what;
        CFixedVector2 point;
        CFixedVector2 a;
        CFixedVector2 b;
    };
    const Case cases[] = {
        {"below the bottom edge", P(T, -T / 2), P(T / 2, 0), P(3 * T / 2, 0)},
        {"right of the right edge", P(5 * T, T), P(4 * T, T / 2), P(4 * T, 3 * T / 2)},
        {"on the top edge", P(2 * T, 2 * T), P(5 * T / 2, 2 * T), P(3 * T / 2, 2 * T)},
    };
    for (const Case& c : cases) {
        CFixedVector2 a, b;
        ASSERT_TRUE(s.GetEdgeSegmentNear(c.point, T, a, b)) << c.what;
        EXPECT_EQ(a, c.a) << c.what;
        EXPECT_EQ(b, c.b) << c.what;
    }
    CFixedVector2 a, b;
    EXPECT_FALSE(s.GetEdgeSegmentNear(P(T, T), T, a, b)); // behind every edge
}

TEST(AreaShape, ClosestOutlinePoint)
{
    CAreaShape s = Rect(0, 0, 2 * T, 2 * T);
    // The y of 77 differs from the y of the query point, which shows that the call fills in x and
    // z and leaves y as it was.
    CFixedVector3 out(0, 77, 0);
    int64 distance = 0;
    ASSERT_TRUE(s.GetClosestOutlinePoint(CFixedVector3(3 * T, 0, T), distance, out));
    EXPECT_EQ(out.m_x, 2 * T);
    EXPECT_EQ(out.m_z, T);
    EXPECT_EQ(out.m_y, 77);
    EXPECT_EQ(distance, T);
}

namespace {

// Serialize is called directly here, so the helper itself puts the surrounding element round the
// shape. The archive ends with the inner block, before the bytes are taken.
std::vector<BYTE> WriteShape(CAreaShape& shape, bool binary)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, binary));
        archive.BeginElement("Shape");
        EXPECT_TRUE(shape.Serialize(archive));
        archive.EndElement("Shape");
    }
    return file.Bytes();
}

// Gives false if the archive does not open, the element is not found or the shape fails to read.
// Once the element has been entered it is closed again, whatever Serialize returned.
bool ReadShape(const std::vector<BYTE>& bytes, bool binary, CAreaShape& shape)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    if (!archive.Open(&file, true, true, binary) || !archive.BeginElement("Shape"))
        return false;
    const bool ok = shape.Serialize(archive);
    archive.EndElement("Shape");
    return ok;
}

} // namespace

TEST(AreaShape, StoredFormRoundTrip)
{
    for (bool binary : {false, true}) {
        CAreaShape polygon = LShape();
        const std::vector<BYTE> polygonBytes = WriteShape(polygon, binary);
        // The target starts as the other kind of shape, so reading has to replace the kind and not
        // just the values.
        CAreaShape readPolygon = Circle(5, 5, 5);
        ASSERT_TRUE(ReadShape(polygonBytes, binary, readPolygon)) << binary;
        EXPECT_TRUE(readPolygon.IsPolygon());
        EXPECT_EQ(readPolygon.GetPoints(), polygon.GetPoints());
        EXPECT_EQ(readPolygon.GetMaxX(), 2 * T); // bounds recomputed after reading

        CAreaShape circle = Circle(-3 * T, T / 2, 1234);
        const std::vector<BYTE> circleBytes = WriteShape(circle, binary);
        CAreaShape readCircle = LShape();
        ASSERT_TRUE(ReadShape(circleBytes, binary, readCircle)) << binary;
        EXPECT_TRUE(readCircle.IsCircle());
        EXPECT_EQ(readCircle.GetCentre(), P(-3 * T, T / 2));
        EXPECT_EQ(readCircle.GetRadius(), 1234);
        // The bounds of a circle follow from centre and radius, which must hold after reading too.
        EXPECT_EQ(readCircle.GetMinX(), -3 * T - 1234);
    }
    CAreaShape polygon = LShape();
    const std::vector<BYTE> text = WriteShape(polygon, false);
    const std::string s(text.begin(), text.end());
    EXPECT_NE(s.find("<Polygon>"), std::string::npos);
    // Searched without brackets, so that any trace of the other kind in the text fails the test.
    EXPECT_EQ(s.find("Circle"), std::string::npos);
    CAreaShape circle = Circle(1, 2, 3);
    const std::vector<BYTE> circleText = WriteShape(circle, false);
    const std::string c(circleText.begin(), circleText.end());
    EXPECT_NE(c.find("<Circle>"), std::string::npos);
    EXPECT_NE(c.find("<Radius>3</Radius>"), std::string::npos);
    EXPECT_EQ(c.find("Polygon"), std::string::npos);
}
