/*
 * Runs the graph search over small hand-built graphs and checks both the node index it answers and
 * the positions it appends. The diamond graph offers a cheap and a dear way to the same target, so
 * flagging an edge or node of the cheap way shows by the route taken whether the search honoured
 * the flag. Paths run from the node reached back to the start. Edge costs are given apart from
 * node positions, which lets a test set the estimate against the true cost.
 */
#include "GraphFixture.h"

#include "pathplanner/GraphPathfinder.h"

#include <gtest/gtest.h>

using namespace graphfixture;

namespace
{
int32 AddNode(CVisibilityGraph& graph, int32 x, int32 y, int16 group = -1, uint8 flags = 0)
{
    CGraphNode node;
    node.m_ptPos = Tile(x, y);
    node.m_Group = group;
    node.m_Flags = flags;
    graph.m_Nodes.push_back(node);
    return graph.GetNodeCount() - 1;
}

// Stores the link as two directed edges with the same cost and flags. The cost is not measured
// from the positions, and both indices must fit in an int16.
void Link(CVisibilityGraph& graph, int32 a, int32 b, int64 tiles, uint8 flags = 0)
{
    graph[a].m_Edges.push_back(CGraphEdge {tiles * kTile, static_cast<int16>(b), flags});
    graph[b].m_Edges.push_back(CGraphEdge {tiles * kTile, static_cast<int16>(a), flags});
}

bool Equal(const std::vector<POINT>& a, const std::vector<POINT>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    }
    return true;
}

// Start 0 (0,0), a cheap middle 1 (5,1), a dear middle 2 (5,-1), target 3 (10,0).
CVisibilityGraph Diamond(uint8 firstFlags = 0, uint8 nodeFlags = 0, uint8 secondFlags = 0)
{
    CVisibilityGraph g;
    AddNode(g, 0, 0);
    AddNode(g, 5, 1, 0, nodeFlags);
    AddNode(g, 5, -1, 1);
    AddNode(g, 10, 0);
    // By node 1 the way costs 5 + 5 = 10 tiles, by node 2 it costs 6 + 6 = 12. The dear way is
    // therefore taken only when something shuts the cheap one.
    Link(g, 0, 1, 5, firstFlags);
    Link(g, 1, 3, 5, secondFlags);
    Link(g, 0, 2, 6);
    Link(g, 2, 3, 6);
    return g;
}
} // namespace

TEST(GraphAStarTest, FindsTheCheapestRouteFromTargetBackToStart)
{
    CVisibilityGraph g = Diamond();
    CPFAStar finder;
    std::vector<POINT> path;
    EXPECT_EQ(finder.FindPath(g, path, Tile(10, 0), 0, 3, -1, -1, 0), 3);
    EXPECT_TRUE(Equal(path, {Tile(10, 0), Tile(5, 1), Tile(0, 0)}));
    EXPECT_EQ(finder.GetMemoryUsage(), 8);
}

