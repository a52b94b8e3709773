// The computer player's street coordinator in the bundled world: streets it
// orders stand as street nodes and are remembered tile by tile on their
// island's list; nodes on another player's ground stay; the record survives
// a savegame.

#include "tests/Game/Island/WalkingTestSupport.h"

#include "Components2/GOP/PropertyBlockingServices.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "engine/base/AreaShape.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

using namespace WalkingTest;

namespace
{

// Drives a computer player's street coordinator against the loaded world and checks two results
// side by side: the street nodes the planner holds and the tile lists the coordinator keeps for
// each island. Most cases look for free tiles first, order a street there, then ask both sides,
// since a node can stand without a record and a record can outlive an order. Tile coordinates
// become world positions through Centre, and the fixture links the computer player's components
// before a case uses them. The savegame case compares records only, and the last case reads a
// record without any world.
constexpr int32 kPlayer = 1;
constexpr int32 kIsland = 2;

// A tile is 4096 units wide and 2048 is half of that, so tile 5 gives 5 * 4096 + 2048 = 22528. The
// cast makes the multiplication 64-bit.
CFixedVector2 Centre(int32 x, int32 z)
{
    return CFixedVector2(int64(x) * 4096 + 2048, int64(z) * 4096 + 2048);
}

class AIStreetCoordinatorTest : public CWalkingWorld {
protected:
    void SetUp() override
    {
        // The base class goes first: m_Computer is constructed together with the fixture, before
        // SetUp runs, so its components are linked only after the world's own set-up.
        CWalkingWorld::SetUp();
        m_Computer.LinkComponents();
        m_Computer.m_IsAutomaticBuild = false;
    }
    CAIStreetCoordinator& Streets() { return m_Computer.m_StreetCoordinator; }
    CStreetPlanner& StreetPlanner() { return *m_World->GetStreetBuilder()->GetPlanner(); }
    // Asks the planner for the nearest node with a reach of half a tile round the centre; a
    // negative index means there is none. The distance is an output the call demands and is not
    // used here.
    bool HasNode(int32 x, int32 z)
    {
        int64 distance = 0;
        return StreetPlanner().FindNearestNode(Centre(x, z), 2048, distance) >= 0;
    }
    // A tile the player's street may go on: its own ground, no street near.
    bool IsFree(int32 x, int32 z)
    {
        // Kind 10 is the one GetStreetKind answers for island 2, so the placement test matches
        // what the coordinator lays there.
        return m_World->GetTerritoryOwner(CFixedVector3(Centre(x, z).m_x, 0, Centre(x, z).m_z), 0, 0, 0) == kPlayer &&
               !HasNode(x, z) && StreetPlanner().CanPlaceStreetTile(Centre(x, z), 10, kPlayer);
    }
    // The first row of n free tiles on island 2 (left end), in scan order.
    POINT FreeRow(int32 n)
    {
        // The bound x + n <= 96 keeps the whole row left of tile 96: for n = 3 the last start
        // tried is 93, covering 93 to 95. The answer depends on the streets standing now, so a
        // case takes its row before it orders anything.
        for (int32 z = 80; z < 112; ++z)
            for (int32 x = 64; x + n <= 96; ++x) {
                bool free = true;
                for (int32 k = 0; k < n && free; ++k)
                    free = IsFree(x + k, z);
                if (free)
                    return POINT {x, z};
            }
        // ADD_FAILURE marks the test as failed but does not end it, so the caller carries on with
        // (-1, -1).
        ADD_FAILURE() << "no free row";
        return POINT {-1, -1};
    }
    // Takes the rectangle in tiles, right and bottom exclusive, and turns its edges into world
    // units: {76, 93, 81, 96} covers tiles 76 to 80 by 93 to 95, in x from 311296 to 331776.
    size_t NodesIn(const RECT& tiles)
    {
        CAreaShape shape;
        const int64 x0 = int64(tiles.left) << 12, z0 = int64(tiles.top) << 12;
        const int64 x1 = int64(tiles.right) << 12, z1 = int64(tiles.bottom) << 12;
        shape.SetPolygon({CFixedVector2(x0, z0), CFixedVector2(x0, z1), CFixedVector2(x1, z1), CFixedVector2(x1, z0)});
        std::vector<int32> nodes;
        CollectStreetNodesInRect(shape, nodes);
        return nodes.size();
    }

