/*
 * Exercises the street graph, in which nodes are added and removed by key but linked and searched
 * by index. Component numbers tell whether two nodes are joined; changes to the graph leave them
 * open until UpdateComponents runs, so the tests call it before relying on connectivity.
 * CStreetRouteSearch works on a graph set beforehand and advances in steps limited by a budget.
 * The last test goes through the engine, which holds one graph per island.
 */
#include "pathplanner/PathplannerEngine.h"
#include "pathplanner/StreetGraph.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One unit in raw fixed-point form; positions and edge costs share this scale.
constexpr int64 kOne = 4096;

CFixedVector2 At(int64 x, int64 y)
{
    return CFixedVector2(x * kOne, y * kOne);
}

// Adds a node linked to the given keys.
void Add(CStreetGraph& graph, int32 key, const CFixedVector2& position, std::vector<int32> neighbours = {})
{
    // AddNode rewrites the list it receives, so this helper takes its neighbours by value and
    // callers can pass braced lists.
    graph.AddNode(key, position, neighbours);
}

// A chain of keys 1..count along the x axis, each linked to the one before.
void Chain(CStreetGraph& graph, int32 count)
{
    // Ascending order matters, because a link to a key not yet in the graph is dropped. In an
    // empty graph key k gets index k - 1.
    for (int32 key = 1; key <= count; ++key)
        Add(graph, key, At(key, 0), key > 1 ? std::vector<int32> {key - 1} : std::vector<int32> {});
}

} // namespace

TEST(StreetGraph, AddNodeRewritesTheNeighbourList)
{
    CStreetGraph graph;
    Add(graph, 1, At(0, 0));
    std::vector<int32> neighbours {1, 9};
    graph.AddNode(2, At(3, 4), neighbours);
    // Key 1 becomes index 0 and the unknown key 9 disappears, in the caller's own vector.
    EXPECT_EQ(neighbours, (std::vector<int32> {0})) << "keys become indices, unknown keys drop out";
    ASSERT_EQ(graph.GetNode(0).m_Edges.size(), 1u);
    EXPECT_EQ(graph.GetNode(0).m_Edges[0].m_Node, 1);
    // The nodes are 3 and 4 units apart along the axes, which gives a length of 5, and both ends
    // store the edge with that cost.
    EXPECT_EQ(graph.GetNode(0).m_Edges[0].m_Cost, 5 * kOne);
    EXPECT_EQ(graph.GetNode(1).m_Edges[0].m_Node, 0);
    EXPECT_EQ(graph.GetNode(1).m_Edges[0].m_Cost, 5 * kOne);
    // Two nodes at one position: cost 1, not 0.
    Add(graph, 3, At(3, 4), {2});
    EXPECT_EQ(graph.GetNode(2).m_Edges[0].m_Cost, 1);
    // The distance function itself does return 0; the minimum of 1 applies to the edge.
    EXPECT_EQ(CStreetGraph::Distance(At(0, 0), At(0, 0)), 0);
}

TEST(StreetGraph, ComponentsAfterAdditionsAndRemovals)
{
    CStreetGraph graph;
    // A1-A2-B-C1-C2 as keys 1..5; B's first edge leads to A2.
    Chain(graph, 5);
    // The number 0 stands for a component not yet determined, so a real one differs from it.
    EXPECT_EQ(graph.GetComponentByKey(1), 0u) << "not known before the update";
    graph.UpdateComponents();
    const uint32 first = graph.GetComponentByKey(1);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(graph.GetComponentByKey(5), first);
    EXPECT_TRUE(graph.AreConnected(1, 5));
    graph.RemoveNode(3);
    // Before the update the neighbours read 0 and compare equal.
    EXPECT_EQ(graph.GetComponentByKey(2), 0u);
    EXPECT_EQ(graph.GetComponentByKey(4), 0u);
    // This true only means that both numbers are 0. A caller must update the components before
    // trusting the answer after a removal.
    EXPECT_TRUE(graph.AreConnected(2, 4));
    graph.UpdateComponents();
    // Keys 1 and 2 keep the old number, while the part behind the removed node, keys 4 and 5,
    // takes a new one.
    EXPECT_EQ(graph.GetComponentByKey(1), first);
    EXPECT_EQ(graph.GetComponentByKey(2), first);
    EXPECT_NE(graph.GetComponentByKey(4), first);
    EXPECT_EQ(graph.GetComponentByKey(5), graph.GetComponentByKey(4));
    EXPECT_FALSE(graph.AreConnected(1, 5));
    // A key without a node is connected to nothing; its position reads as the zero vector and its
    // component as 0.
    EXPECT_FALSE(graph.AreConnected(1, 3)) << "a removed key";
    EXPECT_EQ(graph.GetPositionByKey(3), CFixedVector2());
    EXPECT_EQ(graph.GetComponentByKey(3), 0u);
}

