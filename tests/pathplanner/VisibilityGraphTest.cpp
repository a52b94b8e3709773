/*
 * Checks the visibility graph's edge weighting, its segment and ray tests, pruning and edge
 * storage, as well as the point, bounds and circle queries of a single outline. The graph cases
 * add square outlines first, which gives each corner a fixed index and its two outline edges, and
 * then add sight lines behind those. Positions and costs are fixed-point numbers, so expected
 * values are exact except where a radius or a converted cost allows a small tolerance.
 */
#include "GraphFixture.h"

#include <gtest/gtest.h>

using namespace graphfixture;

TEST(VisibilityGraphTest, WeightEdgeCostForEachFlagCase)
{
    CVisibilityGraph graph;
    AddOutline(graph, Square(0, 0, 2), 0);
    AddOutline(graph, Square(10, 0, 2), 1, NODE_SECONDARY);
    const int32 primary = 0, secondary = 4, secondary2 = 5;
    struct Case
    {
        const char* what;
        int32 source, target;
        uint8 flags;
        int64 cost, expected;
    };
    // Costs carry 12 fraction bits: 40960 is 10.0 and 204800 is 50.0. Only restricted edges are
    // changed. Between a primary and a secondary node the factor rises with the length from 1.5
    // (6144) to 2 (8192), so halfway it is 7168, and 33.4 becomes about 58.45.
    const Case cases[] = {
        {"unrestricted never changes", primary, secondary, 0, 40960, 40960},
        {"unrestricted connector unchanged", primary, secondary, EDGE_CONNECTOR, 16384, 16384},
        {"restricted connector x 1.5", secondary, secondary2, EDGE_RESTRICTED | EDGE_CONNECTOR, 16384, 24576},
        {"both primary unchanged", primary, 1, EDGE_RESTRICTED, 40960, 40960},
        {"both secondary x 2", secondary, secondary2, EDGE_RESTRICTED, 40960, 81920},
        {"mixed short x 1.5", primary, secondary, EDGE_RESTRICTED, 40960, 61440},
        {"mixed long x 2", primary, secondary, EDGE_RESTRICTED, 204800, 409600},
        // 33.4 (136806): t = 2048, factor 7168 (1.75).
        {"mixed middle x 1.75", secondary, primary, EDGE_RESTRICTED, 136806, (136806 * 7168) >> 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGraphEdge edge {c.cost, static_cast<int16>(c.target), c.flags};
        // The source is passed separately because an edge stores only its target, and the cost is
        // changed in place.
        graph.WeightEdgeCost(c.source, edge);
        EXPECT_EQ(edge.m_Cost, c.expected);
    }
    CGraphEdge middle {136806, 0, EDGE_RESTRICTED};
    graph.WeightEdgeCost(secondary, middle);
    EXPECT_NEAR(static_cast<double>(middle.m_Cost) / 4096.0, 58.45, 0.02);
}

TEST(VisibilityGraphTest, ContainsPointOnASquare)
{
    COutlinePolygon square;
    square.m_Points = {Tile(0, 0), Tile(10, 0), Tile(10, 10), Tile(0, 10)};
    // Inside gives 1 and outside 0, while a point exactly on a side gives back the third argument,
    // here 7. One unit beyond the side already counts as outside.
    EXPECT_EQ(square.ContainsPoint(5 * kTile, 5 * kTile, 7), 1);
    EXPECT_EQ(square.ContainsPoint(15 * kTile, 5 * kTile, 7), 0);
    EXPECT_EQ(square.ContainsPoint(5 * kTile, 0, 7), 7);
    EXPECT_EQ(square.ContainsPoint(10 * kTile, 3 * kTile, 7), 7);
    EXPECT_EQ(square.ContainsPoint(5 * kTile, -1, 7), 0);
    // The other winding and a diagonal side.
    COutlinePolygon triangle;
    triangle.m_Points = {Tile(0, 0), Tile(0, 10), Tile(10, 0)};
    EXPECT_EQ(triangle.ContainsPoint(2 * kTile, 2 * kTile, 7), 1);
    EXPECT_EQ(triangle.ContainsPoint(6 * kTile, 6 * kTile, 7), 0);
    // The slanted side is the line x + y = 10, so (5,5) lies on it and (6,6) beyond it.
    EXPECT_EQ(triangle.ContainsPoint(5 * kTile, 5 * kTile, 7), 7);
    COutlinePolygon empty;
    EXPECT_EQ(empty.ContainsPoint(0, 0, 7), 0);
}

TEST(VisibilityGraphTest, BoundsAndBoundingCircle)
{
    COutlinePolygon p;
    p.m_Points = {POINT {0, 0}, POINT {4096, 0}, POINT {4096, 8192}};
    const RECT& r = p.GetBounds();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // The right and bottom bounds are exclusive, one more than the largest coordinate.
    EXPECT_EQ(r.right, 4097);
    EXPECT_EQ(r.bottom, 8193);
    int64 radius = 0;
    CFixedVector2 centre;
    p.GetBoundingCircle(radius, centre);
    // The circle is centred on the bounding box, and its radius is half the diagonal: the root of
    // 2048² + 4096² is about 4580.
    EXPECT_EQ(centre.m_x, 2048);
    EXPECT_EQ(centre.m_z, 4096);
    EXPECT_NEAR(static_cast<double>(radius), 4580.0, 64.0);
}

TEST(VisibilityGraphTest, NodeSegmentTestsIgnoreOutlineNeighboursWithFlagBit0)
{
    CVisibilityGraph graph;
    AddOutline(graph, Square(0, 0, 4), 0);      // 0..3
    AddOutline(graph, {POINT {-2, 2}, POINT {2, 6}, POINT {-2, 6}}, 1);  // 4..6
    // Node 4 -> 5 crosses the square's side 0 -> 1 (x = 0).
    EXPECT_TRUE(graph.NodeSegmentsIntersect(4, 5, 0, 1, 0, nullptr, nullptr));
    POINT at {0, 0};
    int64 dist = 0;
    // The line from (-2,2) to (2,6) meets x = 0 at y = 4, which is corner 1 itself, so touching
    // the end of a side counts as a hit.
    EXPECT_TRUE(graph.NodeSegmentsIntersect(4, 5, 0, 1, 0, &at, &dist));
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, 4 * kTile);
    EXPECT_GT(dist, 0);
    // With bit 0: a side ending at an outline neighbour of a is ignored.
    EXPECT_FALSE(graph.NodeSegmentsIntersect(0, 2, 1, 3, 1, nullptr, nullptr));
    EXPECT_TRUE(graph.NodeSegmentsIntersect(0, 2, 1, 3, 0, nullptr, nullptr));
    // An index beyond the last node gives false.
    EXPECT_FALSE(graph.NodeSegmentsIntersect(0, 99, 1, 3, 0, nullptr, nullptr));
    EXPECT_TRUE(graph.SegmentHitsOutlineEdges(4, 5, 0, nullptr, nullptr));
    EXPECT_FALSE(graph.RayHitsNodeSegment(Tile(10, 10), Tile(1, 1), 0, 1, nullptr, nullptr));
    EXPECT_TRUE(graph.RayHitsNodeSegment(Tile(-1, 1), Tile(3, 0), 0, 1, nullptr, nullptr));
    EXPECT_TRUE(graph.SegmentHitsOutlineSides(Tile(-1, 1), Tile(2, 1), 0, -1, -1, -1, nullptr, nullptr));
    // The only side crossed is 0-1. Naming corner 1 excludes the sides that end there, so no hit
    // remains.
    EXPECT_FALSE(graph.SegmentHitsOutlineSides(Tile(-1, 1), Tile(2, 1), 0, 1, -1, -1, nullptr, nullptr));
}

