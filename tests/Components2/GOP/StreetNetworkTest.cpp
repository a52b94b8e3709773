/*
 * Checks the node and segment tables beneath the streets: neighbour lists, segments, reuse of
 * freed nodes, and removal. Some tests work on bare nodes or allocate and connect them by hand,
 * others commit a row of tiles first and then remove nodes from it. A removal has to keep the
 * tables in step with each other, so the tests look at neighbour lists, segments, the planner, the
 * renderer and the list of free ids together.
 */
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"

#include "StreetTestWorld.h"

#include <gtest/gtest.h>

using namespace streettest;

namespace {

class StreetNetworkTest : public ::testing::Test {
protected:
    // Declared before the reference that is bound from it.
    CStreetWorld m_World;
    CStreetBuilder& m_Streets = m_World.Streets();
};

TEST_F(StreetNetworkTest, NeighbourListsKeepSixAndNoRepeats)
{
    struct SCase {
        std::vector<int32> m_Links;
        std::vector<int32> m_Expected;
    };
    // Links are kept in order of arrival. A repeat is ignored whether the list has room or is
    // full, and a seventh neighbour is dropped without pushing out an older one.
    const SCase cases[] = {
        {{1, 2, 3}, {1, 2, 3}},
        {{1, 1, 2, 1}, {1, 2}},
        {{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6}},
        {{1, 2, 3, 4, 5, 6, 1}, {1, 2, 3, 4, 5, 6}},
    };
    for (const SCase& c : cases) {
        CStreetNode node;
        for (int32 link : c.m_Links)
            CStreetBuilder::AddNeighbour(node, link);
        EXPECT_EQ(std::vector<int32>(node.m_Neighbours, node.m_Neighbours + node.m_Count), c.m_Expected);
    }
    CStreetNode node;
    for (int32 link : {4, 5, 6})
        CStreetBuilder::AddNeighbour(node, link);
    // Removal closes the gap, so the valid entries stay at the front of the array: 4, 5, 6 becomes
    // 4, 6.
    CStreetBuilder::RemoveNeighbour(node, 5);
    EXPECT_EQ(std::vector<int32>(node.m_Neighbours, node.m_Neighbours + node.m_Count), (std::vector<int32> {4, 6}));
    CStreetBuilder::RemoveNeighbour(node, 9);
    EXPECT_EQ(node.m_Count, 2);
}

TEST_F(StreetNetworkTest, SegmentsAreFoundInEitherOrderAndNodesOwnOne)
{
    const std::vector<int32> ids = m_World.Commit(Row(10, 11, 10));
    ASSERT_NE(ids[0], -1);
    ASSERT_NE(ids[1], -1);
    CStreetSegment* ab = m_Streets.FindSegment(ids[0], ids[1]);
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(m_Streets.FindSegment(ids[1], ids[0]), ab);
    // Besides the segments to its neighbours, a laid node has one with itself at both ends.
    CStreetSegment* own = m_Streets.FindSegment(ids[0], ids[0]);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->m_NodeA, own->m_NodeB);
    // The box around both nodes grown by half a tile, corners in the fixed order.
    const int64 x0 = 10 * kTile, x1 = 12 * kTile, z0 = 10 * kTile, z1 = 11 * kTile;
    // The centres lie at x 10.5 and 11.5 and z 10.5 tiles; half a tile more on each side gives 10
    // to 12 and 10 to 11.
    EXPECT_EQ(ab->m_Area.GetPoints(),
              (std::vector<CFixedVector2> {{x0, z0}, {x0, z1}, {x1, z1}, {x1, z0}}));
    // The second area is the same box drawn in by 100 units.
    EXPECT_EQ(ab->m_ShrunkenArea.GetMinX(), x0 + 100);
    EXPECT_EQ(ab->m_ShrunkenArea.GetMaxZ(), z1 - 100);
    EXPECT_EQ(m_Streets.FindSegment(ids[0], ids[0] + 100), nullptr);
}