TEST(StreetGraph, RemovingTheMiddleOfThreeGivesTwoNewNumbers)
{
    CStreetGraph graph;
    Chain(graph, 3);
    graph.UpdateComponents();
    const uint32 old = graph.GetComponentByKey(2);
    graph.RemoveNode(2);
    graph.UpdateComponents();
    const uint32 left = graph.GetComponentByKey(1);
    const uint32 right = graph.GetComponentByKey(3);
    // Keys 1 and 3 were both neighbours of the removed node and lost their numbers, and no other
    // node is left to carry the old one on.
    EXPECT_NE(left, old);
    EXPECT_NE(right, old);
    EXPECT_NE(left, right);
}

TEST(StreetGraph, FreedSlotsAreReusedLastFreedFirst)
{
    CStreetGraph graph;
    Chain(graph, 4);
    // Keys 2 and 3 sit at indices 1 and 2. Index 2 is freed last and therefore handed out first.
    graph.RemoveNode(2);
    graph.RemoveNode(3);
    Add(graph, 7, At(9, 9));
    EXPECT_EQ(graph.FindNode(7), 2) << "the slot of key 3";
    Add(graph, 8, At(9, 9));
    EXPECT_EQ(graph.FindNode(8), 1);
    Add(graph, 9, At(9, 9));
    // Both freed slots are taken again, so the next node is appended after indices 0 to 3.
    EXPECT_EQ(graph.FindNode(9), 4);
    EXPECT_EQ(graph.GetNodePosition(4), At(9, 9));
    EXPECT_EQ(graph.GetNodePosition(5), CFixedVector2()) << "an index outside the graph";
    EXPECT_EQ(graph.GetNodePosition(-1), CFixedVector2());
}

TEST(StreetGraph, AddingAKeyAgainReplacesItsNode)
{
    CStreetGraph graph;
    Chain(graph, 3);
    graph.UpdateComponents();
    // Key 2 comes back elsewhere, linked to key 1 only: the old node must not
    // keep joining 1 and 3.
    Add(graph, 2, At(0, 5), {1});
    graph.UpdateComponents();
    EXPECT_EQ(graph.GetPositionByKey(2), At(0, 5));
    EXPECT_TRUE(graph.AreConnected(1, 2));
    // Key 3 was joined to key 1 only through the old node 2, so it is cut off now.
    EXPECT_FALSE(graph.AreConnected(1, 3));
    // A free slot is marked by the key -1; an edge still pointing to one would lead a search into
    // a node that is gone.
    for (int32 i = 0; i < graph.GetNodeCount(); ++i)
        for (const SStreetEdge& edge : graph.GetNode(i).m_Edges)
            EXPECT_NE(graph.GetNode(edge.m_Node).m_Key, -1) << "no edge to a free slot";
    CStreetRouteSearch search;
    search.SetGraph(&graph);
    search.Start({graph.FindNode(1)}, {graph.FindNode(3)}, At(3, 0));
    // With no budget no node may be expanded, so the missing route is reported without any search
    // work.
    int32 budget = 0;
    EXPECT_EQ(search.Step(budget), CStreetRouteSearch::kNoRoute);
}

TEST(StreetGraph, ComponentNumbersRunningOutRecount)
{
    CStreetGraph graph;
    Add(graph, 10, At(0, 0));
    Add(graph, 11, At(5, 0));
    graph.UpdateComponents();
    // Only one number is left before the limit, and the node added next needs a component of its
    // own.
    graph.SetNextComponent(CStreetGraph::kLastComponent);
    Add(graph, 12, At(9, 0));
    graph.UpdateComponents();
    // Recounted from 1 in index order.
    EXPECT_EQ(graph.GetComponentByKey(10), 1u);
    EXPECT_EQ(graph.GetComponentByKey(11), 2u);
    EXPECT_EQ(graph.GetComponentByKey(12), 3u);
    // Three unlinked nodes use up 1 to 3; 0 is not given out, as it means not known.
    EXPECT_EQ(graph.GetNextComponent(), 4u);
}

TEST(StreetGraph, FilterKeepsSharedComponents)
{
    CStreetGraph graph;
    Add(graph, 1, At(0, 0));        // a1: alone
    Add(graph, 2, At(5, 0));        // a2
    Add(graph, 3, At(6, 0), {2});   // b1: with a2
    graph.UpdateComponents();
    std::vector<int32> a {1, 2};
    std::vector<int32> b {3};
    // The lists go in as keys and come back as node indices. Key 1 shares no component with list b
    // and drops out.
    graph.FilterToCommonComponents(a, b);
    EXPECT_EQ(a, (std::vector<int32> {graph.FindNode(2)}));
    EXPECT_EQ(b, (std::vector<int32> {graph.FindNode(3)}));
    std::vector<int32> none {1};
    std::vector<int32> other {3};
    // With no component in common both lists end up empty, not just the first.
    graph.FilterToCommonComponents(none, other);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(other.empty());
}

