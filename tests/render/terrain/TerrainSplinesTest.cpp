// The terrain splines: their boxes, the quad tree and its queries, the bend
// vectors, and the normals they bend through the render commands.

#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainSplines.h"
#include "tests/render/TestCommand.h"
#include "tests/render/TestGameInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

using QuorTest::CCommand;

namespace
{

// Exercises splines at three levels: a list with its quad tree, a lone spline asked for its bend
// vector, and a full terrain driven by commands. Query results are held against a plain recursive
// walk of the same tree, and separately against the splines' own boxes. The command tests queue
// their work, run one frame and only then read objects and vertex normals, so the frame has to
// come before the checks.
BEND_POINT Point(float x, float z, float radius1 = 1.0f, float radius2 = 1.0f, float strength1 = 1.0f,
                 float strength2 = 1.0f)
{
    return {x, z, radius1, radius2, strength1, strength2};
}

// Every spline stored in the nodes the rectangle strictly overlaps.
void BruteForce(const QUAD_NODE<CTerrainSpline>* node, const SSplineVector& min, const SSplineVector& max,
                std::set<CTerrainSpline*>& out)
{
    // Null covers both the root of an empty tree and a child slot not in use. A node that misses
    // the rectangle ends the walk for its whole subtree.
    if (!node || !node->Overlaps(min, max))
        return;
    // A spline can sit in several nodes; the set merges those entries into one.
    out.insert(node->m_Items.begin(), node->m_Items.end());
    for (const QUAD_NODE<CTerrainSpline>* child : node->m_Children)
        BruteForce(child, min, max, out);
}

// Counts the nodes that hold the spline, which shows entries left behind or doubled when its
// points are set again.
int32 EntriesOf(const QUAD_NODE<CTerrainSpline>* node, const CTerrainSpline* spline)
{
    if (!node)
        return 0;
    // The items are keyed by non-const pointers, so the cast is needed for the lookup alone;
    // nothing is changed through it.
    int32 count = node->m_Items.count(const_cast<CTerrainSpline*>(spline)) ? 1 : 0;
    for (const QUAD_NODE<CTerrainSpline>* child : node->m_Children)
        count += EntriesOf(child, spline);
    return count;
}

bool BoxesOverlap(const CTerrainSpline& s, const SSplineVector& min, const SSplineVector& max)
{
    // Strict on all four sides, so boxes that merely share an edge do not overlap, the same rule
    // the tree's queries follow.
    return max.x > s.m_BoxMin.x && s.m_BoxMax.x > min.x && max.z > s.m_BoxMin.z && s.m_BoxMax.z > min.z;
}

TEST(TerrainSplinesTest, TheBoxTakesTheLargerReachOfEveryPoint)
{
    CTerrainSplineList list;
    CTerrainSpline* spline = list.AllocateSpline();
    EXPECT_FALSE(spline->HasBox());
    // A minimum of (-1, -1) is what a spline without a box carries until points are set.
    EXPECT_EQ(spline->m_BoxMin, (SSplineVector {-1.0f, -1.0f}));
    // Each point has 2 as its larger radius, once on either side, so the box runs from 0 - 2 to 8
    // + 2 in x and from -2 to 2 in z.
    const BEND_POINT points[2] = {Point(0, 0, 2, 1), Point(8, 0, 1, 2)};
    spline->SetPoints(points, 2);
    EXPECT_EQ(spline->m_BoxMin, (SSplineVector {-2.0f, -2.0f}));
    EXPECT_EQ(spline->m_BoxMax, (SSplineVector {10.0f, 2.0f}));
    // As the only spline the root is exactly its box and holds it.
    ASSERT_NE(list.GetTree().GetRoot(), nullptr);
    EXPECT_EQ(list.GetTree().GetRoot()->m_Min, spline->m_BoxMin);
    EXPECT_EQ(list.GetTree().GetRoot()->m_Items.count(spline), 1u);
    // This rectangle starts at z = 5, above the box's upper edge of 2, though its x range lies
    // inside.
    EXPECT_TRUE(list.QuerySplines({5, 5}, {6, 6}).empty());
    EXPECT_EQ(list.QuerySplines({5, 0}, {6, 0.5f}).size(), 1u);
    EXPECT_TRUE(list.QuerySplines({10, 0}, {12, 1}).empty()) << "touching the root's edge is no overlap";
}

TEST(TerrainSplinesTest, QueriesFindExactlyTheSplinesOfTheNodesTheyOverlap)
{
    // The fixed seed repeats the same data on each run of one build. Another compiler may draw
    // other values, since the distribution's method and the order in which arguments are evaluated
    // are left to it.
    std::mt19937 random(1234);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    CTerrainSplineList list;
    std::vector<CTerrainSpline*> splines;
    for (int32 i = 0; i < 200; ++i) {
        CTerrainSpline* spline = list.AllocateSpline();
        const BEND_POINT points[2] = {Point(uniform(-50, 150), uniform(-50, 150), uniform(0.1f, 4), uniform(0.1f, 4)),
                                      Point(uniform(-50, 150), uniform(-50, 150), uniform(0.1f, 4), uniform(0.1f, 4))};
        spline->SetPoints(points, 2);
        splines.push_back(spline);
    }
    // Some move and some go, so the tree grows, shrinks and collapses on the way.
    for (int32 i = 0; i < 50; ++i) {
        const BEND_POINT moved[3] = {Point(uniform(0, 100), uniform(0, 100)), Point(uniform(0, 100), uniform(0, 100)),
                                     Point(uniform(0, 100), uniform(0, 100), 3, 0.5f)};
        splines[static_cast<size_t>(i)]->SetPoints(moved, 3);
    }
    for (int32 i = 150; i < 200; ++i)
        list.ReleaseSpline(splines[static_cast<size_t>(i)]);
    // The released splines must leave the vector too, because the loop below demands that each
    // spline in it is found when its box overlaps.
    splines.resize(150);
    for (int32 q = 0; q < 300; ++q) {
        // The corners range wider than the points, which stay within -50 to 150, so some queries
        // fall partly or wholly outside the tree.
        const float x = uniform(-80, 180);
        const float z = uniform(-80, 180);
        const SSplineVector min {x, z};
        const SSplineVector max {x + uniform(0, 40), z + uniform(0, 40)};
        const std::vector<CTerrainSpline*>& found = list.QuerySplines(min, max);
        const std::set<CTerrainSpline*> unique(found.begin(), found.end());
        // A query that reported a spline once per node would make the vector longer than the set.
        ASSERT_EQ(unique.size(), found.size()) << "each spline once";
        std::set<CTerrainSpline*> expected;
        BruteForce(list.GetTree().GetRoot(), min, max, expected);
        ASSERT_EQ(unique, expected);
        for (CTerrainSpline* spline : splines)
            if (BoxesOverlap(*spline, min, max)) {
                // This holds in one direction only: a query may also return a spline whose own box
                // misses the rectangle, because a node it is stored in overlaps.
                ASSERT_EQ(unique.count(spline), 1u) << "every spline whose box overlaps";
            }
    }
}

TEST(TerrainSplinesTest, ReleasingTheOnlySplineEmptiesTheTreeAndEqualPointsKeepOneEntryPerNode)
{
    CTerrainSplineList list;
    CTerrainSpline* spline = list.AllocateSpline();
    const BEND_POINT points[2] = {Point(0, 0), Point(10, 0)};
    spline->SetPoints(points, 2);
    CTerrainSpline* other = list.AllocateSpline();
    // A second spline far from the first forces the tree to grow beyond the first one's box.
    const BEND_POINT far[2] = {Point(40, 40), Point(41, 45)};
    other->SetPoints(far, 2);
    // Moved into the grown tree's level of its size, then set alike again.
    spline->SetPoints(points, 2);
    const int32 entries = EntriesOf(list.GetTree().GetRoot(), spline);
    // Without this guard, a spline missing from the tree would pass the next comparison as 0 equal
    // to 0.
    ASSERT_GT(entries, 0);
    spline->SetPoints(points, 2);
    EXPECT_EQ(EntriesOf(list.GetTree().GetRoot(), spline), entries);
    list.ReleaseSpline(other);
    list.ReleaseSpline(spline);
    EXPECT_EQ(list.GetTree().GetRoot(), nullptr);
    EXPECT_TRUE(list.GetSplines().empty());
    // The pointer is still read after the release, so these checks rely on the object outliving
    // it, detached from its list and without points.
    EXPECT_EQ(spline->m_Owner, nullptr);
    EXPECT_TRUE(spline->m_Points.empty());
}

TEST(TerrainSplinesTest, EmptyNotFiniteAndFlatPointListsStayOutOfTheTree)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        const char* name;
        std::vector<BEND_POINT> points;
        // Having a box is not enough to enter the tree: the last two cases have boxes without
        // area, (0, 0) to (8, 0) and (3, 3) to (3, 3).
        bool hasBox;
    };
    const SCase cases[] = {
        {"no points", {}, false},
        {"an infinite coordinate", {Point(0, 0), Point(inf, 3)}, false},
        {"a reach that is no number", {Point(0, 0), Point(3, 3, nan, 1)}, false},
        {"no reach along a line", {Point(0, 0, 0, 0), Point(8, 0, 0, 0)}, true},
        {"one point", {Point(3, 3, 0, 0)}, true},
    };
    for (const SCase& c : cases) {
        // A fresh list for each case, so a null root can be put down to this spline alone.
        CTerrainSplineList list;
        CTerrainSpline* spline = list.AllocateSpline();
        // An empty vector may hand over a null pointer here, together with a count of 0.
        spline->SetPoints(c.points.data(), static_cast<int32>(c.points.size()));
        EXPECT_EQ(spline->HasBox(), c.hasBox) << c.name;
        EXPECT_EQ(list.GetTree().GetRoot(), nullptr) << c.name;
        if (!c.hasBox) {
            EXPECT_TRUE(spline->m_Points.empty()) << c.name;
        }
    }
}