    CAIComputer m_Computer {kPlayer};
};

TEST_F(AIStreetCoordinatorTest, TheStreetKindFollowsTheIslandsClime)
{
    EXPECT_EQ(CAIStreetCoordinator::GetStreetKind(kIsland), 10);
    EXPECT_EQ(CAIStreetCoordinator::GetStreetKind(3), 12);
    EXPECT_EQ(CAIStreetCoordinator::GetStreetKind(77), 0);
}

TEST_F(AIStreetCoordinatorTest, AStreetThroughPointsStandsAndIsRememberedEachTimeItIsOrdered)
{
    const POINT row = FreeRow(3);
    const std::vector<CFixedVector2> points {Centre(row.x, row.y), Centre(row.x + 1, row.y), Centre(row.x + 2, row.y)};
    ASSERT_TRUE(Streets().BuildStreetThroughPoints(points));
    for (int32 k = 0; k < 3; ++k) {
        EXPECT_TRUE(HasNode(row.x + k, row.y)) << k;
        EXPECT_TRUE(Streets().IsOwnStreetTile(POINT {row.x + k, row.y})) << k;
    }
    EXPECT_FALSE(Streets().IsOwnStreetTile(POINT {row.x + 3, row.y}));
    // The tiles are appended in the order of the points, so entry 2 is the third point.
    const std::vector<POINT>& list = Streets().GetStreetContainer(kIsland).m_StreetList;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].x, row.x + 2);
    EXPECT_EQ(list[2].y, row.y);
    // Ordered again: the tiles stand twice.
    ASSERT_TRUE(Streets().BuildStreetThroughPoints(points));
    // The list is no set: 3 + 3 entries for three distinct tiles. Its size counts orders, not
    // tiles.
    EXPECT_EQ(Streets().GetStreetContainer(kIsland).m_StreetList.size(), 6u);
    EXPECT_TRUE(Streets().IsOwnStreetTile(POINT {row.x, row.y}));
    // An empty order counts as a success.
    EXPECT_TRUE(Streets().BuildStreetThroughPoints({}));
}

TEST_F(AIStreetCoordinatorTest, PointsFarApartMakeSeparateRunsAndABadLastRunFails)
{
    const POINT row = FreeRow(4);
    // Tiles 0 and 3: two one-point runs.
    ASSERT_TRUE(Streets().BuildStreetThroughPoints({Centre(row.x, row.y), Centre(row.x + 3, row.y)}));
    EXPECT_TRUE(HasNode(row.x, row.y));
    EXPECT_TRUE(HasNode(row.x + 3, row.y));
    // The gap between two runs is not filled in.
    EXPECT_FALSE(HasNode(row.x + 1, row.y));
    // A last run in the sea is refused; the first run is still laid.
    const size_t before = Streets().GetStreetContainer(kIsland).m_StreetList.size();
    // Tile 1 is the one the first order skipped, so it is still free. The result is false although
    // one run was laid, so a false answer does not mean that nothing changed; the record grows by
    // that one tile only.
    EXPECT_FALSE(Streets().BuildStreetThroughPoints({Centre(row.x + 1, row.y), Centre(2, 2)}));
    EXPECT_TRUE(HasNode(row.x + 1, row.y));
    EXPECT_EQ(Streets().GetStreetContainer(kIsland).m_StreetList.size(), before + 1);
}

TEST_F(AIStreetCoordinatorTest, APathStartingOffEveryIslandIsNeitherRecordedNorBuilt)
{
    const POINT row = FreeRow(2);
    CStreetPoint sea;
    sea.m_Position = Centre(2, 2);
    CStreetPoint land;
    land.m_Position = Centre(row.x, row.y);
    // The land point comes second and is a buildable tile, so it is the start of the path that
    // stops the whole call.
    Streets().BuildStreetPath({sea, land}, 10);
    EXPECT_FALSE(HasNode(row.x, row.y));
    EXPECT_TRUE(Streets().m_StreetContainer.empty());
    Streets().BuildStreetPath({}, 10);
    EXPECT_TRUE(Streets().m_StreetContainer.empty());
    // Asking about a tile on no island makes the (empty) record of island 0.
    EXPECT_FALSE(Streets().IsOwnStreetTile(POINT {2, 2}));
    // The lookup creates the record it does not find, which is why the map was checked for
    // emptiness before this question was asked.
    ASSERT_EQ(Streets().m_StreetContainer.count(0), 1u);
    EXPECT_EQ(Streets().m_StreetContainer.at(0)->m_IslandID, 0);
}

