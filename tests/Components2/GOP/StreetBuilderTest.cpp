/*
 * Checks how streets are laid, linked, saved and loaded by driving a CStreetBuilder inside a small
 * test world. Points go in through SetTempStreet, as a preview or a commit, or through the world's
 * Commit helper, which returns the new node ids. The results are then read back from the places
 * that must agree: the node table, the planner, the renderer's pieces, the tile grid and the path
 * planner's island graphs. The savegame tests write to a byte string, read it into a world and
 * compare by position, since node ids need not survive a reload.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GRIDClipper.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "engine/base/InOut.h"
#include "engine/base/XMLNode.h"

#include "GameFolderTest.h"
#include "StreetTestWorld.h"
#include "WorldFileTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace streettest;

namespace {

class StreetBuilderTest : public ::testing::Test {
protected:
    // Must stay the first member: the two references below are bound from it, and members are
    // initialised in the order of their declaration.
    CStreetWorld m_World;
    CStreetBuilder& m_Streets = m_World.Streets();
    CStreetPlanner& m_Planner = m_World.Planner();
};

TEST_F(StreetBuilderTest, InitCreatesBothRowsOfStreetTypesAndSendsAnEmptyLineList)
{
    const auto& types = m_World.Render().GetStreetTypes();
    // Two rows of seven columns. An id is the place in this list, so row 1 holds ids 0 to 6 and
    // row 0 holds 7 to 13; column 2 comes second and has id 1 in row 1.
    ASSERT_EQ(types.size(), 14u);
    // Row 1 first, columns 0, 2, 1, 3, 10, 11, 12.
    EXPECT_EQ(types[0].m_Colour, CStreetBuilder::kInvalidColour);
    EXPECT_STREQ(types[1].m_Diffuse.GetString(), "data/graphics/effects/street/south/s_dirt_road_01.png");
    EXPECT_EQ(types[7].m_Colour, CStreetBuilder::kValidColour);
    EXPECT_EQ(m_Streets.GetTypeID(1, 0), 0);
    EXPECT_EQ(m_Streets.GetTypeID(1, 2), 1);
    EXPECT_EQ(m_Streets.GetTypeID(0, 0), 7);
    EXPECT_EQ(m_Streets.GetTypeID(0, 12), 13);
    // The way back from id to column: column 11 is sixth in the order, so its id is 5, and that
    // must give 11 again, not 5.
    EXPECT_EQ(m_Streets.GetStreetKindIndex(m_Streets.GetTypeID(1, 11)), 11);
    EXPECT_TRUE(m_World.Render().GetHighlightLines().empty());
}

// The layer outlives the world: a world set up again on it gets the same
// table, not a second copy whose byte ids would wrap after a few games.
TEST_F(StreetBuilderTest, ASecondSetUpOnTheSameLayerGivesTheSameTypeIds)
{
    // The world has already set up its types once, so a table that grew with each call would hold
    // 42 entries here instead of 14.
    m_Streets.Init(16, 64, 64);
    m_Streets.Init(16, 64, 64);
    EXPECT_EQ(m_World.Render().GetStreetTypes().size(), 14u);
    EXPECT_EQ(m_Streets.GetTypeID(1, 0), 0);
    EXPECT_EQ(m_Streets.GetTypeID(0, 12), 13);
}

TEST_F(StreetBuilderTest, AnEmptyListChangesNothing)
{
    // Even with the commit flag set, an empty list has to return before a node is allocated or the
    // renderer is asked to rebuild.
    m_Streets.SetTempStreet({}, true, true, 0, 0, false, 0);
    EXPECT_EQ(m_Streets.GetNodeTableSize(), 0);
    EXPECT_EQ(m_World.Render().GetRebuildCount(), 0);
}

TEST_F(StreetBuilderTest, ASinglePointLinksEveryNodeWithinTheCircle)
{
    // Nodes at 1 tile, at the diagonal (1.41 tiles) and at 1.02 tiles; 4196 reaches only the first and the last.
    const int32 east = m_World.Commit({NewPoint(Centre(21, 20))})[0];
    const int32 diagonal = m_World.Commit({NewPoint(Centre(19, 21))})[0];
    // One tile and 90 units away: 4096 + 90 = 4186, just inside 4196. The diagonal node is about
    // 5793 units off and stays outside.
    const int32 south = m_World.Commit({NewPoint(CFixedVector2(Centre(20, 19).m_x, Centre(20, 19).m_z - 90))})[0];
    // The first three nodes lie more than 4196 units from one another, so the links checked below
    // can come from this point alone.
    const int32 single = m_World.Commit({NewPoint(Centre(20, 20))})[0];
    // Both lie in one cell: list order, the first laid first.
    EXPECT_EQ(m_World.Neighbours(single), (std::vector<int32> {east, south}));
    EXPECT_EQ(m_World.Neighbours(east), (std::vector<int32> {single}));
    EXPECT_TRUE(m_World.Neighbours(diagonal).empty());
    EXPECT_NE(m_Streets.FindSegment(single, east), nullptr);
}

TEST_F(StreetBuilderTest, AnInvalidPointGetsTheSecondRowAndNoLink)
{
    std::vector<CStreetPoint> points = Row(20, 22, 20);
    // The last point is the invalid one, so the first two can still link and the missing link is
    // the one from temp[1] to temp[2].
    points[2].m_Valid = false;
    m_Streets.SetTempStreet(points, false, true, 1, 0, false, 0);
    const std::vector<int32>& temp = m_Streets.GetTempNodeIDs(0);
    ASSERT_EQ(temp.size(), 3u);
    const CStreetNode* invalid = m_Streets.GetStreetNode(temp[2]);
    // The column stays that of the requested type 1; the row alone changes to 1, the one with
    // kInvalidColour.
    EXPECT_EQ(invalid->m_Type, m_Streets.GetTypeID(1, 1));
    EXPECT_EQ(invalid->m_Count, 0);
    EXPECT_EQ(m_World.Neighbours(temp[1]), (std::vector<int32> {temp[0]}));
    EXPECT_EQ(m_World.Render().FindPiece(temp[2])->m_Type, m_Streets.GetTypeID(1, 1));
}

TEST_F(StreetBuilderTest, APreviewLeavesExistingNodesUnchangedWhileTheRendererShowsTheLink)
{
    const std::vector<int32> built = m_World.Commit(Row(20, 21, 20));
    // A planned street from the end of the built one onwards.
    std::vector<CStreetPoint> planned = Row(22, 24, 20);
    // The second argument is false, which makes this a preview: its nodes get ids and pieces but
    // are not entered in the planner.
    m_Streets.SetTempStreet(planned, false, true, 0, 0, false, 0);
    // The built node must not know of the planned one, or dropping the preview would leave a link
    // to a freed node.
    EXPECT_EQ(m_World.Neighbours(built[1]), (std::vector<int32> {built[0]}));
    const SALStreetPiece* piece = m_World.Render().FindPiece(built[1]);
    ASSERT_NE(piece, nullptr);
    // Slot 0 holds the built neighbour, so the previewed link appears in slot 1 of the piece and
    // nowhere in the node itself.
    EXPECT_EQ(piece->m_Neighbours[1], m_Streets.GetTempNodeIDs(0)[0]);
    EXPECT_EQ(m_Planner.FindNodeAt(Centre(22, 20)), -1);
    // Clearing drops the planned nodes and shows the old link again.
    m_Streets.ClearTempStreet(true);
    EXPECT_TRUE(m_Streets.GetTempNodeIDs(0).empty());
    // -1 marks an unused neighbour slot in a piece.
    EXPECT_EQ(m_World.Render().FindPiece(built[1])->m_Neighbours[1], -1);
    EXPECT_EQ(m_World.Render().FindPiece(m_Streets.GetFreeNodeIDs().front()), nullptr);
}

TEST_F(StreetBuilderTest, CommitLinksToTheStreetItMeetsAndMarksItsGround)
{
    const std::vector<int32> built = m_World.Commit(Row(20, 21, 20));
    const std::vector<int32> next = m_World.Commit(Row(22, 23, 20));
    // The new link is appended behind the old one, so the order of a neighbour list tells the
    // order of linking.
    EXPECT_EQ(m_World.Neighbours(built[1]), (std::vector<int32> {built[0], next[0]}));
    // The links within the new street are made first, the link to the street it meets after them.
    EXPECT_EQ(m_World.Neighbours(next[0]), (std::vector<int32> {next[1], built[1]}));
    EXPECT_NE(m_Streets.FindSegment(built[1], next[0]), nullptr);
    EXPECT_TRUE(m_Streets.GetNodeBackups(0).empty());
    for (int32 x = 20; x <= 23; ++x)
        EXPECT_TRUE(m_World.Grid().IsStreetTile(POINT {x, 20})) << x;
    // Marking stops at the tiles of the nodes; the tile past the end and the one beside the row
    // stay free.
    EXPECT_FALSE(m_World.Grid().IsStreetTile(POINT {24, 20}));
    EXPECT_FALSE(m_World.Grid().IsStreetTile(POINT {20, 21}));
}

TEST_F(StreetBuilderTest, AreaStreetsLinkNeighboursWithinATile)
{
    std::vector<CStreetPoint> points = {NewPoint(Centre(30, 30)), NewPoint(Centre(31, 30)), NewPoint(Centre(30, 31)),
                                        NewPoint(Centre(31, 31))};
    // The sixth argument makes it an area street: points link by distance, not in the order given,
    // and the diagonal pairs, 1.41 tiles apart, stay unlinked.
    m_Streets.SetTempStreet(points, true, true, 10, 0, true, 0);
    std::vector<int32> ids;
    for (const CStreetPoint& point : points)
        ids.push_back(m_Planner.FindNodeAt(point.m_Position));
    // The ids are looked up by position, which works because the street was committed.
    EXPECT_EQ(m_World.Neighbours(ids[0]), (std::vector<int32> {ids[1], ids[2]}));
    EXPECT_EQ(m_World.Neighbours(ids[3]), (std::vector<int32> {ids[1], ids[2]}));
    // A node's kind is its column plus 10, here 10 + 10.
    EXPECT_EQ(m_Streets.GetStreetKindOfNode(ids[0]), 20);
    // A later area tile beside the place joins it through the axis probes.
    const int32 joined = m_World.Commit({NewPoint(Centre(32, 30))}, 10)[0];
    EXPECT_EQ(m_World.Neighbours(joined), (std::vector<int32> {ids[1]}));
}

TEST_F(StreetBuilderTest, CommitRegistersNewNodesWithTheStreetGraphOfTheirIsland)
{
    // In the world built with true, tiles 20 to 22 lie on island 1 and tiles 44 and 45 on island
    // 2, so each row belongs in a graph of its own.
    CStreetWorld world(true);
    const std::vector<int32> west = world.Commit(Row(20, 22, 20));
    const std::vector<int32> east = world.Commit(Row(44, 45, 20));
    CPathplannerEngine& planner = world.m_Manager.GetPathplanner();
    ASSERT_NE(planner.GetStreetGraph(1), nullptr);
    ASSERT_NE(planner.GetStreetGraph(2), nullptr);
    // Asked before UpdateStreetGraphs, so it is the commit itself that enters the nodes.
    EXPECT_NE(planner.GetStreetGraph(1)->FindNode(west[1]), -1);
    EXPECT_EQ(planner.GetStreetGraph(2)->FindNode(west[1]), -1);
    EXPECT_NE(planner.GetStreetGraph(2)->FindNode(east[0]), -1);
    // The graphs are brought up to date after each change and before connectivity is asked.
    planner.UpdateStreetGraphs();
    EXPECT_TRUE(planner.AreStreetNodesConnected(1, west[0], west[2]));
    int32 removed[16] = {};
    world.Streets().RemoveStreets({west[1]}, removed);
    planner.UpdateStreetGraphs();
    EXPECT_EQ(planner.GetStreetGraph(1)->FindNode(west[1]), -1);
    // west[1] was the one link between the two ends, so without it the row falls into two parts.
    EXPECT_FALSE(planner.AreStreetNodesConnected(1, west[0], west[2]));
}

TEST_F(StreetBuilderTest, WorkingListsBelongToEachWorld)
{
    // Two worlds one after another and side by side keep their own streets.
    CStreetWorld other;
    other.Commit(Row(10, 12, 10));
    m_World.Commit(Row(30, 31, 30));
    // Lists shared between the worlds would show all five nodes in both.
    EXPECT_EQ(other.Streets().GetNodeTableSize(), 3);
    EXPECT_EQ(m_Streets.GetNodeTableSize(), 2);
}

// Every live node with its position, kind and neighbours' positions.
struct SNodeImage {
    // Ids are left out on purpose: a reloaded street may number its nodes differently and still be
    // the same street.
    CFixedVector2 m_Position;
    int32 m_Kind;
    std::vector<CFixedVector2> m_Neighbours;
    bool operator==(const SNodeImage& other) const
    {
        return m_Position == other.m_Position && m_Kind == other.m_Kind && m_Neighbours == other.m_Neighbours;
    }
};

// Turns the network into a form that can be compared across worlds. Sorting by position removes
// the influence of node ids and link order, so two nodes must not share a position, or their order
// would be open.
std::vector<SNodeImage> ImageOf(CStreetBuilder& streets)
{
    std::vector<int32> ids;
    streets.CollectAllNodeIDs(ids);
    std::vector<SNodeImage> image;
    for (int32 id : ids) {
        const CStreetNode* node = streets.GetStreetNode(id);
        SNodeImage entry {node->GetPosition(), streets.GetStreetKindOfNode(id), {}};
        // m_Count bounds the valid part of the fixed neighbour array; slots beyond it must not be
        // followed.
        for (int32 i = 0; i < node->m_Count; ++i)
            entry.m_Neighbours.push_back(streets.GetStreetNode(node->m_Neighbours[i])->GetPosition());
        std::sort(entry.m_Neighbours.begin(), entry.m_Neighbours.end(), [](const auto& a, const auto& b) {
            return a.m_x != b.m_x ? a.m_x < b.m_x : a.m_z < b.m_z;
        });
        image.push_back(entry);
    }
    std::sort(image.begin(), image.end(), [](const SNodeImage& a, const SNodeImage& b) {
        return a.m_Position.m_x != b.m_Position.m_x ? a.m_Position.m_x < b.m_Position.m_x
                                                    : a.m_Position.m_z < b.m_Position.m_z;
    });
    return image;
}

// Writes a hand-made record list in the savegame's layout, so a test can feed the loader input of
// its own choice. The list is taken by value because SerializeMemberList also fills lists when
// reading and needs one it may change.
std::string WriteRecords(std::vector<CStreetNodeRecord> records)
{
    return WorldFileTest::Write(false, [&](CInOut& ar) {
        ar.BeginElement("Streets");
        ar.SerializeMemberList("Data", records);
        ar.EndElement("Streets");
    });
}

TEST_F(StreetBuilderTest, StreetsComeBackFromASavegameWithEveryLinkStoredOnce)
{
    m_World.Commit(Row(20, 24, 20), 1);
    std::vector<CStreetPoint> branch = {NewPoint(Centre(22, 21)), NewPoint(Centre(22, 22))};
    // The branch starts one tile from the row's node at (22, 20), so it brings two links: one
    // inside the branch and one to the row.
    m_Streets.SetTempStreet(branch, true, true, 3, 0, false, 0);
    const std::vector<SNodeImage> before = ImageOf(m_Streets);
    const std::string bytes = WorldFileTest::Write(false, [&](CInOut& ar) { m_Streets.Serialize(ar); });

    CStreetWorld loaded;
    WorldFileTest::Read(bytes, false, [&](CInOut& ar) { EXPECT_TRUE(loaded.Streets().Serialize(ar)); });
    EXPECT_EQ(ImageOf(loaded.Streets()), before);
    // The count comes from the savegame; when the value is missing the loader falls back to 100,
    // as the next test shows.
    EXPECT_EQ(loaded.m_Manager.GetPathplanner().GetStreetGraphCount(), 2);
    // The ground is street again and so is the path planner's graph.
    EXPECT_TRUE(loaded.Grid().IsStreetTile(POINT {22, 22}));
    CAreaShape tile;
    tile.SetTileSquare(22, 22);
    EXPECT_TRUE(loaded.Planner().IsShapeOnStreet(tile));

    // Each link lies in the later record only: 4 row links + 2 branch links.
    std::vector<CStreetNodeRecord> records;
    // Reads the same bytes again as plain records, past the builder, to see what was stored and
    // not what the loader made of it.
    WorldFileTest::Read(bytes, false, [&](CInOut& ar) {
        ar.BeginElement("Streets");
        ar.SerializeMemberList("Data", records);
        ar.EndElement("Streets");
    });
    size_t links = 0;
    for (size_t i = 0; i < records.size(); ++i)
        for (int32 neighbour : records[i].m_Neighbours) {
            // A neighbour is an index into the record list. Because it points backwards, the node
            // it names already exists when the loader reaches this record.
            EXPECT_LT(neighbour, static_cast<int32>(i));
            ++links;
        }
    EXPECT_EQ(records.size(), 7u);
    EXPECT_EQ(links, 6u);
}

TEST_F(StreetBuilderTest, MalformedRecordsAreDroppedOneByOne)
{
    // Records 0 and 2 are to survive. Record 1 lies left of the world and record 3 starts at the
    // first x beyond its right edge. Dropped records still count as list positions, so index 0 in
    // record 2 keeps meaning record 0.
    std::vector<CStreetNodeRecord> records(4);
    records[0].m_ptPos = Centre(20, 20);
    records[0].m_Type = 17;
    // Names a record that comes later: skipped.
    records[0].m_Neighbours = {2};
    records[1].m_ptPos = CFixedVector2(-kTile, 20 * kTile);
    records[2].m_ptPos = Centre(21, 20);
    records[2].m_Neighbours = {0, 1};
    records[3].m_ptPos = CFixedVector2(kWorldSize * kTile, kTile);
    WorldFileTest::Read(WriteRecords(records), false,
                        [&](CInOut& ar) { EXPECT_TRUE(m_Streets.Serialize(ar)); });
    std::vector<int32> ids;
    m_Streets.CollectAllNodeIDs(ids);
    ASSERT_EQ(ids.size(), 2u);
    const int32 first = m_Planner.FindNodeAt(Centre(20, 20));
    const int32 second = m_Planner.FindNodeAt(Centre(21, 20));
    // Type 17 would mean column 7, which the table lacks, so the node gets kind 10, that of column
    // 0.
    EXPECT_EQ(m_Streets.GetStreetKindOfNode(first), 10);
    // The link comes from record 2 naming record 0; its other entry, 1, names a dropped record and
    // adds nothing.
    EXPECT_EQ(m_World.Neighbours(first), (std::vector<int32> {second}));
    EXPECT_EQ(m_World.Neighbours(second), (std::vector<int32> {first}));
    // "iMaxIslandID" missing: 100 island graphs.
    EXPECT_EQ(m_World.m_Manager.GetPathplanner().GetStreetGraphCount(), 100);
}

TEST_F(StreetBuilderTest, IslandStreetsAreMovedByTheIslandsTransform)
{
    std::vector<CStreetNodeRecord> records(2);
    records[0].m_ptPos = Centre(1, 2);
    records[1].m_ptPos = Centre(2, 2);
    records[1].m_Neighbours = {0};
    const std::string bytes = WriteRecords(records);
    CIslandRecord* island = m_World.m_Manager.GetIsland(1, false);
    ASSERT_NE(island, nullptr);
    // Set before both LocalToWorld and the load, so the expected and the loaded positions use the
    // same turn.
    island->m_IslandDirection = 1;
    const CFixedVector2 a = island->LocalToWorld(Centre(1, 2));
    const CFixedVector2 b = island->LocalToWorld(Centre(2, 2));
    // Guards the test itself: with a transform that moves nothing, the checks below would pass
    // without one being applied.
    EXPECT_NE(a, Centre(1, 2));
    WorldFileTest::Read(bytes, false, [&](CInOut& ar) { EXPECT_TRUE(m_Streets.LoadIslandStreets(ar, *island)); });
    const int32 first = m_Planner.FindNodeAt(a);
    const int32 second = m_Planner.FindNodeAt(b);
    ASSERT_NE(first, -1);
    ASSERT_NE(second, -1);
    EXPECT_EQ(m_World.Neighbours(first), (std::vector<int32> {second}));
    const std::string written = WorldFileTest::Write(false, [&](CInOut& ar) {
        // On a writing stream the call answers false.
        EXPECT_FALSE(m_Streets.LoadIslandStreets(ar, *island));
    });
}

} // namespace