// The line (0, 0) -> (10, 0); positive z is its first side.
TEST(BendVectorTest, ThePushIsAwayFromTheLineAndLargestHalfwayToItsReach)
{
    struct SCase
    {
        const char* name;
        std::vector<BEND_POINT> points;
        float x, z;
        SSplineVector expected;
    };
    const std::vector<BEND_POINT> first = {Point(0, 0, 2, 1, 1, 1), Point(10, 0, 2, 1, 1, 1)};
    const std::vector<BEND_POINT> second = {Point(0, 0, 1, 4, 1, 2), Point(10, 0, 1, 4, 1, 2)};
    // The expected values fit a push that rises evenly from 0 on the line to the side's strength
    // at half the reach, and is back at 0 at the reach. At 0.5 with reach 2 that is half of
    // strength 1, so 0.5; at -1 with reach 4 and strength 2 it is half of 2, so 1 towards negative
    // z.
    const SCase cases[] = {
        {"halfway out on the first side", first, 5, 0.5f, {0, 0.5f}},
        {"at the reach", first, 5, 2, {0, 0}},
        {"beyond the reach", first, 5, 3, {0, 0}},
        {"on the second side", second, 5, -1, {0, -1}},
        {"one point", {Point(0, 0, 2, 2)}, 0, 1, {0, 0}},
        {"no points", {}, 0, 1, {0, 0}},
        {"on the segment", first, 5, 0, {0, 0}},
        {"a repeated point", {Point(0, 0, 2, 2), Point(0, 0, 2, 2)}, 0, 1, {0, 0}},
        {"a repeated point in a line", {Point(0, 0, 2, 2), Point(0, 0, 2, 2), Point(10, 0, 2, 2)}, 5, 1, {0, 1}},
        {"no reach", {Point(0, 0, 0, 0), Point(10, 0, 0, 0)}, 5, 0.5f, {0, 0}},
    };
    for (const SCase& c : cases) {
        // Made without a list, so setting points and computing the bend must work for a spline
        // that has no owner.
        CTerrainSpline spline;
        spline.SetPoints(c.points.data(), static_cast<int32>(c.points.size()));
        const SSplineVector bend = spline.ComputeBendVector(c.x, c.z);
        // Dividing by the length of a repeated point's segment or by a zero reach would give NaN;
        // this check tells that apart from a merely wrong value.
        EXPECT_TRUE(std::isfinite(bend.x) && std::isfinite(bend.z)) << c.name;
        EXPECT_NEAR(bend.x, c.expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(bend.z, c.expected.z, 1e-5f) << c.name;
    }
}

TEST(BendVectorTest, AnOuterCornerTakesTheNeighbouringSegmentsSide)
{
    // A right angle at (10, 0): the first side (radius 2) is inside the turn
    // towards +z, the second side (radius 4) outside.
    CTerrainSpline spline;
    const BEND_POINT points[3] = {Point(0, 0, 2, 4), Point(10, 0, 2, 4), Point(10, 10, 2, 4)};
    spline.SetPoints(points, 3);
    // Past both ends at the outer corner: pushed away from the corner by the outer reach 4.
    const SSplineVector corner = spline.ComputeBendVector(11.0f, -1.0f);
    // The place lies (1, -1) from the corner, so a push straight away from it has a positive x and
    // an equally large negative z.
    EXPECT_GT(corner.x, 0.0f);
    EXPECT_LT(corner.z, 0.0f);
    EXPECT_NEAR(corner.x, -corner.z, 1e-5f);
    // Beside the first segment's interior the inner mean wins.
    const SSplineVector beside = spline.ComputeBendVector(5.0f, -2.0f);
    EXPECT_NEAR(beside.x, 0.0f, 1e-5f);
    // A distance of 2 is half the second side's reach of 4, where the push equals the full
    // strength 1.
    EXPECT_NEAR(beside.z, -1.0f, 1e-5f);
}

// A flat terrain of 64 x 64 tiles on the command path.
class CSplineInterface : public CTestGameInterface
{
public:
    CSplineInterface()
    {
        m_Terrain = Install(MANAGER_TERRAIN, new CTerrainManager);
        TerrainCreateParams params;
        params.sizeXTiles = 64;
        params.sizeZTiles = 64;
        // Resolution 4 gives a chunk 16 cells a side over its 16 tiles, which the
        // one-vertex-per-tile lookup in Normal depends on.
        params.resolution = 4;
        m_Terrain->CreateTerrain(params);
    }
    ~CSplineInterface() override
    {
        // The terrain manager is deleted here, and its slot is cleared so that the engine, which
        // outlives this body, keeps no dangling pointer.
        delete m_Terrain;
        m_TestEngine.m_Managers[MANAGER_TERRAIN] = nullptr;
    }
    // The vertex normal at a whole map tile (one vertex per tile, no border).
    D3DXVECTOR3 Normal(int32 x, int32 z) const
    {
        CTerrainData& data = *m_Terrain->GetTerrainData();
        // Tile (30, 32) is vertex (14, 0) of chunk (1, 2). Valid tiles run from 0 to 63; 64 would
        // ask for a chunk past the 4 x 4 grid.
        const float* n = data.chunks.At(x / 16, z / 16)->Vertex(x % 16, z % 16).normal;
        return D3DXVECTOR3(n[0], n[1], n[2]);
    }
    CTerrainManager* m_Terrain = nullptr;
};

TEST(TerrainSplinesTest, TheCommandsBendTheNormalsBesideTheLineAndRebuildThemFlat)
{
    CSplineInterface gi;
    ASSERT_TRUE(gi.m_Terrain->HasTerrain());
    CCommand(gi, RC_CREATE_TERRAIN_OUTLINE).Int(3);
    const BEND_POINT points[2] = {Point(20, 30, 4, 4, 1, 1), Point(40, 30, 4, 4, 1, 1)};
    // The command takes the spline's id, the number of points and then their raw bytes, so the
    // count has to match the size of the array.
    CCommand(gi, RC_SET_TERRAIN_OUTLINE).Int(3).Int(2).Bytes(points, sizeof(points));
    gi.Frame();
    auto* spline = static_cast<CTerrainSpline*>(gi.GetObjectOfKind(3, 18));
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(gi.m_Terrain->GetSplineList().GetSplines().size(), 1u);
    // Within the reach the normals tilt away from the line, beyond it they stay up.
    const D3DXVECTOR3 above = gi.Normal(30, 32);
    const D3DXVECTOR3 below = gi.Normal(30, 28);
    EXPECT_GT(above.z, 0.1f);
    EXPECT_LT(below.z, -0.1f);
    EXPECT_NEAR(above.x, 0.0f, 1e-4f);
    // The first two places are 5 and 10 to the side of the line, the others 10 past its ends, all
    // more than the reach of 4.
    for (const auto& [x, z] : {std::pair {30, 35}, {30, 20}, {10, 30}, {50, 30}}) {
        const D3DXVECTOR3 n = gi.Normal(x, z);
        EXPECT_NEAR(n.y, 1.0f, 1e-6f) << x << ", " << z;
    }
    // The destroy command rebuilds its old box flat.
    CCommand(gi, RC_RELEASE_TERRAIN_OUTLINE).Int(3);
    gi.Frame();
    EXPECT_EQ(gi.GetObjectOfKind(3, 18), nullptr);
    EXPECT_TRUE(gi.m_Terrain->GetSplineList().GetSplines().empty());
    EXPECT_NEAR(gi.Normal(30, 32).y, 1.0f, 1e-6f);
    EXPECT_NEAR(gi.Normal(30, 28).y, 1.0f, 1e-6f);
}

TEST(TerrainSplinesTest, APointListWithAnInfiniteCoordinateLeavesTheSplineEmptyAndFlat)
{
    CSplineInterface gi;
    CCommand(gi, RC_CREATE_TERRAIN_OUTLINE).Int(5);
    const BEND_POINT points[2] = {Point(20, 30, 4, 4), Point(40, 30, 4, 4)};
    CCommand(gi, RC_SET_TERRAIN_OUTLINE).Int(5).Int(2).Bytes(points, sizeof(points));
    const BEND_POINT bad[2] = {Point(20, 30, 4, 4), Point(std::numeric_limits<float>::infinity(), 30, 4, 4)};
    // Sent before any frame has run, so the refused list follows the good one directly. The spline
    // itself must survive and lose the earlier points.
    CCommand(gi, RC_SET_TERRAIN_OUTLINE).Int(5).Int(2).Bytes(bad, sizeof(bad));
    gi.Frame();
    auto* spline = static_cast<CTerrainSpline*>(gi.GetObjectOfKind(5, 18));
    ASSERT_NE(spline, nullptr);
    EXPECT_TRUE(spline->m_Points.empty());
    EXPECT_FALSE(spline->HasBox());
    EXPECT_EQ(gi.m_Terrain->GetSplineList().GetTree().GetRoot(), nullptr);
    // This vertex lies inside the box of the first, valid points, x 16 to 44 and z 26 to 34, which
    // must not stay bent once those points are gone.
    EXPECT_NEAR(gi.Normal(30, 32).y, 1.0f, 1e-6f) << "the old box was rebuilt flat";
}

} // namespace