TEST(StreetGraphRouteSearch, FindsTheShorterWayAndStepsWithBudgetOne)
{
    // 1 - 2 - 3 along the bottom, 1 - 4 - 3 over a high detour.
    CStreetGraph graph;
    Add(graph, 1, At(0, 0));
    Add(graph, 2, At(5, 0), {1});
    Add(graph, 3, At(10, 0), {2});
    Add(graph, 4, At(5, 20), {1, 3});
    graph.UpdateComponents();
    CStreetRouteSearch search;
    search.SetGraph(&graph);
    // Starts and goals are indices, so key 1 is 0 and key 3 is 2. The last argument is the goal's
    // position.
    search.Start({0}, {2}, At(10, 0));
    int32 budget = 200;
    ASSERT_EQ(search.Step(budget), CStreetRouteSearch::kFound);
    const std::vector<int32> route = search.GetRoute();
    // The bottom way costs 5 + 5 = 10 units, the detour about 20.6 + 20.6 = 41.2.
    EXPECT_EQ(route, (std::vector<int32> {0, 1, 2}));
    search.Start({0}, {2}, At(10, 0));
    int32 result = CStreetRouteSearch::kSearching;
    int32 calls = 0;
    // The cap of 100 calls ends the test if the search never finishes.
    while (result == CStreetRouteSearch::kSearching && calls < 100) {
        // Step takes the budget by reference, so it is set anew before each call.
        budget = 1;
        result = search.Step(budget);
        ++calls;
    }
    EXPECT_EQ(result, CStreetRouteSearch::kFound);
    EXPECT_EQ(search.GetRoute(), route);
    // Nodes 0 and 1 are expanded in the first two calls, and the third reaches the goal, node 2.
    EXPECT_EQ(calls, 3) << "one call per expanded node, then the goal";
    // A start that is also a goal.
    search.Start({3}, {3}, At(5, 20));
    budget = 1;
    EXPECT_EQ(search.Step(budget), CStreetRouteSearch::kFound);
    EXPECT_EQ(search.GetRoute(), (std::vector<int32> {3}));
    // Indices outside the graph are skipped: no start, no route.
    search.Start({9, -1}, {2}, At(10, 0));
    EXPECT_EQ(search.Step(budget), CStreetRouteSearch::kNoRoute);
    EXPECT_TRUE(search.GetRoute().empty());
}

TEST(StreetGraphRouteSearch, TheEngineForwardsToTheIslandsGraph)
{
    CPathplannerEngine engine;
    ASSERT_TRUE(engine.ResizeStreetGraphs(2));
    ASSERT_TRUE(engine.ResizeStreetGraphs(1));
    EXPECT_EQ(engine.GetStreetGraphCount(), 2) << "never shrinks";
    // The neighbour list is rewritten by the call, so a named vector is passed even when it is
    // empty.
    std::vector<int32> none;
    engine.AddStreetNode(1, 40, At(1, 1), none);
    std::vector<int32> link {40};
    engine.AddStreetNode(1, 41, At(4, 5), link);
    engine.UpdateStreetGraphs();
    EXPECT_TRUE(engine.AreStreetNodesConnected(1, 40, 41));
    // Keys belong to one island's graph; graph 0 has no nodes, so the same keys are unknown there.
    EXPECT_FALSE(engine.AreStreetNodesConnected(0, 40, 41));
    EXPECT_EQ(engine.GetStreetPositionByKey(1, 41), At(4, 5));
    EXPECT_EQ(engine.GetStreetNodePosition(1, 0), At(1, 1));
    EXPECT_NE(engine.GetStreetComponentByKey(1, 40), 0u);
    // The point already in the vector shows that a found route is added behind what is there.
    std::vector<CFixedVector2> out {At(7, 7)};
    EXPECT_TRUE(engine.FindStreetPathBetween(1, 0, 1, At(4, 5), out));
    EXPECT_EQ(out, (std::vector<CFixedVector2> {At(7, 7), At(1, 1), At(4, 5)})) << "appended";
    EXPECT_TRUE(engine.FindStreetPathBetween(1, 0, 0, At(1, 1), out));
    EXPECT_EQ(out.back(), At(1, 1)) << "start equal to goal: the one node";
    const size_t before = out.size();
    // Graph 0 exists but is empty, and index 5 is past the two graphs. Both calls fail and leave
    // the vector as it was.
    EXPECT_FALSE(engine.FindStreetPathBetween(0, 0, 1, At(4, 5), out));
    EXPECT_FALSE(engine.FindStreetPathBetween(5, 0, 1, At(4, 5), out)) << "an island without graph";
    EXPECT_EQ(out.size(), before);
    engine.RemoveStreetNode(1, 40);
    engine.UpdateStreetGraphs();
    EXPECT_FALSE(engine.AreStreetNodesConnected(1, 40, 41));
}