TEST(GraphAStarTest, EdgeCases)
{
    // One finder serves all the cases, so nothing left from an earlier search, even a failed one,
    // may show in the next.
    CPFAStar finder;
    {
        SCOPED_TRACE("start = target");
        CVisibilityGraph g = Diamond();
        std::vector<POINT> path;
        EXPECT_EQ(finder.FindPath(g, path, Tile(10, 0), 2, 2, -1, -1, 0), 2);
        EXPECT_TRUE(Equal(path, {Tile(5, -1)}));
    }
    {
        SCOPED_TRACE("start already within reach");
        CVisibilityGraph g = Diamond();
        std::vector<POINT> path;
        EXPECT_EQ(finder.FindPath(g, path, Tile(10, 0), 0, 3, -1, -1, 10 * kTile), 0);
        EXPECT_TRUE(Equal(path, {Tile(0, 0)}));
    }
    {
        SCOPED_TRACE("reach stops at the first node near enough");
        CVisibilityGraph g = Diamond();
        std::vector<POINT> path;
        // Node 1 lies 5 tiles across and 1 up from the target, within the reach of 6, while the
        // start is 10 away. The answer is the node where the search stopped, not the target asked
        // for.
        EXPECT_EQ(finder.FindPath(g, path, Tile(10, 0), 0, 3, -1, -1, 6 * kTile), 1);
        EXPECT_TRUE(Equal(path, {Tile(5, 1), Tile(0, 0)}));
    }
    {
        SCOPED_TRACE("a blocked node is never entered");
        CVisibilityGraph g = Diamond(0, NODE_BLOCKED);
        std::vector<POINT> path;
        EXPECT_EQ(finder.FindPath(g, path, Tile(10, 0), 0, 3, -1, -1, 0), 3);
        EXPECT_TRUE(Equal(path, {Tile(10, 0), Tile(5, -1), Tile(0, 0)}));
        std::vector<POINT> none {Tile(7, 7)};
        // Being the target does not open a blocked node, and the failed search leaves the earlier
        // content of the vector alone.
        EXPECT_EQ(finder.FindPath(g, none, Tile(5, 1), 0, 1, -1, -1, 0), -1);
        EXPECT_TRUE(Equal(none, {Tile(7, 7)}));
    }
    for (const uint8 flags : {uint8(1), uint8(EDGE_RESTRICTED)}) {
        SCOPED_TRACE("restricted edges only from the named groups");
        const std::vector<POINT> cheap {Tile(10, 0), Tile(5, 1), Tile(0, 0)};
        const std::vector<POINT> dear {Tile(10, 0), Tile(5, -1), Tile(0, 0)};
        CVisibilityGraph g = Diamond(flags);
        std::vector<POINT> path;
        // Node 0's group is -1: with groups -1 it may use its restricted edge.
        EXPECT_EQ(finder.FindPath(g, path, Tile(10, 0), 0, 3, -1, -1, 0), 3);
        EXPECT_TRUE(Equal(path, cheap));
        path.clear();
        EXPECT_EQ(finder.FindPath(g, path, Tile(10, 0), 0, 3, 5, 6, 0), 3);
        EXPECT_TRUE(Equal(path, dear));
        // The group compared is the expanded node's, not the edge's target.
        CVisibilityGraph h = Diamond(0, 0, flags);
        path.clear();
        EXPECT_EQ(finder.FindPath(h, path, Tile(10, 0), 0, 3, 5, 0, 0), 3);
        EXPECT_TRUE(Equal(path, cheap));
        path.clear();
        // Node 1 has group 0 and node 3 has group -1. Naming -1 and 5 matches only the far end of
        // the restricted edge, so the cheap way stays shut.
        EXPECT_EQ(finder.FindPath(h, path, Tile(10, 0), 0, 3, -1, 5, 0), 3);
        EXPECT_TRUE(Equal(path, dear));
    }
    {
        SCOPED_TRACE("connectors are usable from every node");
        CVisibilityGraph g = Diamond(EDGE_RESTRICTED | EDGE_CONNECTOR, 0, EDGE_RESTRICTED | EDGE_CONNECTOR);
        std::vector<POINT> path;
        EXPECT_EQ(finder.FindPath(g, path, Tile(10, 0), 0, 3, 5, 6, 0), 3);
        EXPECT_TRUE(Equal(path, {Tile(10, 0), Tile(5, 1), Tile(0, 0)}));
    }
    {
        SCOPED_TRACE("unreachable: -1 and the output unchanged; a found route is appended");
        CVisibilityGraph g = Diamond();
        AddNode(g, 50, 50);
        std::vector<POINT> path {Tile(1, 1)};
        EXPECT_EQ(finder.FindPath(g, path, Tile(50, 50), 0, 4, -1, -1, 0), -1);
        EXPECT_TRUE(Equal(path, {Tile(1, 1)}));
        EXPECT_EQ(finder.FindPath(g, path, Tile(10, 0), 0, 3, -1, -1, 0), 3);
        EXPECT_TRUE(Equal(path, {Tile(1, 1), Tile(10, 0), Tile(5, 1), Tile(0, 0)}));
    }
}

TEST(GraphAStarTest, AClosedNodeFoundCheaperLaterIsQueuedAgain)
{
    // The estimate is not consistent with these costs: A is closed via the
    // dear edge before B's cheap way to it is seen.
    CVisibilityGraph g;
    const int32 s = AddNode(g, 0, 0);
    const int32 a = AddNode(g, 10, 0);
    const int32 b = AddNode(g, 10, 30);
    const int32 t = AddNode(g, 20, 0);
    // With a straight-line estimate A is expanded first at 12 + 10 = 22, then B at 1 + 31.6 =
    // 32.6, ahead of the target at 12 + 30 = 42. B lowers A's cost to 2, and only by expanding A
    // again does the target drop to 32.
    Link(g, s, a, 12);
    Link(g, s, b, 1);
    Link(g, b, a, 1);
    Link(g, a, t, 30);
    CPFAStar finder;
    std::vector<POINT> path;
    EXPECT_EQ(finder.FindPath(g, path, Tile(20, 0), s, t, -1, -1, 0), t);
    EXPECT_TRUE(Equal(path, {Tile(20, 0), Tile(10, 0), Tile(10, 30), Tile(0, 0)}));
}
