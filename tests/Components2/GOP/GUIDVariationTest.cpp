/*
 * Checks what CGUIDVariation makes of a variation file: a test writes one with CIfoBuilder,
 * constructs the variation from the ".cfg" name beside it and compares what the getters return.
 * Boxes, dummies, blockers, sequences and splines are covered, along with the defaults for
 * whatever a file leaves out, and reloading through OnFileChanged. The FormatDummyName tests need
 * no file. The last tests send the memory log into their own folder to read the refusal lines, and
 * set the log folder back before that folder goes away.
 */
#include "Components2/GOP/GUIDVariation.h"

#include "Components2/GOP/WorldLimits.h"

#include "engine/base/FixedPoint.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/MemoryLog.h"

#include "GUIDVariationFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace VariationFixture;

namespace {

// Angles are in 20.12 as well, so 90 degrees are 90 * 4096 = 368640.
constexpr int64 kDegree = 4096;

class GUIDVariationTest : public ::testing::Test {
protected:
    // Writes the builder's file as "<name>.ifo" and returns the ".cfg" name
    // of the variation beside it.
    CZQString Make(const CIfoBuilder& builder, const std::string& name = "model")
    {
        // An EXPECT, as the ASSERT macros can't be used in a function that returns a value. A
        // second call with the same name overwrites the file, which the reload test relies on.
        EXPECT_TRUE(builder.Write(m_Folder / (name + ".ifo")));
        return Cfg(name);
    }
    // Gives only a name: the ".cfg" file itself is never written here, as the tests need just the
    // ".ifo" beside it.
    CZQString Cfg(const std::string& name) const { return CZQString((m_Folder / (name + ".cfg")).string().c_str()); }

    CTempFolder m_Folder;
};

// Plain pairs can be compared with literal lists, and a failed check prints their numbers.
std::vector<std::pair<int64, int64>> Points(const CAreaShape& shape)
{
    std::vector<std::pair<int64, int64>> points;
    for (const CFixedVector2& p : shape.GetPoints())
        points.emplace_back(p.m_x, p.m_z);
    return points;
}

} // namespace

TEST_F(GUIDVariationTest, UpperCaseCfgNameLoadsTheLowerCaseIfoAndKeepsItsCase)
{
    Make(CIfoBuilder().Dummy("shoot01"), "tree01");
    const CZQString name = Cfg("Tree01").GetString();
    std::string upper = name.GetString();
    // The request is now "Tree01.CFG" while the file written is "tree01.ifo". Where the file
    // system tells case apart, the dummy is found only if the loader lower-cases the file name
    // itself.
    upper.replace(upper.size() - 4, 4, ".CFG");
    CGUIDVariation variation{CZQString(upper.c_str())};
    EXPECT_EQ(variation.GetConfigurationName(), CZQString(upper.c_str()));
    CFixedVector3 position;
    int64 direction = 0;
    EXPECT_TRUE(variation.GetDummy("shoot01", position, direction));
}

TEST_F(GUIDVariationTest, NameWithoutCfgReadsNothingAndWatchesNothing)
{
    Make(CIfoBuilder().Dummy("shoot01").IntersectBox(SBox()), "rock");
    // "rock.ifo" does exist beside this name, so finding nothing shows that the missing ".cfg"
    // ending decides, not a missing file.
    const std::string gr2 = (m_Folder / "rock.gr2").string();
    CGUIDVariation variation{CZQString(gr2.c_str())};
    CFixedVector3 position;
    int64 direction = 0;
    EXPECT_FALSE(variation.GetDummy("shoot01", position, direction));
    EXPECT_TRUE(variation.GetIntersectBoxes().empty());
    // Nothing was read, so this is the initial radius of 1.0, not the root of 2.0 that a file read
    // without a bounding box gives.
    EXPECT_EQ(variation.GetRadius(), kOne);
    EXPECT_EQ(variation.GetBoundingBox().m_Max.m_y, kOne);
    EXPECT_EQ(variation.GetBoundingBox().m_Min.m_x, -kOne);
    EXPECT_FALSE(variation.IsWatching((m_Folder / "rock.ifo").string().c_str()));
}

TEST_F(GUIDVariationTest, TheIfoFileIsWatchedForChanges)
{
    if (!CFileChangeManager::IsWatchThreadsEnabled())
        GTEST_SKIP() << "file watching is switched off";
    CGUIDVariation variation(Make(CIfoBuilder()));
    EXPECT_TRUE(variation.IsWatching((m_Folder / "model.ifo").string().c_str()));
}

