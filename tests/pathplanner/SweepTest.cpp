/*
 * Checks which sight lines are found between the corners of small outlines, and from points added
 * to the graph later. A case builds the outlines, appends temporary nodes where it needs them,
 * lets the sweep write edges into the graph, and compares the sorted target indices with lists
 * that follow from the geometry. Those lists rely on the outlines being added first, so that
 * corner indices stay fixed and temporary nodes come after them.
 */
#include "GraphFixture.h"

#include "pathplanner/PreProcessor.h"

#include <gtest/gtest.h>

using namespace graphfixture;

namespace
{
// Angles are fixed-point degrees with 4096 steps to a degree, so the tables below can use whole
// degrees.
constexpr int64 kDeg = 4096;

// Sorting makes the result independent of the order in which edges were added. Duplicates are
// kept, so a repeated edge still shows up.
std::vector<int32> Targets(const CVisibilityGraph& graph, int32 node)
{
    std::vector<int32> out;
    for (const CGraphEdge& e : graph[node].m_Edges)
        out.push_back(e.m_Target);
    std::sort(out.begin(), out.end());
    return out;
}

// Appending keeps earlier indices valid; after TwoSquares the first temporary node gets index 8.
int32 AddTemporary(CVisibilityGraph& graph, int32 x, int32 y)
{
    CGraphNode node;
    node.m_ptPos = Tile(x, y);
    node.m_Flags = NODE_TEMPORARY;
    graph.m_Nodes.push_back(node);
    return graph.GetNodeCount() - 1;
}

CVisibilityGraph TwoSquares()
{
    CVisibilityGraph graph;
    AddOutline(graph, Square(0, 0, 2), 0);  // 0 (0,0) 1 (0,2) 2 (2,2) 3 (2,0)
    AddOutline(graph, Square(4, 0, 2), 1);  // 4 (4,0) 5 (4,2) 6 (6,2) 7 (6,0)
    return graph;
}
} // namespace

TEST(SweepTest, CompareAnglesAndClipWindow)
{
    // The result is 1 if the second angle lies less than half a turn ahead, 0 if it lies behind,
    // and 2 if both are equal or opposite. From 170 to -170 is 20 degrees ahead across the wrap,
    // so 1; from 10 to 200 is 190 ahead, so 0.
    EXPECT_EQ(CPPSweep::CompareAngles(10 * kDeg, 10 * kDeg), 2);
    EXPECT_EQ(CPPSweep::CompareAngles(10 * kDeg, 100 * kDeg), 1);
    EXPECT_EQ(CPPSweep::CompareAngles(10 * kDeg, 190 * kDeg), 2);
    EXPECT_EQ(CPPSweep::CompareAngles(10 * kDeg, 200 * kDeg), 0);
    EXPECT_EQ(CPPSweep::CompareAngles(100 * kDeg, 10 * kDeg), 0);
    EXPECT_EQ(CPPSweep::CompareAngles(170 * kDeg, -170 * kDeg), 1);
    EXPECT_EQ(CPPSweep::CompareAngles(90 * kDeg, -90 * kDeg), 2);

    struct Case
    {
        int64 s, e, s2, e2;
        bool sc, ec;
    };
    // Only the part of the window between 180 (the same as -180) and 0 is kept, and a flag tells
    // which end moved. A window from 50 up through 180 to 10 becomes 180 to 0 with both flags set.
    const Case cases[] = {
        {10, 50, 50, 50, true, false},       // s < e, s > 0: empty
        {-10, 50, -10, 0, false, true},      // s < e, s <= 0, e > 0
        {-50, -10, -50, -10, false, false},  // s < e, both <= 0
        {30, 30, 30, 30, false, false},      // s = e
        {-10, -50, -10, -50, false, false},  // s > e, s <= 0
        {50, 10, 180, 0, true, true},        // s > e, both > 0
        {50, -10, 180, -10, true, false},    // s > e, s > 0, e <= 0
    };
    for (const Case& c : cases) {
        int64 s = c.s * kDeg, e = c.e * kDeg;
        bool sc = false, ec = false;
        CPPSweep::ClipWindow(s, e, sc, ec);
        EXPECT_EQ(s, c.s2 * kDeg) << c.s << " " << c.e;
        EXPECT_EQ(e, c.e2 * kDeg) << c.s << " " << c.e;
        EXPECT_EQ(sc, c.sc) << c.s << " " << c.e;
        EXPECT_EQ(ec, c.ec) << c.s << " " << c.e;
    }
}

