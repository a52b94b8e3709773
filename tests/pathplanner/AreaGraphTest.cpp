/*
 * Checks how connectors join labelled areas into a graph and how that graph answers what a set of
 * owners can reach. Cells get their labels by hand or from UpdateAreas, AddConnector records the
 * cells a connector covers and those it probes, and RelinkConnectors turns the labels under the
 * probes into edges. MarkConnectorCells is a separate step that writes the connector's cost into
 * the layers. Graph and layers belong to the one engine of the fixture, so the order of these
 * calls decides which labels an edge gets.
 */
#include "pathplanner/AreaGraph.h"
#include "pathplanner/PathplannerEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Not 0, so that a mask of 1u leaves this owner out.
constexpr uint32 kOwner = 3;

// An engine whose layer 0 holds the given labels along row 0.
class AreaGraphTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Engine.Init(8, 4, 1)); }
    void Label(int32 layer, int32 x, int32 y, uint32 label) { m_Engine.GetLayer(layer)->SetCellDirect(x, y, label); }
    std::vector<uint32> Neighbours(int32 layer, uint32 label)
    {
        std::vector<uint32> out;
        // GetEdges may return null for a label without edges. Both that and an empty list come out
        // as an empty vector here.
        if (const std::vector<SAreaEdge>* edges = m_Engine.GetAreaGraph().GetEdges(layer, label))
            for (const SAreaEdge& edge : *edges)
                out.push_back(edge.m_Neighbour);
        return out;
    }

    CPathplannerEngine m_Engine;
};

// The ends are one past the last cell, x = 7 and y = 3.
const STopologyRect kWholeGrid {0, 0, 8, 4};

} // namespace

TEST_F(AreaGraphTest, ProbeLabelsBecomeEdgesForTheOwner)
{
    Label(0, 1, 0, 9);
    Label(0, 3, 0, 5);
    Label(0, 5, 0, 9);
    CAreaGraph& graph = m_Engine.GetAreaGraph();
    // The connector stands on (2, 0) and probes four cells. Label 9 lies under two of them and
    // must count once; (6, 0) was given no label and must add none.
    graph.AddConnector(2, 0, kOwner, {{2, 0}}, {{1, 0}, {3, 0}, {5, 0}, {6, 0}}, 1);
    EXPECT_TRUE(m_Engine.IsDirty());
    graph.RelinkConnectors(kWholeGrid);
    const CAreaConnector* connector = graph.FindConnector(2, 0);
    ASSERT_NE(connector, nullptr);
    EXPECT_EQ(connector->GetKey(), 2u);
    EXPECT_EQ(connector->GetLinkedLabels(0), (std::vector<uint32> {5, 9})) << "distinct, ascending, blocked left out";
    ASSERT_NE(graph.GetEdges(0, 9), nullptr);
    const SAreaEdge edge = graph.GetEdges(0, 9)->front();
    EXPECT_EQ(edge.m_Key, 2u);
    EXPECT_EQ(edge.m_Neighbour, 5u);
    EXPECT_EQ(edge.m_Owner, kOwner);
    EXPECT_EQ(Neighbours(0, 5), (std::vector<uint32> {9}));
    // The last argument holds one bit per owner: an edge is open only if the bit of its owner is
    // set. The edge works in both directions.
    EXPECT_TRUE(graph.IsReachable(5, 9, 0, 1u << kOwner));
    EXPECT_TRUE(graph.IsReachable(9, 5, 0, ~0u));
    EXPECT_FALSE(graph.IsReachable(5, 9, 0, ~(1u << kOwner)));
    EXPECT_FALSE(graph.IsReachable(5, 5, 0, ~0u)) << "equal labels are the caller's test";
    EXPECT_FALSE(graph.IsReachable(5, 9, 1, ~0u)) << "another layer has no edges";
    EXPECT_FALSE(graph.IsReachable(5, 9, 7, ~0u));
}

TEST_F(AreaGraphTest, ThreeLabelsGiveThreePairsInOrder)
{
    Label(0, 0, 1, 9);
    Label(0, 1, 1, 3);
    Label(0, 2, 1, 5);
    CAreaGraph& graph = m_Engine.GetAreaGraph();
    // It covers no cells, as edges come from the probes alone.
    graph.AddConnector(4, 1, kOwner, {}, {{0, 1}, {1, 1}, {2, 1}}, 1);
    graph.RelinkConnectors(kWholeGrid);
    // Pairs (5, 3), (9, 3), (9, 5) appended to both ends' lists.
    EXPECT_EQ(Neighbours(0, 3), (std::vector<uint32> {5, 9}));
    EXPECT_EQ(Neighbours(0, 5), (std::vector<uint32> {3, 9}));
    EXPECT_EQ(Neighbours(0, 9), (std::vector<uint32> {3, 5}));
    // Relinking first removes the old edges: the lists do not grow.
    graph.RelinkConnectors(kWholeGrid);
    EXPECT_EQ(Neighbours(0, 9), (std::vector<uint32> {3, 5}));
    // A rectangle away from the connector leaves it alone.
    Label(0, 0, 1, 7);
    // Only cell (0, 3) is in the rectangle, while the connector and its probes lie in row 1. The
    // edges of label 9 therefore stay, although its cell now reads 7.
    graph.RelinkConnectors(STopologyRect {0, 3, 1, 4});
    EXPECT_EQ(Neighbours(0, 9), (std::vector<uint32> {3, 5}));
    graph.RemoveConnector(4, 1);
    // Removal takes the edges along at once, without another relink.
    EXPECT_TRUE(Neighbours(0, 9).empty());
    EXPECT_EQ(graph.FindConnector(4, 1), nullptr);
    graph.RemoveConnector(4, 1); // nothing there: nothing happens
}