TEST_F(GUIDVariationTest, BoxesAreStoredInWorldOrderWithTheirCorners)
{
    SBox bounds;
    bounds.m_Position = Vec3{1 * kOne, 2 * kOne, 3 * kOne};
    bounds.m_Extents = Vec3{3 * kOne, 5 * kOne, 4 * kOne};
    CGUIDVariation variation(Make(CIfoBuilder().BoundingBox(bounds)));
    const CVariationBox& box = variation.GetBoundingBox();
    // The file's y is the height, stored last.
    EXPECT_EQ(box.m_Position.m_x, 1 * kOne);
    EXPECT_EQ(box.m_Position.m_z, 3 * kOne);
    EXPECT_EQ(box.m_Position.m_y, 2 * kOne);
    // Extents are half sizes, so the corners are position minus and plus extents: x gives 1 - 3 =
    // -2 and 1 + 3 = 4, z gives 3 - 4 = -1 and 7, the height gives 2 - 5 = -3 and 7. Both upper
    // corners are 7, so a swap of z and height shows only in the position and the lower corner.
    EXPECT_EQ(box.m_Min.m_x, -2 * kOne);
    EXPECT_EQ(box.m_Min.m_z, -1 * kOne);
    EXPECT_EQ(box.m_Min.m_y, -3 * kOne);
    EXPECT_EQ(box.m_Max.m_x, 4 * kOne);
    EXPECT_EQ(box.m_Max.m_z, 7 * kOne);
    EXPECT_EQ(box.m_Max.m_y, 7 * kOne);
    // Horizontal radius from the x and z extents only: sqrt(9 + 16) = 5.
    EXPECT_NEAR(variation.GetRadius(), 5 * kOne, 2);
    // Without intersect boxes the bounding box is the one hit box.
    ASSERT_EQ(variation.GetIntersectBoxes().size(), 1u);
    EXPECT_EQ(variation.GetIntersectBoxes()[0].m_Max.m_z, 7 * kOne);
}

TEST_F(GUIDVariationTest, IntersectBoxesKeepFileOrderWithoutTheBoundingBox)
{
    SBox first;
    first.m_Position = Vec3{10 * kOne, 0, 0};
    SBox second;
    second.m_Position = Vec3{20 * kOne, 0, 0};
    second.m_Extents = Vec3{kOne, kOne, kOne};
    // The bounding box stands between the two intersect boxes to show that it neither joins the
    // list nor disturbs its order.
    CGUIDVariation variation(Make(CIfoBuilder().IntersectBox(first).BoundingBox(SBox()).IntersectBox(second)));
    const std::vector<CVariationBox>& boxes = variation.GetIntersectBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].m_Position.m_x, 10 * kOne);
    // The first box has no "Extents", which read as 0, so its corner is its position. The second
    // gives 20 - 1 = 19.
    EXPECT_EQ(boxes[0].m_Min.m_x, 10 * kOne);
    EXPECT_EQ(boxes[1].m_Min.m_x, 19 * kOne);
    // A bounding box element replaces the default one; a box read starts
    // from extents 0, so its radius is 0.
    EXPECT_EQ(variation.GetBoundingBox().m_Max.m_x, 0);
    EXPECT_EQ(variation.GetRadius(), 0);
}

TEST_F(GUIDVariationTest, DummyDirectionsFromRotationAndDirection)
{
    using Rotation = std::array<std::optional<int64>, 4>;
    struct Case {
        const char* name;
        std::optional<Rotation> rotation;
        std::optional<int64> direction;
        int64 expected;
    };
    // With a "Rotation" element the expected direction is the heading of the turned x axis, less
    // 90 degrees, plus "Direction". The identity gives 0 - 90 = -90, and a Direction of 368640 (90
    // degrees) brings that back to 0. In the quarter turn 2896 / 4096 is about 0.707, the sine and
    // cosine of 45 degrees; the x axis then heads to -90, and less 90 that is -180. Without the
    // element the direction is plain 0.
    const Case cases[] = {
        {"plain", std::nullopt, std::nullopt, 0},
        {"identity", Rotation{0, 0, 0, 4096}, std::nullopt, -90 * kDegree},
        {"identityzero", Rotation{0, 0, 0, 4096}, 0, -90 * kDegree},
        {"identityninety", Rotation{0, 0, 0, 4096}, 368640, 0},
        // No components: the defaults (1, 0, 0, 1) turn about x, keeping the x axis.
        {"defaults", Rotation{}, std::nullopt, -90 * kDegree},
        // A quarter turn about the up axis takes x to -z.
        {"quarter", Rotation{0, 2896, 0, 2896}, std::nullopt, -180 * kDegree},
    };
    CIfoBuilder builder;
    for (const Case& c : cases) {
        SBox box;
        box.m_Rotation = c.rotation;
        box.m_Direction = c.direction;
        // The look-up lower-cases its request but not the stored names, so the names of the cases
        // have to be lower case.
        builder.Dummy(c.name, box);
    }
    CGUIDVariation variation(Make(builder));
    for (const Case& c : cases) {
        CFixedVector3 position;
        // A start value that no case expects, so that the 0 of "plain" must have been written by
        // GetDummy.
        int64 direction = 12345;
        ASSERT_TRUE(variation.GetDummy(c.name, position, direction)) << c.name;
        EXPECT_EQ(direction, c.expected) << c.name;
    }
}

TEST_F(GUIDVariationTest, TheRotationIsKeptAsReadWithoutNormalising)
{
    SBox box;
    // 2048 / 4096 is 0.5 and 8192 / 4096 is 2.0, while the y left out reads as 0. Normalising
    // would have turned these into about 0.24 and 0.97.
    box.m_Rotation = std::array<std::optional<int64>, 4>{2048, std::nullopt, 0, 8192};
    CGUIDVariation variation(Make(CIfoBuilder().IntersectBox(box)));
    // at() throws on an empty list, which fails the test instead of reading past the end. The
    // pointer goes into the variation's own box.
    const float* rotation = variation.GetIntersectBoxes().at(0).m_Rotation;
    EXPECT_FLOAT_EQ(rotation[0], 0.5f);
    EXPECT_FLOAT_EQ(rotation[1], 0.0f);
    EXPECT_FLOAT_EQ(rotation[2], 0.0f);
    EXPECT_FLOAT_EQ(rotation[3], 2.0f);
}