TEST_F(StreetNetworkTest, ADeletedNodeIsReusedWithItsIdAndPosition)
{
    CStreetNode* first = m_Streets.AllocateNode(m_Streets.GetTypeID(0, 0));
    first->m_x = 5 * kTile;
    first->m_z = 6 * kTile;
    // first is still used after this call, so a node's address must not change when another node
    // is allocated.
    CStreetNode* second = m_Streets.AllocateNode(m_Streets.GetTypeID(0, 0));
    m_Streets.ConnectNodes(first->m_ID, second->m_ID, 0);
    // Taken before the deletion, so the check doesn't depend on what the freed node still holds.
    const int32 id = first->m_ID;
    m_Streets.DeleteNode(id);
    EXPECT_EQ(second->m_Count, 0);
    EXPECT_FALSE(m_Streets.IsNodeLive(id));
    CStreetNode* again = m_Streets.AllocateNode(m_Streets.GetTypeID(0, 2));
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->m_ID, id);
    // Reuse clears the links and sets the new type but keeps the old coordinates, so a caller has
    // to set the position itself.
    EXPECT_EQ(again->m_x, 5 * kTile);
    EXPECT_EQ(again->m_Count, 0);
    EXPECT_EQ(again->m_Type, m_Streets.GetTypeID(0, 2));
    EXPECT_EQ(m_Streets.GetStreetKindOfNode(id), 12);
    // An id outside the table gets the kind of column 0 instead of a failure.
    EXPECT_EQ(m_Streets.GetStreetKindOfNode(9999), 10);
}

TEST_F(StreetNetworkTest, AProtectedNodeIsNeitherRemovedNorCounted)
{
    const std::vector<int32> ids = m_World.Commit(Row(10, 12, 10));
    m_Streets.GetPlanner()->GetProtectedNodes().insert(ids[1]);
    int32 removed[16] = {};
    m_Streets.RemoveStreets({ids[1]}, removed);
    EXPECT_EQ(removed[0], 0);
    EXPECT_TRUE(m_Streets.IsNodeLive(ids[1]));
    // Both links must survive too, or the protected node would stand cut off from the row.
    EXPECT_EQ(m_World.Neighbours(ids[1]).size(), 2u);
    // Its piece still goes; no neighbour was removed, so it is not sent again.
    EXPECT_EQ(m_World.Render().FindPiece(ids[1]), nullptr);
}

TEST_F(StreetNetworkTest, RemovingTwoLinkedNodesDropsTheirSegmentOnceAndResendsOnlySurvivors)
{
    const std::vector<int32> ids = m_World.Commit(Row(10, 13, 10));
    // The commit has already sent this piece, so the resend is measured against the count before
    // the removal.
    const int32 before = m_World.Render().GetSendCount(ids[0]);
    int32 removed[16] = {};
    m_Streets.RemoveStreets({ids[1], ids[2]}, removed);
    EXPECT_EQ(removed[0], 2);
    // Three sorts of segment must go: the one between the removed nodes, those to surviving
    // neighbours and each removed node's own.
    EXPECT_EQ(m_Streets.FindSegment(ids[1], ids[2]), nullptr);
    EXPECT_EQ(m_Streets.FindSegment(ids[0], ids[1]), nullptr);
    EXPECT_EQ(m_Streets.FindSegment(ids[1], ids[1]), nullptr);
    ASSERT_NE(m_Streets.FindSegment(ids[0], ids[0]), nullptr);
    EXPECT_TRUE(m_World.Neighbours(ids[0]).empty());
    EXPECT_TRUE(m_World.Neighbours(ids[3]).empty());
    EXPECT_EQ(m_World.Render().FindPiece(ids[1]), nullptr);
    EXPECT_EQ(m_World.Render().FindPiece(ids[2]), nullptr);
    EXPECT_EQ(m_World.Render().GetSendCount(ids[0]), before + 1);
    // Still the one send from the commit: a node that is being removed must not be sent again
    // because its neighbour goes too.
    EXPECT_EQ(m_World.Render().GetSendCount(ids[1]), 1);
    EXPECT_EQ(m_World.Planner().FindNodeAt(Centre(11, 10)), -1);
    // Freed ids come back last in, first out.
    EXPECT_EQ(m_Streets.GetFreeNodeIDs(), (std::vector<int32> {ids[1], ids[2]}));
}

TEST_F(StreetNetworkTest, SegmentAreasAreCollectedAroundATileRectangle)
{
    m_World.Commit(Row(20, 21, 20));
    std::vector<CAreaShape*> areas;
    const int32 near[4] = {22, 22, 23, 23};
    m_Streets.CollectSegmentAreasInRect(near, areas);
    // Each of the two nodes' own segments and the one between them. The search reaches past its
    // rectangle, which starts at tile 22 while the street ends on tile 21.
    EXPECT_EQ(areas.size(), 3u);
    // Emptied so that the last check speaks for the second search alone.
    areas.clear();
    const int32 far[4] = {25, 25, 26, 26};
    m_Streets.CollectSegmentAreasInRect(far, areas);
    EXPECT_TRUE(areas.empty());
    std::vector<int32> all;
    m_Streets.CollectAllNodeIDs(all);
    EXPECT_EQ(all.size(), 2u);
}

} // namespace