TEST(SweepTest, FullTurnConnectSeesTheVisibleCornersOnly)
{
    CVisibilityGraph graph = TwoSquares();
    CPPOverWelzl pp;
    const int32 t = AddTemporary(graph, 3, -3);
    ASSERT_TRUE(pp.Connect(graph, t, -1, -1, -1));
    // Corners 1 and 6 are hidden by their own squares: the line from (3,-3) to (0,2) crosses y = 0
    // at x = 1.2, inside the first square. The line to corner 2 crosses at 2.4, in the gap.
    EXPECT_EQ(Targets(graph, t), (std::vector<int32> {0, 2, 3, 4, 5, 7}));
    for (const CGraphEdge& e : graph[t].m_Edges) {
        EXPECT_EQ(e.m_Flags, EDGE_CONNECTOR);
        EXPECT_EQ(graph[e.m_Target].m_Edges.back().m_Target, t);
    }
    // Connecting again adds nothing: never a second edge to the same corner.
    const size_t count = graph[t].m_Edges.size();
    ASSERT_TRUE(pp.Connect(graph, t, -1, -1, -1));
    EXPECT_EQ(graph[t].m_Edges.size(), count);
}

TEST(SweepTest, TemporaryNodesAreNoObstacles)
{
    CVisibilityGraph graph = TwoSquares();
    CPPOverWelzl pp;
    const int32 first = AddTemporary(graph, 3, -3);
    const int32 second = AddTemporary(graph, 3, -6);
    ASSERT_TRUE(pp.Connect(graph, second, -1, -1, -1));
    EXPECT_EQ(Targets(graph, second), (std::vector<int32> {0, 2, 3, 4, 5, 7}));
    EXPECT_TRUE(graph[first].m_Edges.empty());
}

TEST(SweepTest, FullTurnNeverConnectsACornerStraightAlongPlusX)
{
    CVisibilityGraph graph;
    AddOutline(graph, Square(4, -1, 2), 0);  // 0 (4,-1) 1 (4,1) 2 (6,1) 3 (6,-1)
    AddOutline(graph, {POINT {10, 0}, POINT {11, 1}, POINT {12, 0}, POINT {11, -1}}, 1);
    CPPOverWelzl pp;
    const int32 t = AddTemporary(graph, 0, 1);
    ASSERT_TRUE(pp.Connect(graph, t, -1, -1, -1));
    // Node 1 lies exactly in the +x direction (angle 180), outside the open window.
    const std::vector<int32> targets = Targets(graph, t);
    EXPECT_EQ(std::count(targets.begin(), targets.end(), 1), 0);
    EXPECT_EQ(std::count(targets.begin(), targets.end(), 0), 1);
}

TEST(SweepTest, ConnectOnAnOutlineSideSweepsTheOpenAngle)
{
    CVisibilityGraph graph = TwoSquares();
    AddOutline(graph, Square(0, 6, 2), 2);  // 8 (0,6) 9 (0,8) 10 (2,8) 11 (2,6)
    CPPOverWelzl pp;
    // On the top side of the first square, between 1 (0,2) and 2 (2,2).
    const int32 t = AddTemporary(graph, 1, 2);
    ASSERT_TRUE(pp.Connect(graph, t, 1, 2, -1));
    // Corners 9 and 10 are hidden behind the near side 8-11 of the upper square.
    EXPECT_EQ(Targets(graph, t), (std::vector<int32> {1, 2, 8, 11}));
    // With a = b the call adds nothing.
    const int32 u = AddTemporary(graph, 3, 2);
    ASSERT_TRUE(pp.Connect(graph, u, 2, 2, -1));
    EXPECT_TRUE(graph[u].m_Edges.empty());
    CVisibilityGraph empty;
    EXPECT_FALSE(pp.Connect(empty, 0, -1, -1, -1));
}

TEST(SweepTest, BuildStoresEachSightLineOnceAtEachEnd)
{
    CVisibilityGraph graph = TwoSquares();
    CPPSweep sweep;
    EXPECT_EQ(sweep.Build(graph, -1), 8);
    for (int32 a = 0; a < graph.GetNodeCount(); ++a) {
        std::vector<int32> targets = Targets(graph, a);
        EXPECT_EQ(std::adjacent_find(targets.begin(), targets.end()), targets.end()) << a;
        // Edges 0 and 1 of a corner are its outline sides, so sight lines start at index 2. Each
        // must join the two squares, whose corners are 0 to 3 and 4 to 7.
        for (size_t k = 2; k < graph[a].m_Edges.size(); ++k) {
            const int32 b = graph[a].m_Edges[k].m_Target;
            EXPECT_NE(a < 4, b < 4) << a << "-" << b;
            EXPECT_TRUE(graph.HasEdgeTo(b, a));
        }
    }
    // The gap's four corner pairs are all found.
    EXPECT_TRUE(graph.HasEdgeTo(2, 5));
    EXPECT_TRUE(graph.HasEdgeTo(3, 4));
    EXPECT_TRUE(graph.HasEdgeTo(2, 4));
    EXPECT_TRUE(graph.HasEdgeTo(3, 5));
    CVisibilityGraph empty;
    EXPECT_EQ(sweep.Build(empty, -1), 0);
}