TEST_F(GUIDVariationTest, DummyLookUpLowerCasesTheRequestOnly)
{
    SBox box;
    box.m_Position = Vec3{kOne, 2 * kOne, 3 * kOne};
    box.m_Extents = Vec3{kOne / 2, kOne / 4, kOne / 8};
    // Written first under the same name as the full box, so finding x at 1.0 instead of 9.0 shows
    // that the later dummy replaces the earlier one.
    SBox replaced;
    replaced.m_Position = Vec3{9 * kOne, 0, 0};
    CGUIDVariation variation(
        Make(CIfoBuilder().Dummy("harbour01", replaced).Dummy("Harbour02").Dummy("harbour01", box)));
    CFixedVector3 position;
    CFixedVector3 extents;
    int64 direction = 0;
    ASSERT_TRUE(variation.GetDummy("Harbour01", position, direction));
    EXPECT_EQ(position.m_x, kOne);
    EXPECT_EQ(position.m_z, 3 * kOne);
    EXPECT_EQ(position.m_y, 2 * kOne);
    ASSERT_TRUE(variation.GetDummyBox("HARBOUR01", position, extents));
    EXPECT_EQ(extents.m_x, kOne / 2);
    EXPECT_EQ(extents.m_z, kOne / 8);
    EXPECT_EQ(extents.m_y, kOne / 4);
    // Stored names keep the file's case, so a capital never matches.
    CFixedVector3 untouched(7, 8, 9);
    // A failed look-up must leave the caller's values alone, hence start values that can be
    // recognised.
    int64 kept = 55;
    EXPECT_FALSE(variation.GetDummy("Harbour02", untouched, kept));
    EXPECT_FALSE(variation.GetDummyBox("Harbour02", untouched, extents));
    EXPECT_EQ(untouched.m_x, 7);
    EXPECT_EQ(kept, 55);
    // The names are appended, so "first" stays in front. The file's three dummies give two
    // entries, as "harbour01" was replaced, and the capital H sorts before the small h.
    std::vector<CZQString> names{CZQString("first")};
    variation.GetDummyNames(names);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1], CZQString("Harbour02"));
    EXPECT_EQ(names[2], CZQString("harbour01"));
}

TEST_F(GUIDVariationTest, CountDummiesStopsAtTheFirstGap)
{
    CGUIDVariation variation(Make(CIfoBuilder()
                                      .Dummy("shoot01")
                                      .Dummy("shoot02")
                                      .Dummy("shoot04")
                                      .Dummy("stone02_01")
                                      .Dummy("stone02_02")
                                      .Dummy("Mole01")));
    // The count tries 01, 02, 03 in turn and ends at the missing 03, so "shoot04" isn't counted.
    EXPECT_EQ(variation.CountDummies("shoot", -1), 2);
    // The second argument picks the group, counted from 0: 1 asks for "stone02_01", "stone02_02"
    // and so on, while 0 asks for "stone01_01", which isn't there.
    EXPECT_EQ(variation.CountDummies("stone", 1), 2);
    EXPECT_EQ(variation.CountDummies("stone", 0), 0);
    EXPECT_EQ(variation.CountDummies("harbour", -1), 0);
    // Counting compares exactly.
    EXPECT_EQ(variation.CountDummies("mole", -1), 0);
    EXPECT_EQ(variation.CountDummies("Mole", -1), 1);
}

TEST(FormatDummyNameTest, NumberedNames)
{
    // Both numbers count from 0 in the call and from 1 in the name, with at least two digits. The
    // sub number comes first in the name: index 2 with sub number 0 gives "stone01_03".
    EXPECT_STREQ(FormatDummyName("shoot", 0, -1), "shoot01");
    EXPECT_STREQ(FormatDummyName("stone", 2, 0), "stone01_03");
    EXPECT_STREQ(FormatDummyName("harbour", 11, -1), "harbour12");
    EXPECT_STREQ(FormatDummyName("snap01", -1, -1), "snap01");
    // An index of -1 with a sub number gives the base, whatever was asked before.
    EXPECT_STREQ(FormatDummyName("walkingheight", 4, -1), "walkingheight05");
    EXPECT_STREQ(FormatDummyName("other", -1, 3), "other");
    // A long base is kept whole.
    const std::string longBase(600, 'a');
    EXPECT_EQ(std::string(FormatDummyName(longBase.c_str(), 0, -1).GetString()), longBase + "01");
}