TEST(VisibilityGraphTest, PruneEdgesLeavesOutlineEdgesAlone)
{
    CVisibilityGraph graph;
    AddOutline(graph, Square(0, 0, 2), 0);  // 0..3
    AddOutline(graph, Square(6, 0, 2), 1);  // 4..7
    // A restricted sight line, a tangent one and one that is not tangent at node 2.
    graph.AddEdgePair(3, CGraphEdge {4096, 4, EDGE_RESTRICTED});
    graph.AddEdgePair(2, CGraphEdge {4096, 5, 0});  // (2,2) -> (6,2): along the top, tangent
    graph.AddEdgePair(0, CGraphEdge {4096, 6, 0});  // (0,0) -> (8,2): passes beside the corner
    std::vector<std::vector<CGraphEdge>> outline;
    // Copies the first two edges of each node, because PruneEdges changes the lists in place. The
    // comparison below also requires them to keep their positions.
    for (const CGraphNode& node : graph.m_Nodes)
        outline.push_back({node.m_Edges[0], node.m_Edges[1]});
    const int32 count = graph.PruneEdges();
    for (int32 i = 0; i < graph.GetNodeCount(); ++i) {
        EXPECT_EQ(graph[i].m_Edges[0], outline[i][0]) << i;
        EXPECT_EQ(graph[i].m_Edges[1], outline[i][1]) << i;
    }
    EXPECT_FALSE(graph.HasEdgeTo(3, 4));
    EXPECT_FALSE(graph.HasEdgeTo(4, 3));
    EXPECT_GE(count, 1);
    // Two outline edges and the tangent sight line to node 5 remain.
    EXPECT_EQ(graph[2].m_Edges.size(), 3u);
}

TEST(VisibilityGraphTest, AddEdgePairStoresBothEndsAndMemoryIsCounted)
{
    CVisibilityGraph graph;
    EXPECT_EQ(graph.GetMemoryUsage(), 12);
    AddOutline(graph, Square(0, 0, 2), 0);
    graph.AddEdgePair(0, CGraphEdge {100, 2, 0});
    ASSERT_EQ(graph[0].m_Edges.size(), 3u);
    ASSERT_EQ(graph[2].m_Edges.size(), 3u);
    EXPECT_EQ(graph[0].m_Edges[2], (CGraphEdge {100, 2, 0}));
    // The mirrored edge keeps the cost and flags and points back to the source.
    EXPECT_EQ(graph[2].m_Edges[2], (CGraphEdge {100, 0, 0}));
    EXPECT_GT(graph.GetMemoryUsage(), 12 + 24 * 4);
}