TEST_F(AreaGraphTest, ChainsThroughAThirdRegionPerPlayersMask)
{
    Label(0, 0, 0, 1);
    Label(0, 1, 0, 2);
    Label(0, 2, 0, 3);
    CAreaGraph& graph = m_Engine.GetAreaGraph();
    graph.AddConnector(0, 2, 0, {}, {{0, 0}, {1, 0}}, 1); // joins 1 and 2 for player 0
    graph.AddConnector(1, 2, 1, {}, {{1, 0}, {2, 0}}, 1); // joins 2 and 3 for player 1
    graph.RelinkConnectors(kWholeGrid);
    // From 1 to 3 the way leads over 2 and uses an edge of each player, so both bits are needed.
    EXPECT_TRUE(graph.IsReachable(1, 3, 0, 0b11));
    EXPECT_FALSE(graph.IsReachable(1, 3, 0, 0b01));
    EXPECT_FALSE(graph.IsReachable(1, 3, 0, 0b10));
    std::map<uint32, uint32> reached;
    graph.CollectReachable(1, reached, 0, 0b11);
    // Each label maps to the one it was reached from: 2 from 1 and 3 from 2. The start has no
    // predecessor and gets 0xFFFFFFFF.
    EXPECT_EQ(reached, (std::map<uint32, uint32> {{1, 0xFFFFFFFFu}, {2, 1}, {3, 2}}));
    std::map<uint32, uint32> partly {{2, 7}};
    graph.CollectReachable(1, partly, 0, 0b11);
    // Label 3 is missing, because the only way to it leads through 2, which is not expanded again.
    EXPECT_EQ(partly, (std::map<uint32, uint32> {{1, 0xFFFFFFFFu}, {2, 7}})) << "a label already present counts as visited";
}

TEST_F(AreaGraphTest, ConnectorCellsAreMarkedClearedAndReplaced)
{
    CAreaGraph& graph = m_Engine.GetAreaGraph();
    // Layers 0 and 2 (mask 5): the covered cells get 0xFFFFFFDF + owner there only.
    graph.AddConnector(3, 2, kOwner, {{3, 2}, {4, 2}}, {{2, 2}, {5, 2}}, 5);
    graph.MarkConnectorCells(kWholeGrid);
    // 0xFFFFFFDF + 3 = 0xFFFFFFE2: the cost of a marked cell carries the owner.
    const uint32 mark = kFirstBlockedCost + kOwner;
    EXPECT_EQ(m_Engine.GetLayer(0)->GetTopology()->GetCost(3, 2), mark);
    EXPECT_EQ(m_Engine.GetLayer(2)->GetTopology()->GetCost(4, 2), mark);
    EXPECT_EQ(m_Engine.GetLayer(1)->GetTopology()->GetCost(3, 2), 1u);
    // A second connector at the same reference cell replaces the first; the
    // old marks stay until the next refresh.
    graph.AddConnector(3, 2, kOwner + 1, {{3, 2}}, {{2, 2}}, 1);
    EXPECT_EQ(m_Engine.GetLayer(0)->GetTopology()->GetCost(4, 2), mark);
    EXPECT_EQ(graph.FindConnector(3, 2)->GetCellCost(), kFirstBlockedCost + kOwner + 1);
    graph.RemoveConnector(3, 2);
    EXPECT_EQ(m_Engine.GetLayer(0)->GetTopology()->GetCost(3, 2), 0u) << "cleared through the engine's cell changes";
    EXPECT_EQ(m_Engine.GetLayer(0)->GetTopology()->GetCost(4, 2), mark) << "not a cell of the new connector";
}

// A gate between two rooms: labelling leaves the rooms apart, the graph joins them for the owner.
TEST_F(AreaGraphTest, GateJoinsTheAreasItSeparates)
{
    CPathplannerObject& layer = *m_Engine.GetLayer(0);
    // Only row 1 is opened, so the gate at x = 4 is the single link between x = 0 to 3 and x = 5
    // to 7.
    for (int32 x = 0; x < 8; ++x)
        layer.SetCellDirect(x, 1, 0);
    CAreaGraph& graph = m_Engine.GetAreaGraph();
    graph.AddConnector(4, 1, kOwner, {{4, 1}}, {{3, 1}, {5, 1}}, 1);
    // Must come before UpdateAreas: an unmarked gate cell would be free, and both rooms would get
    // the same label.
    graph.MarkConnectorCells(kWholeGrid);
    layer.MarkAllDirty();
    layer.UpdateAreas();
    // Must come after UpdateAreas, because the probes at x = 3 and x = 5 read the new labels.
    graph.RelinkConnectors(kWholeGrid);
    const uint32 west = layer.GetTopology()->GetCost(0, 1);
    const uint32 east = layer.GetTopology()->GetCost(7, 1);
    ASSERT_NE(west, east);
    EXPECT_TRUE(graph.IsReachable(west, east, 0, 1u << kOwner));
    // Bit 0 belongs to another owner, so the gate stays shut.
    EXPECT_FALSE(graph.IsReachable(west, east, 0, 1u));
}

TEST(AreaGraph, OnlyThePublishedGraphWithdrawsItself)
{
    auto first = std::make_unique<CAreaGraph>(nullptr);
    EXPECT_EQ(CAreaGraph::GetCurrent(), first.get());
    auto second = std::make_unique<CAreaGraph>(nullptr);
    EXPECT_EQ(CAreaGraph::GetCurrent(), second.get());
    // The newest graph is the published one. Destroying an older graph must not clear the pointer,
    // so the destructor has to check that it points to itself.
    first.reset();
    EXPECT_EQ(CAreaGraph::GetCurrent(), second.get());
    second.reset();
    EXPECT_EQ(CAreaGraph::GetCurrent(), nullptr);
}