TEST_F(GUIDVariationTest, BuildBlockersBecomeRectanglesAndPathBlockersStayAsRead)
{
    const std::vector<Point2> triangle = {{0, 0}, {2 * kOne, 0}, {kOne, 3 * kOne}};
    CGUIDVariation variation(Make(CIfoBuilder().BuildBlocker(triangle).PathBlocker(triangle)));
    ASSERT_EQ(variation.GetBuildBlockers().size(), 1u);
    // The triangle spans x 0 to 2 and z 0 to 3, and the build blocker becomes that span's four
    // corners, starting at the lowest x and z and going up z first. The path blocker keeps its
    // three points in file order.
    EXPECT_EQ(Points(variation.GetBuildBlockers()[0]),
              (std::vector<std::pair<int64, int64>>{{0, 0}, {0, 3 * kOne}, {2 * kOne, 3 * kOne}, {2 * kOne, 0}}));
    ASSERT_EQ(variation.GetPathBlockers().size(), 1u);
    EXPECT_EQ(Points(variation.GetPathBlockers()[0]),
              (std::vector<std::pair<int64, int64>>{{0, 0}, {2 * kOne, 0}, {kOne, 3 * kOne}}));
}

TEST_F(GUIDVariationTest, RepeatedShapePointsCountOnce)
{
    // The five points of the first path blocker hold two repeats. Each point stays where it first
    // appeared, which leaves (0, 0), (1, 0) and (1, 1).
    CGUIDVariation variation(Make(CIfoBuilder()
                                      .PathBlocker({{0, 0}, {kOne, 0}, {0, 0}, {kOne, kOne}, {kOne, 0}})
                                      .PathBlocker({{0, 0}, {kOne, 0}, {0, 0}})
                                      .BuildBlocker({{kOne, kOne}, {2 * kOne, 2 * kOne}})));
    // A shape with too few distinct points keeps its place in the list with no points, so the
    // count is still 2.
    ASSERT_EQ(variation.GetPathBlockers().size(), 2u);
    EXPECT_EQ(Points(variation.GetPathBlockers()[0]),
              (std::vector<std::pair<int64, int64>>{{0, 0}, {kOne, 0}, {kOne, kOne}}));
    // Two distinct points make no polygon.
    EXPECT_TRUE(variation.GetPathBlockers()[1].GetPoints().empty());
    ASSERT_EQ(variation.GetBuildBlockers().size(), 1u);
    EXPECT_TRUE(variation.GetBuildBlockers()[0].GetPoints().empty());
    // An empty build blocker still gives the rectangle at the origin.
    EXPECT_EQ(Points(variation.GetBuildBlockerRect()),
              (std::vector<std::pair<int64, int64>>{{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
}

TEST_F(GUIDVariationTest, TheBuildBlockerRectangleHoldsEveryBlockerAndTheOrigin)
{
    const int64 half = kOne / 2;
    CGUIDVariation variation(Make(CIfoBuilder()
                                      .BuildBlocker({{2 * kOne, kOne}, {3 * kOne, kOne}, {3 * kOne, 2 * kOne}})
                                      .BuildBlocker({{2 * kOne, -half}, {5 * half, -half}, {2 * kOne, kOne}})));
    // The blockers span x 2 to 3 and z -0.5 to 2. Taking in the origin stretches x down to 0,
    // while z already holds it.
    EXPECT_EQ(Points(variation.GetBuildBlockerRect()),
              (std::vector<std::pair<int64, int64>>{
                  {0, -kOne / 2}, {0, 2 * kOne}, {3 * kOne, 2 * kOne}, {3 * kOne, -kOne / 2}}));
    int32 x = 0;
    int32 z = 0;
    variation.GetFootprintSize(x, z);
    // The size is taken from that rectangle, origin included: x runs from 0 to 3, although the
    // blockers alone are only 1 wide.
    EXPECT_EQ(x, 3);
    // 2.5 tiles round up.
    EXPECT_EQ(z, 3);
}

TEST_F(GUIDVariationTest, ConnectionPointsRingTheFootprint)
{
    // A half size of 1.5 gives a footprint of 3 by 3 tiles. The ring runs half a tile outside it,
    // from -2.0 to 2.0, so it has five positions on each side.
    const int64 h = 3 * kOne / 2;
    CGUIDVariation variation(Make(CIfoBuilder().BuildBlocker({{-h, -h}, {h, -h}, {h, h}, {-h, h}})));
    std::vector<CFixedVector2> ring;
    variation.GetConnectionPoints(ring, 2);
    std::vector<CFixedVector2> sides;
    variation.GetConnectionPoints(sides, 1);
    // The 5 by 5 positions without the inner 3 by 3 leave 25 - 9 = 16. Mode 1 drops the four
    // corners as well, which leaves 12.
    ASSERT_EQ(ring.size(), 16u);
    ASSERT_EQ(sides.size(), 12u);
    // Rows of increasing z from -2.0 to 2.0.
    EXPECT_EQ(ring.front(), CFixedVector2(-2 * kOne, -2 * kOne));
    EXPECT_EQ(ring[1], CFixedVector2(-kOne, -2 * kOne));
    EXPECT_EQ(ring.back(), CFixedVector2(2 * kOne, 2 * kOne));
    EXPECT_EQ(sides.front(), CFixedVector2(-kOne, -2 * kOne));
    // Without its corners the first row has three points, x -1, 0 and 1, so index 3 is the start
    // of the next row at z -1.
    EXPECT_EQ(sides[3], CFixedVector2(-2 * kOne, -kOne));
    for (const CFixedVector2& p : sides) {
        const bool xEdge = p.m_x == -2 * kOne || p.m_x == 2 * kOne;
        const bool zEdge = p.m_z == -2 * kOne || p.m_z == 2 * kOne;
        // A corner would lie on both edges and an inner point on neither, so exactly one must
        // hold.
        EXPECT_NE(xEdge, zEdge) << p.m_x << "," << p.m_z;
    }
    // Other modes append just one point, the first corner of the ring, behind what the list
    // already holds.
    for (int32 mode : {0, 3, -1}) {
        std::vector<CFixedVector2> single{CFixedVector2(1, 1)};
        variation.GetConnectionPoints(single, mode);
        ASSERT_EQ(single.size(), 2u) << mode;
        EXPECT_EQ(single[1], CFixedVector2(-2 * kOne, -2 * kOne)) << mode;
    }
}

TEST_F(GUIDVariationTest, SequencesWithDefaultSpeedAndReplacement)
{
    // Id 2010 comes twice, and the later element replaces both its duration and its speed.
    CGUIDVariation variation(
        Make(CIfoBuilder().Sequence(2010, 1500).Sequence(2011, 800, 2 * kOne).Sequence(2010, 1200, kOne / 2)));
    EXPECT_EQ(variation.GetSequenceValue(2010), 1200);
    EXPECT_EQ(variation.GetSequenceSpeed(2010), kOne / 2);
    EXPECT_EQ(variation.GetSequenceValue(2011), 800);
    EXPECT_EQ(variation.GetSequenceSpeed(2011), 2 * kOne);
    // An unknown id gives a duration of 0 and the normal speed of 1.0, not a failure.
    EXPECT_EQ(variation.GetSequenceValue(5000), 0);
    EXPECT_EQ(variation.GetSequenceSpeed(5000), kOne);
    EXPECT_EQ(variation.GetSequenceDurations(), (std::map<int32, int32>{{2010, 1200}, {2011, 800}}));

    // In the first file the speed left out for 2010 is overwritten by the later element, so the
    // default speed gets a file of its own.
    CGUIDVariation plain(Make(CIfoBuilder().Sequence(7, 100), "plain"));
    EXPECT_EQ(plain.GetSequenceSpeed(7), kOne);
}

TEST_F(GUIDVariationTest, SplinesWithStartAndEndDirections)
{
    // Points are in the file's frame, height in the middle: "path" starts at height 1, goes to z 2
    // and then to x 3. Directions look only at x and z, from the end asked for towards its
    // neighbour.
    CGUIDVariation variation(Make(CIfoBuilder()
                                      .Spline("path", {{0, kOne, 0}, {0, 0, 2 * kOne}, {3 * kOne, 0, 2 * kOne}})
                                      .Spline("single", {{kOne, 2 * kOne, 3 * kOne}})
                                      .Spline("empty", {})));
    std::vector<CFixedVector3> points;
    ASSERT_TRUE(variation.GetSpline("path", points));
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].m_y, kOne);
    EXPECT_EQ(points[1].m_z, 2 * kOne);
    CFixedVector3 point;
    int64 direction = 0;
    ASSERT_TRUE(variation.GetSplineStart("path", point, direction));
    EXPECT_EQ(point.m_y, kOne);
    // From the first point along +z.
    EXPECT_EQ(direction, 90 * kDegree);
    ASSERT_TRUE(variation.GetSplineEnd("path", point, direction));
    EXPECT_EQ(point.m_x, 3 * kOne);
    // From the last point back along -x.
    EXPECT_EQ(direction, 180 * kDegree);

    // A single point has no neighbour to head for: the call succeeds and gives the point, but
    // leaves the direction as the caller set it.
    direction = 77;
    ASSERT_TRUE(variation.GetSplineStart("single", point, direction));
    EXPECT_EQ(point.m_x, kOne);
    EXPECT_EQ(point.m_z, 3 * kOne);
    EXPECT_EQ(point.m_y, 2 * kOne);
    EXPECT_EQ(direction, 77);
    ASSERT_TRUE(variation.GetSplineEnd("single", point, direction));
    EXPECT_EQ(direction, 77);

    CFixedVector3 untouched(1, 2, 3);
    // A spline without points counts as not found. Spline names are compared exactly, so "Path"
    // misses "path", whereas a request for a dummy would have been lower-cased.
    EXPECT_FALSE(variation.GetSplineStart("empty", untouched, direction));
    EXPECT_FALSE(variation.GetSplineEnd("Path", untouched, direction));
    EXPECT_FALSE(variation.GetSpline("Path", points));
    EXPECT_EQ(untouched.m_x, 1);
    // The failed request neither cleared nor changed the list from the earlier one.
    EXPECT_EQ(points.size(), 3u);
}

TEST_F(GUIDVariationTest, UnknownElementsAreIgnored)
{
    // "Sequences" differs from a known name by one letter, so names must match as a whole. The
    // unknown elements carry an "Id" of 7, which must not turn up among the sequences, and the
    // known element between them must still be read.
    CGUIDVariation variation(Make(CIfoBuilder().Unknown("Sequences").Sequence(3, 30).Unknown("Foo")));
    EXPECT_EQ(variation.GetSequenceDurations(), (std::map<int32, int32>{{3, 30}}));
}

TEST_F(GUIDVariationTest, FileWithoutInfoGetsTheBoundingBoxAsHitBox)
{
    CGUIDVariation variation(Make(CIfoBuilder().Sequence(3, 30).Dummy("shoot01").WithoutInfo()));
    // Elements outside "Info" aren't read, but the file itself was, so the variation ends up as
    // one read from a file without content.
    EXPECT_TRUE(variation.GetSequenceDurations().empty());
    EXPECT_EQ(variation.CountDummies("shoot", -1), 0);
    ASSERT_EQ(variation.GetIntersectBoxes().size(), 1u);
    EXPECT_EQ(variation.GetIntersectBoxes()[0].m_Max.m_x, kOne);
    // The engine's root of 1 + 1 from the default extents.
    EXPECT_EQ(variation.GetRadius(), FixedSqrt64(2 * kOne));
}

TEST_F(GUIDVariationTest, MissingFileLeavesAnEmptyVariation)
{
    CGUIDVariation missing(Cfg("missing"));
    // This is the difference from an empty file: where nothing could be read, the default bounding
    // box isn't added as a hit box.
    EXPECT_TRUE(missing.GetIntersectBoxes().empty());
    EXPECT_TRUE(missing.GetSequenceDurations().empty());
    EXPECT_EQ(missing.GetRadius(), kOne);
    EXPECT_EQ(missing.GetBoundingBox().m_Extents.m_z, kOne);
    EXPECT_FALSE(missing.Load((m_Folder / "missing.ifo").string().c_str()));
    // Start values other than 0 show that the size is written even when there is no footprint.
    int32 x = -1;
    int32 z = -1;
    missing.GetFootprintSize(x, z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(z, 0);
}

TEST_F(GUIDVariationTest, ChangedFileReloadsInPlace)
{
    SBox bounds;
    bounds.m_Extents = Vec3{2 * kOne, kOne, 2 * kOne};
    const CZQString name = Make(CIfoBuilder()
                                    .BoundingBox(bounds)
                                    .Dummy("shoot01")
                                    .Sequence(1, 10)
                                    .BuildBlocker({{0, 0}, {2 * kOne, 0}, {0, 2 * kOne}}));
    CGUIDVariation variation(name);
    ASSERT_EQ(variation.CountDummies("shoot", -1), 1);

    Make(CIfoBuilder().Dummy("shoot01").Dummy("shoot02").Sequence(2, 20));
    // Called directly, so the test doesn't depend on file watching being switched on or on when a
    // change is noticed.
    variation.OnFileChanged(CZQString((m_Folder / "model.ifo").string().c_str()), 0);
    EXPECT_EQ(variation.CountDummies("shoot", -1), 2);
    EXPECT_EQ(variation.GetSequenceDurations(), (std::map<int32, int32>{{2, 20}}));
    // What the new file leaves out is back at the defaults, not at the old
    // file's values.
    EXPECT_EQ(variation.GetBoundingBox().m_Max.m_x, kOne);
    // With no build blocker element the rectangle has no points at all. A blocker that came out
    // empty would still give four corners at the origin.
    EXPECT_TRUE(variation.GetBuildBlockerRect().GetPoints().empty());
    ASSERT_EQ(variation.GetIntersectBoxes().size(), 1u);

    // A file that went missing empties the lists and keeps the boxes.
    Make(CIfoBuilder().BoundingBox(bounds));
    // Loads the box with extents of 2.0 again, so that the boxes kept below can be told from the
    // defaults.
    variation.OnFileChanged(CZQString((m_Folder / "model.ifo").string().c_str()), 0);
    std::filesystem::remove(m_Folder / "model.ifo");
    variation.OnFileChanged(CZQString((m_Folder / "model.ifo").string().c_str()), 0);
    EXPECT_EQ(variation.CountDummies("shoot", -1), 0);
    // Even the hit box that had been taken from the bounding box is gone, though the bounding box
    // itself stays.
    EXPECT_TRUE(variation.GetIntersectBoxes().empty());
    EXPECT_EQ(variation.GetBoundingBox().m_Max.m_x, 2 * kOne);
    // The root of 2 * 2 + 2 * 2 is about 2.828, which times 4096 is about 11585.
    EXPECT_NEAR(variation.GetRadius(), 11585, 2);
}

// The names are printf's "%02d" and "%02d_%02d" of the numbers + 1, also for
// numbers of three and more digits and at the end of the int range.
TEST(FormatDummyNameTest, NumbersAsPrintfWritesThem)
{
    // The values lie around each change in the number of digits: 8 gives "09", 9 gives "10", 99
    // gives "100" and 999 gives "1000".
    const int32 values[] = {0, 1, 8, 9, 10, 98, 99, 100, 998, 999, 12345, 2147483646, 2147483647};
    for (const int32 index : values) {
        char expected[64];
        // The 1 is added as unsigned, since adding it to the largest int32 would overflow, which
        // is undefined for signed numbers. The sum turns into -2147483648 on the way back, and the
        // name is expected to show just that.
        std::snprintf(expected, sizeof(expected), "d%02d", static_cast<int32>(static_cast<uint32>(index) + 1u));
        EXPECT_STREQ(FormatDummyName("d", index, -1), expected) << index;
        for (const int32 sub : values) {
            // The sub number is printed first and the index second, the reverse of the order in
            // the call.
            std::snprintf(expected, sizeof(expected), "d%02d_%02d", static_cast<int32>(static_cast<uint32>(sub) + 1u),
                          static_cast<int32>(static_cast<uint32>(index) + 1u));
            EXPECT_STREQ(FormatDummyName("d", index, sub), expected) << index << "," << sub;
        }
    }
}

// The names with a prefix are the full list's names that begin with it, in
// the same order: prefixes that are names themselves, that sort between
// names, that no name has, the empty prefix, and bytes above 127.
TEST_F(GUIDVariationTest, DummyNamesWithAPrefixAreTheFullListsThatBeginWithIt)
{
    const char* const kNames[] = {"mole", "mole1", "mole12_a", "Mole3", "molf", "mol", "harbour01", "mole\xC3\xA9",
                                  "moleX", "m", "zz", "mole_2"};
    CIfoBuilder builder;
    for (const char* name : kNames)
        builder.Dummy(name);
    CGUIDVariation variation(Make(builder));
    std::vector<CZQString> all;
    // The list without a prefix is the reference: it is filtered below with a plain comparison,
    // and the call with a prefix must give the same names in the same order.
    variation.GetDummyNames(all);
    for (const char* prefix : {"mole", "mol", "m", "", "mole1", "Mole", "mole\xC3", "q", "zzz", "molex"}) {
        // Both lists start with an entry of their own, so a call that cleared the list instead of
        // appending would fail.
        std::vector<CZQString> expected{CZQString("kept")};
        for (const CZQString& name : all)
            if (std::string(name.GetString()).rfind(prefix, 0) == 0)
                expected.push_back(name);
        std::vector<CZQString> got{CZQString("kept")};
        variation.GetDummyNames(got, prefix);
        EXPECT_EQ(got, expected) << "prefix " << prefix;
    }
}

// The names' own order (as CZQString compares them) lists them, and a
// lower-case request finds its name without a lowered copy.
TEST_F(GUIDVariationTest, DummyNamesKeepTheStringOrderAndAreFoundAsAsked)
{
    // Deliberately unsorted, so that the order of the result can't come from the order in the
    // file.
    const std::vector<std::string> stored = {"mole1_01", "mole", "~x", "mole1", "Mole", "m", "a_b", "mole10"};
    CIfoBuilder builder;
    for (const std::string& name : stored)
        builder.Dummy(name);
    CGUIDVariation variation(Make(builder));
    std::vector<CZQString> expected;
    for (const std::string& name : stored)
        expected.emplace_back(name.c_str());
    std::sort(expected.begin(), expected.end());
    std::vector<CZQString> names;
    variation.GetDummyNames(names);
    EXPECT_EQ(names, expected);
    std::vector<CZQString> moles;
    variation.GetDummyNames(moles, "mole");
    // '0' sorts before '_', which puts "mole10" ahead of "mole1_01". "Mole" is missing because the
    // prefix is compared with its case.
    EXPECT_EQ(moles, (std::vector<CZQString> {"mole", "mole1", "mole10", "mole1_01"}));
    CFixedVector3 position;
    int64 direction = 0;
    for (const char* name : {"mole", "mole1", "m", "a_b", "~x", "MOLE10"})
        EXPECT_TRUE(variation.GetDummy(name, position, direction)) << name;
    // "mol" and "mole1_0" are beginnings of stored names, and the empty name begins them all, but
    // a look-up needs the whole name.
    for (const char* name : {"mol", "mole2", "mole1_0", ""})
        EXPECT_FALSE(variation.GetDummy(name, position, direction)) << name;
}

namespace {

// The largest world side in 20.12: object-local values up to it are legal.
constexpr int64 kWorldEdge = int64(kMaxWorldSize) * kOne;

// The words in "what" are searched for in the log as they stand, so they have to match the
// loader's wording for that element.
struct SRangeCase {
    const char* what;
    CIfoBuilder builder;
    bool refused;
};

std::string LogText()
{
    // If there is no log file the stream reads nothing and the text is empty, which is what the
    // accepted cases expect.
    std::ifstream in(CMemoryLog::Instance().GetLogFilePath());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// A value beyond the largest world is refused with a log line naming the file
// and what held it, and leaves the variation of an empty file; the world's own
// edge still loads.
TEST_F(GUIDVariationTest, ValuesOutsideTheWorldAreRefusedWithALogLine)
{
    // Every case writes the same "model.ifo", and the log goes into the same folder, apart from
    // other logs.
    CMemoryLog::Instance().SetLogFolder(m_Folder.GetPath().string());
    const int64 e = kWorldEdge;
    // One unit is 1/4096 of a tile, so e loads while e + 1 and -e - 1 are already too far. The
    // values near the ends of int64 are there because adding extents to them, or negating
    // INT64_MIN, would overflow: the check has to hold without such sums wrapping round into the
    // legal range.
    const std::vector<SRangeCase> cases = {
        {"a build blocker", CIfoBuilder().BuildBlocker({{-e, -e}, {e, -e}, {e, e}}), false},
        {"a build blocker", CIfoBuilder().BuildBlocker({{0, 0}, {e + 1, 0}, {0, kOne}}), true},
        {"a build blocker", CIfoBuilder().BuildBlocker({{0, 0}, {kOne, 0}, {0, -e - 1}}), true},
        {"a path blocker", CIfoBuilder().PathBlocker({{0, 0}, {kOne, 0}, {0, INT64_MAX}}), true},
        {"a bounding box", CIfoBuilder().BoundingBox(SBox{Vec3{0, 0, 0}, Vec3{e, e, e}, {}, {}}), false},
        {"a bounding box", CIfoBuilder().BoundingBox(SBox{Vec3{0, 0, 0}, Vec3{INT64_MAX / 2, 0, 0}, {}, {}}), true},
        // Inside the world each, but the corner position + extents is not.
        {"an intersect box", CIfoBuilder().IntersectBox(SBox{Vec3{e, 0, 0}, Vec3{1, 0, 0}, {}, {}}), true},
        {"a dummy", CIfoBuilder().Dummy("far", SBox{Vec3{0, e + 1, 0}, {}, {}, {}}), true},
        {"a spline", CIfoBuilder().Spline("path", {{0, 0, 0}, {0, 0, INT64_MIN}}), true},
    };
    for (const SRangeCase& c : cases) {
        const CZQString cfg = Make(c.builder);
        CGUIDVariation variation(cfg);
        const std::string ifo = (m_Folder / "model.ifo").string();
        // The constructor has read the file once already. This second load is made for its result,
        // which the constructor can't return.
        EXPECT_EQ(variation.Load(ifo.c_str()), !c.refused) << c.what;
        const std::string line = "Variation file refused: " + ifo + ": " + c.what + " outside the world's range";
        EXPECT_EQ(LogText().find(line) != std::string::npos, c.refused) << line;
        // The cases share the file name and partly the words, so a line left over from one case
        // could satisfy the next one or fail an accepted one. The log is therefore removed and set
        // up again after each.
        std::filesystem::remove(CMemoryLog::Instance().GetLogFilePath());
        CMemoryLog::Instance().SetLogFolder(m_Folder.GetPath().string());
        if (!c.refused)
            continue;
        EXPECT_TRUE(variation.GetBuildBlockers().empty()) << c.what;
        EXPECT_TRUE(variation.GetPathBlockers().empty()) << c.what;
        // As a file without content: the default bounding box and its radius.
        EXPECT_EQ(variation.GetRadius(), FixedSqrt64(2 * kOne)) << c.what;
        EXPECT_EQ(variation.GetIntersectBoxes().size(), 1u) << c.what;
        std::vector<CFixedVector2> ring;
        variation.GetConnectionPoints(ring, 2);
        // Without build blockers the footprint is a point, and a ring half a tile around it
        // consists of its four corners.
        EXPECT_EQ(ring.size(), 4u) << c.what;
    }
    // m_Folder is removed at the end of the test, so the log must not go on pointing into it.
    CMemoryLog::Instance().SetLogFolder("");
}

// The fuzz finding: a build blocker's x of "777777777777777-12288" had the
// ring of connection points allocate gigabytes. The file is refused; the
// largest legal footprint gives a ring of its perimeter's tiles.
TEST_F(GUIDVariationTest, AHugeBuildBlockerIsRefusedAndTheWidestRingIsItsPerimeter)
{
    CMemoryLog::Instance().SetLogFolder(m_Folder.GetPath().string());
    // 123454321 is only a mark that is easy to find in the text. The builder takes numbers, so it
    // can't write the malformed value itself.
    const CZQString cfg = Make(CIfoBuilder().BuildBlocker({{-12288, 0}, {123454321, 0}, {0, 8192}}));
    const std::filesystem::path ifo = m_Folder / "model.ifo";
    std::string text;
    {
        // Binary mode here and below keeps the other bytes as they are, and the scope closes the
        // reader before the file is written over.
        std::ifstream in(ifo, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t at = text.find("123454321");
    ASSERT_NE(at, std::string::npos);
    // The mark is 9 characters long.
    text.replace(at, 9, "777777777777777-12288");
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the variation reads it.
    std::ofstream(ifo, std::ios::binary) << text;
    CGUIDVariation variation(cfg);
    EXPECT_TRUE(variation.GetBuildBlockers().empty());
    std::vector<CFixedVector2> ring;
    variation.GetConnectionPoints(ring, 2);
    // Four points are the ring around an empty footprint, so nothing of the refused blocker was
    // kept.
    EXPECT_EQ(ring.size(), 4u);
    EXPECT_NE(LogText().find("a build blocker outside the world's range"), std::string::npos);
    CMemoryLog::Instance().SetLogFolder("");

    const int64 e = kWorldEdge;
    CGUIDVariation widest(Make(CIfoBuilder().BuildBlocker({{-e, -e}, {e, -e}, {e, e}, {-e, e}}), "widest"));
    for (int32 mode : {1, 2}) {
        // The points are appended, so those of the mode before have to go first.
        ring.clear();
        widest.GetConnectionPoints(ring, mode);
        // The ring's sides run 2 * 4096 + 1 tiles from corner to corner; mode 1 leaves the corners out.
        const size_t side = 2 * size_t(kMaxWorldSize) + 1;
        // Each side counts one of its two corners, so four sides make the full ring: 4 * 8193 =
        // 32772 points for a side of 2 * 4096 + 1, and 32768 in mode 1.
        EXPECT_EQ(ring.size(), 4 * side - (mode == 1 ? 4 : 0)) << mode;
    }
}
