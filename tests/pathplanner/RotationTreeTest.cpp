/*
 * Builds visibility graphs from small hand-placed outlines with CPPOverWelzl and compares the
 * resulting edges with exact lists. Fixture helpers add the outlines and read the sight lines back
 * as index pairs, so the expected lists depend on the order in which corners were added. The node
 * filter passed to Build decides which corners take part. Further tests cover graphs with nothing
 * to connect, independence from std::rand, and the slope and order functions of CRotationNode.
 */
#include "GraphFixture.h"

#include "pathplanner/PreProcessor.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace graphfixture;
using Pairs = std::vector<std::pair<int32, int32>>;

namespace
{
// Every sight line at a has its mirror at b with the same cost and flags.
void ExpectStoredAtBothEnds(const CVisibilityGraph& graph)
{
    // Sight lines are read from edge index 2 on; the two edges before that are passed over.
    // Requiring exactly one mirror catches a missing return edge as well as one stored twice.
    for (int32 a = 0; a < graph.GetNodeCount(); ++a) {
        for (size_t k = 2; k < graph[a].m_Edges.size(); ++k) {
            const CGraphEdge& e = graph[a].m_Edges[k];
            int32 mirrors = 0;
            for (size_t j = 2; j < graph[e.m_Target].m_Edges.size(); ++j) {
                const CGraphEdge& back = graph[e.m_Target].m_Edges[j];
                if (back.m_Target == a && back.m_Cost == e.m_Cost && back.m_Flags == e.m_Flags)
                    ++mirrors;
            }
            EXPECT_EQ(mirrors, 1) << a << " -> " << e.m_Target;
        }
    }
}

// Nodes are numbered in insertion order, so swapping the two calls would renumber the corners in
// the expected pairs.
CVisibilityGraph TwoSquares()
{
    CVisibilityGraph graph;
    AddOutline(graph, Square(0, 0, 2), 0);  // 0 (0,0) 1 (0,2) 2 (2,2) 3 (2,0)
    AddOutline(graph, Square(4, 0, 2), 1);  // 4 (4,0) 5 (4,2) 6 (6,2) 7 (6,0)
    return graph;
}

CVisibilityGraph ThreeObstacles()
{
    CVisibilityGraph graph;
    AddOutline(graph, Square(0, 0, 2), 0);                                    // 0..3
    AddOutline(graph, Square(4, 4, 2), 1);                                    // 4..7
    AddOutline(graph, {POINT {8, 0}, POINT {9, 2}, POINT {10, 0}}, 2);        // 8..10
    return graph;
}
} // namespace

TEST(RotationTreeTest, ExactEdgeListOfTwoSquares)
{
    CVisibilityGraph graph = TwoSquares();
    CPPOverWelzl pp;
    EXPECT_EQ(pp.Build(graph, -1), 8);
    // In the order the sweep emits them, each stored at both ends. From 1 the
    // corners 5 and 6 lie in one direction: only the nearer (5) gets an edge.
    EXPECT_EQ(SightLines(graph), (Pairs {{1, 5}, {2, 5}, {2, 4}, {3, 5}, {3, 4}, {4, 3}, {4, 2}, {5, 3}, {5, 2}, {5, 1}}));
    ExpectStoredAtBothEnds(graph);
    // Corner 1 at (0,2) and corner 5 at (4,2) are 4 tiles apart, and this unrestricted line costs
    // just its length.
    EXPECT_EQ(graph[1].m_Edges[2].m_Cost, 4 * kTile);
    EXPECT_EQ(graph[1].m_Edges[2].m_Flags, 0);
}

TEST(RotationTreeTest, ExactEdgeListOfThreeObstacles)
{
    CVisibilityGraph graph = ThreeObstacles();
    CPPOverWelzl pp;
    pp.Build(graph, -1);
    EXPECT_EQ(Undirected(graph), (Pairs {{1, 4}, {1, 5}, {1, 7}, {1, 9}, {2, 4}, {2, 5}, {2, 7}, {2, 8}, {2, 9}, {3, 4},
                                        {3, 5}, {3, 7}, {3, 8}, {3, 9}, {4, 8}, {4, 9}, {6, 8}, {6, 9}, {7, 8}, {7, 9}}));
    ExpectStoredAtBothEnds(graph);
    // No sight line runs through an obstacle's inside.
    std::vector<COutlinePolygon> obstacles(3);
    // Nodes of a group follow each other in outline order, so appending by m_Group rebuilds the
    // three polygons.
    for (int32 i = 0; i < graph.GetNodeCount(); ++i)
        obstacles[graph[i].m_Group].m_Points.push_back(graph[i].m_ptPos);
    for (const auto& [a, b] : Undirected(graph)) {
        // Eighths 1 to 7 leave out the two ends, which are outline corners themselves.
        for (int32 q = 1; q < 8; ++q) {
            const POINT& pa = graph[a].m_ptPos;
            const POINT& pb = graph[b].m_ptPos;
            const int32 x = pa.x + (pb.x - pa.x) * q / 8;
            const int32 y = pa.y + (pb.y - pa.y) * q / 8;
            for (const COutlinePolygon& o : obstacles)
                EXPECT_EQ(o.ContainsPoint(x, y, 0), 0) << a << "-" << b;
        }
    }
}