TEST_F(AIStreetCoordinatorTest, AnEdgeStreetRunsAlongTheTopAndNeverReachesTheFarCorner)
{
    // Five free tiles, so that tile 4 is known to be without a street before the case claims it
    // stays so.
    const POINT row = FreeRow(5);
    // A square rectangle of 4 walks its top edge: tiles 0 to 3, not 4.
    Streets().BuildStreetAlongEdge(RECT {row.x + 4, row.y + 4, row.x, row.y});
    for (int32 k = 0; k < 4; ++k)
        EXPECT_TRUE(HasNode(row.x + k, row.y)) << k;
    EXPECT_FALSE(HasNode(row.x + 4, row.y));
    EXPECT_FALSE(Streets().IsOwnStreetTile(POINT {row.x + 4, row.y}));
    EXPECT_FALSE(HasNode(row.x, row.y + 1));
    // Nothing for an empty rectangle.
    const size_t before = Streets().GetStreetContainer(kIsland).m_StreetList.size();
    // Left equals right and top equals bottom, so there is no edge to walk.
    Streets().BuildStreetAlongEdge(RECT {row.x + 4, row.y, row.x + 4, row.y});
    EXPECT_EQ(Streets().GetStreetContainer(kIsland).m_StreetList.size(), before);
}

TEST_F(AIStreetCoordinatorTest, AFarmIsConnectedOnlyInTheFourMainDirections)
{
    const POINT row = FreeRow(3);
    CHandle* house = Make(102001, Centre(row.x + 1, row.y), kPlayer);
    ASSERT_NE(house, nullptr);
    // 45 is refused for its direction, with a real house; the two calls after it use main
    // directions, so there it is the id, 0 or -1, that stops them.
    Streets().ConnectFarmToNextStreet(house->m_ID, 45);
    Streets().ConnectFarmToNextStreet(0, 0);
    Streets().ConnectFarmToNextStreet(-1, 90);
    EXPECT_TRUE(Streets().m_StreetContainer.empty());
}

TEST_F(AIStreetCoordinatorTest, NodesOnAnotherPlayersGroundAreNeitherCollectedNorRemoved)
{
    // Island 2's street along z 94 lies in the player's own area, island 1's
    // village street in player 0's.
    const RECT own {76, 93, 81, 96};
    const RECT foreign {36, 28, 42, 32};
    const size_t ownBefore = NodesIn(own);
    const size_t foreignBefore = NodesIn(foreign);
    ASSERT_GT(ownBefore, 0u);
    ASSERT_GT(foreignBefore, 0u);
    std::vector<int32> nodes;
    // The square is centred on the foreign street, so the empty result comes from the owner and
    // not from a lack of nodes.
    Streets().CollectStreetNodesInSquare(2, nodes, 39 * 4096, 30 * 4096);
    EXPECT_TRUE(nodes.empty());
    // Removing the foreign nodes by list leaves them; the own ones go.
    std::vector<int32> listed;
    {
        CAreaShape shape;
        shape.SetPolygon({CFixedVector2(36 << 12, 28 << 12), CFixedVector2(36 << 12, 32 << 12),
                          CFixedVector2(42 << 12, 32 << 12), CFixedVector2(42 << 12, 28 << 12)});
        // This helper collects without asking for the owner, which is how foreign nodes get into
        // the list at all.
        CollectStreetNodesInRect(shape, listed);
    }
    // Appends to the list and keeps what is in it, so one removal gets foreign and own nodes
    // together and has to tell them apart itself.
    Streets().CollectStreetNodesInSquare(2, listed, 78 * 4096 + 2048, 94 * 4096 + 2048);
    ASSERT_GT(listed.size(), foreignBefore);
    Streets().RemoveStreetNodes(listed);
    EXPECT_EQ(NodesIn(foreign), foreignBefore);
    EXPECT_LT(NodesIn(own), ownBefore);
}