TEST(RotationTreeTest, SecondaryNodeFilters)
{
    CVisibilityGraph graph;
    AddOutline(graph, Square(0, 0, 2), 0);
    AddOutline(graph, Square(4, 0, 2), 1, NODE_SECONDARY);
    {
        SCOPED_TRACE("filter -1 leaves secondary corners out");
        // Each filter works on its own copy, because Build adds its edges to the graph it is
        // given.
        CVisibilityGraph g = graph;
        CPPOverWelzl pp;
        pp.Build(g, -1);
        EXPECT_TRUE(SightLines(g).empty());
    }
    {
        SCOPED_TRACE("filter -2 takes every node");
        CVisibilityGraph g = graph;
        CPPOverWelzl pp;
        pp.Build(g, -2);
        EXPECT_FALSE(SightLines(g).empty());
        // Restricted between a primary and a secondary corner: weighted by 1.5.
        for (const auto& [a, b] : SightLines(g))
            EXPECT_NE(a < 4, b < 4);
        for (int32 a = 0; a < 4; ++a) {
            for (size_t k = 2; k < g[a].m_Edges.size(); ++k) {
                EXPECT_EQ(g[a].m_Edges[k].m_Flags, EDGE_RESTRICTED);
                // A weight of 3/2 turns an even length L into 3 * (L / 2), so a remainder of 0
                // shows the weighting without computing the distance again.
                EXPECT_EQ(g[a].m_Edges[k].m_Cost % 3, 0);
            }
        }
        ExpectStoredAtBothEnds(g);
    }
    {
        SCOPED_TRACE("filter 0 takes one group, restricted");
        CVisibilityGraph g = graph;
        CPPOverWelzl pp;
        pp.Build(g, 0);
        // A group build takes the outline's other side: its corners see across it.
        EXPECT_EQ(Undirected(g), (Pairs {{0, 2}, {1, 3}}));
        // Each corner of the selected square has a single diagonal, so its last edge is that sight
        // line.
        for (const auto& [a, b] : SightLines(g))
            EXPECT_EQ(g[a].m_Edges.back().m_Flags, EDGE_RESTRICTED) << a << "-" << b;
        ExpectStoredAtBothEnds(g);
    }
}

TEST(RotationTreeTest, EmptyAndUnselectedGraphs)
{
    CVisibilityGraph empty;
    CPPOverWelzl pp;
    EXPECT_EQ(pp.Build(empty, -1), 0);
    EXPECT_TRUE(empty.IsEmpty());
    CVisibilityGraph graph;
    AddOutline(graph, Square(0, 0, 2), 0, NODE_SECONDARY);
    AddOutline(graph, Square(4, 0, 2), 1, NODE_SECONDARY);
    // With filter -1 and only secondary corners nothing is selected, and the graph must come out
    // equal to this copy.
    const CVisibilityGraph before = graph;
    pp.Build(graph, -1);
    EXPECT_EQ(graph, before);
    EXPECT_GT(pp.GetMemoryUsage(), 0);
}

TEST(RotationTreeTest, SharedRandomSequenceIsNeitherUsedNorNeeded)
{
    std::srand(1);
    CVisibilityGraph first = ThreeObstacles();
    {
        CPPOverWelzl pp;
        pp.Build(first, -1);
    }
    // This is the first value after srand(1) only if Build drew none; a single draw inside Build
    // would make it the second and fail the last check.
    const int afterFirst = std::rand();
    std::srand(987654);
    CVisibilityGraph second = ThreeObstacles();
    {
        CPPOverWelzl pp;
        pp.Build(second, -1);
    }
    EXPECT_EQ(first, second);
    // The sequence a caller seeded goes on undisturbed.
    std::srand(1);
    EXPECT_EQ(std::rand(), afterFirst);
}

TEST(RotationTreeTest, SlopeOfAVerticalDirectionIsTheLargestValue)
{
    CRotationNode p, q;
    p.m_X = 4096;
    p.m_Y = 0;
    q.m_X = 4096;
    q.m_Y = 8192;
    EXPECT_EQ(CRotationNode::SlopeTo(p, q), INT64_MAX);
    q.m_X = 8192;
    // Slopes are scaled by 4096: a rise of 8192 over a run of 4096 is 2.0, stored as 8192.
    EXPECT_EQ(CRotationNode::SlopeTo(p, q), 8192);
    EXPECT_TRUE(CRotationNode::OrderBefore(p, q));
    q.m_X = 4096;
    // At equal x the point with the larger y comes first; otherwise the smaller x decides, as in
    // the check before.
    EXPECT_TRUE(CRotationNode::OrderBefore(q, p));
}