TEST_F(AIStreetCoordinatorTest, APlacedPatternsStreetsAreLaidAndTheStreetsUnderItsReservationsGo)
{
    CAIPattern pattern;
    pattern.m_Size = 8;
    pattern.m_MainPattern = new CAIPatternNode;
    CAIPatternNode* child = new CAIPatternNode;
    // Linked both ways: the removal is started at the child, and the laying below has to find the
    // parent's elements from the child.
    child->m_Parent = pattern.m_MainPattern;
    pattern.m_MainPattern->m_Childs.push_back(child);
    // Island 2's street along z 94 (tiles 76 to 80) under the pattern at (80, 96).
    CAIFarmPositions area(CFixedVector3(80 * 4096, 0, 96 * 4096), kIsland);
    area.m_Pattern = &pattern;
    CAIPatternElement run;
    run.m_Type = 6;
    // The pattern is centred on its position, so its origin lies half its size, 4 tiles, before
    // (80, 96), at (76, 92). The rectangle then covers tiles 76 to 80 by 93 to 95, just the street
    // counted below.
    run.m_Rect = RECT {0, 1, 5, 4};
    child->m_Elements = {run};
    const RECT street {76, 93, 81, 96};
    const size_t before = NodesIn(street);
    ASSERT_GT(before, 0u);
    // With true the street stays, with false the same call removes it. True has to come first,
    // while there are still nodes to keep.
    Streets().RemoveStreetsUnderPattern(child, area, true);
    EXPECT_EQ(NodesIn(street), before);
    Streets().RemoveStreetsUnderPattern(child, area, false);
    EXPECT_EQ(NodesIn(street), 0u);
    // The parent's run is laid too, its tiles in world tiles from the origin.
    const POINT row = FreeRow(3);
    area.m_loc = CFixedVector3(int64(row.x) * 4096, 0, int64(row.y) * 4096);
    CAIPatternElement parentRun = run;
    // The same offset of 4 cancels out here: 4 to 7 becomes row.x to row.x + 3, right end
    // exclusive, in the single row row.y.
    parentRun.m_Rect = RECT {4, 4, 7, 5};
    pattern.m_MainPattern->m_Elements = {parentRun};
    // With the child empty, a street can only come from the parent's element.
    child->m_Elements.clear();
    area.m_CurrentNode = child;
    Streets().BuildPatternStreets(area);
    for (int32 k = 0; k < 3; ++k)
        EXPECT_TRUE(Streets().IsOwnStreetTile(POINT {row.x + k, row.y})) << k;
}

TEST_F(AIStreetCoordinatorTest, TheRecordRoundTripsThroughTheComputerPlayersSavegame)
{
    // A tile listed twice and a negative coordinate, so that neither merging nor a lost sign would
    // go unnoticed.
    Streets().GetStreetContainer(3).m_StreetList = {{5, 6}, {5, 6}, {7, 8}};
    Streets().GetStreetContainer(kIsland).m_StreetList = {{-1, 2}};
    CTestMemoryFile file;
    {
        // The writer lives in its own block and is gone before the text is read back.
        CInOut out;
        ASSERT_TRUE(out.Open(&file, false, true, false));
        out.BeginElement("m_AIComputer");
        ASSERT_TRUE(m_Computer.Serialize(out));
        out.EndElement("m_AIComputer");
    }
    CAIComputer loaded(0);
    loaded.LinkComponents();
    CTestMemoryFile stored(file.Text());
    CInOut in;
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("m_AIComputer"));
    ASSERT_TRUE(loaded.Serialize(in));
    in.EndElement("m_AIComputer");
    const auto& map = loaded.m_StreetCoordinator.m_StreetContainer;
    ASSERT_EQ(map.size(), 2u);
    // The map is ordered by island id, so 2 comes first although the record of 3 was made earlier.
    EXPECT_EQ(map.begin()->first, kIsland);
    EXPECT_EQ(map.at(kIsland)->m_IslandID, kIsland);
    ASSERT_EQ(map.at(3)->m_StreetList.size(), 3u);
    EXPECT_EQ(map.at(3)->m_StreetList[2].x, 7);
    EXPECT_EQ(map.at(3)->m_StreetList[2].y, 8);
    EXPECT_EQ(map.at(kIsland)->m_StreetList[0].x, -1);
    EXPECT_NE(file.Text().find("hasValue"), std::string::npos);
}

// The key is an island id; text in its place has to make Serialize answer false.
TEST(AIStreetCoordinatorRecordTest, AKeyThatIsNoNumberFailsTheRead)
{
    const std::string text = "<S><m_StreetContainer><k>x</k><v><hasValue>1</hasValue><m_IslandID>2</m_IslandID>"
                             "</v></m_StreetContainer></S>";
    CTestMemoryFile stored(text);
    CInOut in;
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("S"));
    CAIStreetCoordinator streets;
    EXPECT_FALSE(streets.Serialize(in));
}

} // namespace
