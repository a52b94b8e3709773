// The computer player's street coordinator: its per-island street lists and
// their savegame form on their own, and its operations on the bundled map's
// island 2, where player 1 owns the ground around its Kontor.

#include "tests/Game/KIEngine/AIPlayerInterface/AIStreetWorldTestSupport.h"

#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

using namespace AIStreetTest;

namespace
{

// Checks a street coordinator in two settings: alone, where its map of island ID to tile list is
// written to a memory file and read back, and inside a running world with a computer player. Save
// and Load both go through Serialize within the same Computer element, so a text from one can be
// fed to the other. The world tests give orders to the coordinator held by m_Computer, then
// compare two things that can differ: the street nodes standing in the world and the tiles in the
// coordinator's list. Tile positions are small offsets from kFreeX and kFreeZ, which keeps the
// orders on the player's ground.
std::string Save(CAIStreetCoordinator& coordinator)
{
    CTestMemoryFile file;
    CInOut out;
    EXPECT_TRUE(out.Open(&file, false, true, false));
    out.BeginElement("Computer");
    EXPECT_TRUE(coordinator.Serialize(out));
    out.EndElement("Computer");
    return file.Text();
}

// Hands back the result of Serialize instead of expecting success, because malformed maps are
// loaded through here too and must be able to report false. Opening the text and entering the
// Computer element are expected to work for every input, so a broken wrapper shows up as its own
// failure.
bool Load(CAIStreetCoordinator& coordinator, const std::string& text)
{
    CTestMemoryFile stored(text);
    CInOut in;
    EXPECT_TRUE(in.Open(&stored, true, true, false));
    EXPECT_TRUE(in.BeginElement("Computer"));
    const bool ok = coordinator.Serialize(in);
    in.EndElement("Computer");
    return ok;
}

// Turns the points into pairs, which bring the comparison that EXPECT_EQ needs. Order and
// duplicates are kept, so a list that was sorted or thinned out on loading would not match.
std::vector<std::pair<LONG, LONG>> Tiles(const AIStreetContainer& container)
{
    std::vector<std::pair<LONG, LONG>> tiles;
    for (const POINT& tile : container.m_StreetList)
        tiles.emplace_back(tile.x, tile.y);
    return tiles;
}

} // namespace

TEST(AIStreetCoordinatorTest, TheContainersRoundTripInIslandOrder)
{
    CAIStreetCoordinator coordinator;
    // Island 5 is filled before island 2, so the order in the text cannot come from the order of
    // creation. The repeated tile and the negative coordinate must both survive.
    coordinator.GetStreetContainer(5)->m_StreetList = {{3, 4}, {3, 4}, {-2, 7}};
    coordinator.GetStreetContainer(2)->m_StreetList = {{9, 1}};
    // Asking for a container creates it. Island 7 therefore enters the save with an empty list and
    // must come back as an empty container, not vanish.
    coordinator.GetStreetContainer(7);
    const std::string text = Save(coordinator);
    EXPECT_LT(text.find("<k>2</k>"), text.find("<k>5</k>")) << text;
    EXPECT_NE(text.find("hasValue"), std::string::npos);

    CAIStreetCoordinator loaded;
    // A stored island replaces the container already there.
    loaded.GetStreetContainer(2)->m_StreetList = {{1, 1}, {1, 2}};
    // Island 4 does not occur in the text. Loading merges by island, so the result holds 2, 5 and
    // 7 from the text plus this one, which makes four containers.
    loaded.GetStreetContainer(4)->m_StreetList = {{8, 8}};
    ASSERT_TRUE(Load(loaded, text));
    ASSERT_EQ(loaded.m_StreetContainer.size(), 4u);
    using Tile = std::pair<LONG, LONG>;
    EXPECT_EQ(Tiles(*loaded.m_StreetContainer.at(5)), (std::vector<Tile> {{3, 4}, {3, 4}, {-2, 7}}));
    EXPECT_EQ(Tiles(*loaded.m_StreetContainer.at(2)), (std::vector<Tile> {{9, 1}}));
    EXPECT_EQ(Tiles(*loaded.m_StreetContainer.at(4)), (std::vector<Tile> {{8, 8}}));
    EXPECT_TRUE(loaded.m_StreetContainer.at(7)->m_StreetList.empty());
    EXPECT_EQ(loaded.m_StreetContainer.at(5)->m_IslandID, 5);
    // The kept container is a full member of the map after loading: the next save writes it along
    // with the loaded ones.
    EXPECT_EQ(Save(loaded).find("<k>4</k>") != std::string::npos, true);
}

TEST(AIStreetCoordinatorTest, BadStoredMapsFailAndAMissingOneKeepsTheContainers)
{
    const auto wrap = [](const std::string& inner) { return "<Computer>" + inner + "</Computer>"; };
    struct SCase {
        std::string m_Text;
        bool m_Ok;
        // Includes the container of island 8 that is created before each load, so 1 means that the
        // text added nothing.
        size_t m_Containers;
    };
    // In order: no map at all leaves things as they are; a key that is not a number fails the
    // load; an entry whose hasValue is 0 is accepted but adds no container; an unknown element
    // between key and value, and an array size of 9 with a single item, are both tolerated, giving
    // islands 8 and 3.
    const SCase cases[] = {
        {wrap(""), true, 1},
        {wrap("<m_StreetContainer><k>x</k><v><hasValue>1</hasValue></v></m_StreetContainer>"), false, 1},
        {wrap("<m_StreetContainer><k>3</k><v><hasValue>0</hasValue></v></m_StreetContainer>"), true, 1},
        {wrap("<m_StreetContainer><k>3</k><other/><v><hasValue>1</hasValue><m_IslandID>3</m_IslandID>"
              "<m_StreetList><arraysize>9</arraysize><i><x>1</x><y>2</y></i></m_StreetList></v></m_StreetContainer>"),
         true, 2},
    };
    for (const SCase& c : cases) {
        CAIStreetCoordinator coordinator;
        coordinator.GetStreetContainer(8);
        EXPECT_EQ(Load(coordinator, c.m_Text), c.m_Ok) << c.m_Text;
        EXPECT_EQ(coordinator.m_StreetContainer.size(), c.m_Containers) << c.m_Text;
    }
}

TEST(AIStreetCoordinatorTest, ATileOffEveryIslandAsksTheContainerOfIslandZero)
{
    CAIStreetCoordinator coordinator;
    // The question alone creates the container of island 0, although the answer is false. The next
    // line relies on that side effect.
    EXPECT_FALSE(coordinator.IsOwnStreetTile(POINT {4, 4}));
    ASSERT_EQ(coordinator.m_StreetContainer.count(0), 1u);
    coordinator.GetStreetContainer(0)->m_StreetList.push_back(POINT {4, 4});
    EXPECT_TRUE(coordinator.IsOwnStreetTile(POINT {4, 4}));
    EXPECT_FALSE(coordinator.IsOwnStreetTile(POINT {4, 5}));
}

namespace
{

class AIStreetCoordinatorWorldTest : public CStreetWorld {
protected:
    CAIStreetCoordinator& Streets() { return m_Computer.m_StreetCoordinator; }
    // Counts the nodes of the whole network, including streets that came with the map, so a test
    // compares a count taken before an order with one taken after it.
    int32 NodeCount()
    {
        std::vector<int32> ids;
        m_World->GetStreetBuilder()->CollectAllNodeIDs(ids);
        return static_cast<int32>(ids.size());
    }
};

} // namespace

TEST_F(AIStreetCoordinatorWorldTest, TheStreetKindFollowsTheClime)
{
    CIslandRecord* record = m_World->GetIsland(kIsland, false);
    ASSERT_NE(record, nullptr);
    // The clime is written straight into the island record, which lets one island stand for both
    // street kinds.
    record->Clime = 0;
    EXPECT_EQ(CAIStreetCoordinator::GetIslandStreetKind(kIsland), 10);
    record->Clime = 1;
    EXPECT_EQ(CAIStreetCoordinator::GetIslandStreetKind(kIsland), 12);
    record->Clime = 0;
    // Neither ID yields a street kind here; the result 0 is distinct from both 10 and 12, so a
    // caller can tell it apart from a real kind.
    EXPECT_EQ(CAIStreetCoordinator::GetIslandStreetKind(0), 0);
    EXPECT_EQ(CAIStreetCoordinator::GetIslandStreetKind(77), 0);
}

TEST_F(AIStreetCoordinatorWorldTest, APathStartingOffEveryIslandIsNeitherRecordedNorBuilt)
{
    const int32 nodes = NodeCount();
    std::vector<CStreetPoint> path(2);
    path[0].m_Position = TileCentre(4, 4);
    path[1].m_Position = TileCentre(kFreeX, kFreeZ);
    // The second point does lie on the island, so it is the first point alone that decides. Were
    // the island taken from any later point, this path would be recorded.
    ASSERT_EQ(m_World->GetIslandIDAtPosition(Ground(path[1].m_Position)), kIsland);
    Streets().BuildStreetPath(path, 10);
    EXPECT_TRUE(Streets().m_StreetContainer.empty());
    EXPECT_EQ(NodeCount(), nodes);
    // An empty path has no first point to take an island from, and must be left before one is
    // read.
    Streets().BuildStreetPath({}, 10);
    EXPECT_TRUE(Streets().m_StreetContainer.empty());
}

TEST_F(AIStreetCoordinatorWorldTest, TheSameStreetOrderedTwiceStandsTwice)
{
    const std::vector<CFixedVector2> points {TileCentre(kFreeX, kFreeZ), TileCentre(kFreeX + 1, kFreeZ),
                                             TileCentre(kFreeX + 2, kFreeZ)};
    m_Engine->SimulateTick();
    ASSERT_TRUE(Streets().BuildStreetThroughPoints(points));
    for (int32 i = 0; i < 3; ++i)
        EXPECT_TRUE(HasNodeOnTile(kFreeX + i, kFreeZ)) << i;
    // No tick runs between the order and this check, so GetGameTime still gives the time at which
    // the street was ordered.
    EXPECT_EQ(m_World->GetIsland(kIsland)->GetStreetChangeTime(), m_World->GetGameTime() + 200);
    const int32 nodes = NodeCount();
    ASSERT_TRUE(Streets().BuildStreetThroughPoints(points));
    EXPECT_EQ(NodeCount(), nodes);
    // Each order records its three tiles again, 3 + 3 = 6, while the world gains no node the
    // second time. The list is thus a log of orders, not a set of tiles.
    EXPECT_EQ(StreetTiles(kIsland), 6u);
    for (int32 i = 0; i < 3; ++i)
        EXPECT_TRUE(Streets().IsOwnStreetTile(POINT {kFreeX + i, kFreeZ})) << i;
    EXPECT_FALSE(Streets().IsOwnStreetTile(POINT {kFreeX + 3, kFreeZ}));
}

TEST_F(AIStreetCoordinatorWorldTest, PointsFartherThanATileApartStartANewRun)
{
    // The first run is laid; the last, on the Kontor, is refused.
    const std::vector<CFixedVector2> refusedLast {TileCentre(kFreeX, kFreeZ), TileCentre(kFreeX + 1, kFreeZ),
                                                  TileCentre(kBlockedX, kBlockedZ)};
    // Tiles 78 and 79 touch and form one run; the Kontor tile 70 is eight tiles away and begins
    // another. The return value is that of the last run, so false does not mean that nothing was
    // laid.
    EXPECT_FALSE(Streets().BuildStreetThroughPoints(refusedLast));
    EXPECT_TRUE(HasNodeOnTile(kFreeX, kFreeZ));
    EXPECT_TRUE(HasNodeOnTile(kFreeX + 1, kFreeZ));
    EXPECT_FALSE(HasNodeOnTile(kBlockedX, kBlockedZ));
    // Only the two tiles of the accepted run are recorded; the refused one leaves no entry.
    EXPECT_EQ(StreetTiles(kIsland), 2u);
    // A refused first run does not change the result of the last.
    const std::vector<CFixedVector2> refusedFirst {TileCentre(kBlockedX, kBlockedZ), TileCentre(kFreeX, kFreeZ + 2)};
    EXPECT_TRUE(Streets().BuildStreetThroughPoints(refusedFirst));
    EXPECT_TRUE(HasNodeOnTile(kFreeX, kFreeZ + 2));
    // Without points there is no run that could be refused, and the result is true.
    EXPECT_TRUE(Streets().BuildStreetThroughPoints({}));
}

TEST_F(AIStreetCoordinatorWorldTest, AnEdgeWalkCoversTheLongerSideWithoutTheFarCorner)
{
    struct SCase {
        RECT m_Rect;
        std::vector<POINT> m_Laid;
        std::vector<POINT> m_NotLaid;
    };
    const int32 x = kFreeX;
    const int32 z = kFreeZ;
    const SCase cases[] = {
        // A square walks its top edge; (right, top) is never visited.
        {{x, z, x + 3, z + 3}, {{x, z}, {x + 1, z}, {x + 2, z}}, {{x + 3, z}, {x, z + 1}}},
        // A tall rectangle walks its left edge, given in any corner order.
        {{x, z + 5, x + 1, z + 2}, {{x, z + 2}, {x, z + 3}, {x, z + 4}}, {{x, z + 5}, {x + 1, z + 2}}},
        // No width and no height: nothing.
        {{x + 5, z + 5, x + 5, z + 5}, {}, {{x + 5, z + 5}}},
    };
    for (const SCase& c : cases) {
        // The world is not reset between the cases, so each one uses tiles that the earlier ones
        // left free. The second rectangle comes with top 105 and bottom 102; put in order it is
        // one tile wide and three high, and tiles 102 to 104 of column 78 are laid.
        Streets().BuildStreetAlongEdge(c.m_Rect);
        for (const POINT& tile : c.m_Laid) {
            EXPECT_TRUE(HasNodeOnTile(tile.x, tile.y)) << tile.x << "," << tile.y;
            EXPECT_TRUE(Streets().IsOwnStreetTile(tile)) << tile.x << "," << tile.y;
        }
        for (const POINT& tile : c.m_NotLaid) {
            EXPECT_FALSE(HasNodeOnTile(tile.x, tile.y)) << tile.x << "," << tile.y;
            EXPECT_FALSE(Streets().IsOwnStreetTile(tile)) << tile.x << "," << tile.y;
        }
    }
}

TEST_F(AIStreetCoordinatorWorldTest, AnEdgeOverAStreetLaysTheRunsBesideIt)
{
    // The middle tile already carries a street: two runs of one tile each.
    const int32 x = kFreeX;
    const int32 z = kFreeZ;
    ASSERT_TRUE(Streets().BuildStreetThroughPoints({TileCentre(x + 1, z)}));
    const size_t before = StreetTiles(kIsland);
    Streets().BuildStreetAlongEdge(RECT {x, z, x + 3, z + 1});
    EXPECT_TRUE(HasNodeOnTile(x, z));
    EXPECT_TRUE(HasNodeOnTile(x + 2, z));
    // The walk covers tiles 78 to 80 and leaves out 79, which is already a street. One tile was
    // recorded before, three are now; unlike an order by points, the edge walk does not record the
    // existing tile a second time.
    EXPECT_EQ(StreetTiles(kIsland), before + 2);
}

TEST_F(AIStreetCoordinatorWorldTest, AFarmConnectionOnlyWalksTheFourDirections)
{
    CHandle* farm = Make(kWheatFarm, TileCentre(kFreeX, kFreeZ + 3), kPlayer);
    ASSERT_NE(farm, nullptr);
    const int32 nodes = NodeCount();
    // Angles are compared as they are and not wrapped: 360 is not taken for 0, nor -90 for 270.
    for (int32 direction : {45, 1, -90, 360})
        Streets().ConnectFarmToNextStreet(farm->m_ID, direction);
    for (int32 hid : {0, -1, 999999})
        Streets().ConnectFarmToNextStreet(hid, 0);
    EXPECT_EQ(NodeCount(), nodes);
    // The map is still empty, so a refused call ends before it asks for the island's container,
    // which would create it.
    EXPECT_TRUE(Streets().m_StreetContainer.empty());
}

TEST_F(AIStreetCoordinatorWorldTest, NodesOnAnotherPlayersGroundStay)
{
    const RECT own {76, 93, 81, 96};
    const RECT foreign {36, 28, 42, 32};
    ASSERT_EQ(Owner(78, 94), kPlayer);
    ASSERT_EQ(Owner(38, 30), 0);
    const std::vector<int32> ownNodes = NodesIn(own);
    const std::vector<int32> foreignNodes = NodesIn(foreign);
    ASSERT_FALSE(ownNodes.empty());
    ASSERT_FALSE(foreignNodes.empty());
    // The square's collection already leaves the foreign ones out.
    std::vector<int32> collected;
    Streets().CollectStreetNodesInSquare(2, collected, 39 * 4096, 30 * 4096);
    EXPECT_TRUE(collected.empty());
    // A tile is 4096 units wide, so 78 * 4096 + 2048 is the middle of tile 78.
    Streets().CollectStreetNodesInSquare(2, collected, 78 * 4096 + 2048, 94 * 4096 + 2048);
    EXPECT_FALSE(collected.empty());
    // The foreign nodes come first, so the removal has to skip them and carry on to reach the
    // player's own. The -5 is no node ID and must be passed over as well.
    std::vector<int32> listed = foreignNodes;
    listed.insert(listed.end(), ownNodes.begin(), ownNodes.end());
    listed.push_back(-5);
    Streets().RemoveStreetNodes(listed);
    EXPECT_TRUE(NodesIn(own).empty());
    EXPECT_EQ(NodesIn(foreign), foreignNodes);
}

TEST_F(AIStreetCoordinatorWorldTest, TheNativeRowConnectsABuildingToTheKontor)
{
    CHandle* kontor = Kontor(kPlayer, kIsland);
    ASSERT_NE(kontor, nullptr);
    CHandle* house = Make(102001, CFixedVector2(int64(kFreeX + 2) << 12, int64(kFreeZ + 4) << 12), kPlayer);
    ASSERT_NE(house, nullptr);
    // The script call takes its argument from this stack. It has to be empty afterwards, or the
    // leftover value would be taken as an argument by whatever runs next.
    CScriptStack stack {house->m_ID};
    int32 result = 0;
    ASSERT_TRUE(m_Computer.CallFunction(nullptr, 0x16800C2, stack, 1, &result));
    EXPECT_TRUE(stack.empty());
    EXPECT_GT(StreetTiles(kIsland), 1u);
    const AIStreetContainer* container = Streets().m_StreetContainer.at(kIsland).get();
    for (const POINT& tile : container->m_StreetList)
        EXPECT_TRUE(HasNodeOnTile(tile.x, tile.y)) << tile.x << "," << tile.y;
    // No building, nothing more.
    const size_t laid = StreetTiles(kIsland);
    Streets().ConnectBuildingToWarehouse(0);
    // An ID far beyond the Kontor's, which is not expected to name an object; like 0, it must add
    // no tile.
    Streets().ConnectBuildingToWarehouse(kontor->m_ID + 100000);
    EXPECT_EQ(StreetTiles(kIsland), laid);
}

TEST_F(AIStreetCoordinatorWorldTest, AFarmIsWalkedToTheNextStreet)
{
    // The island's own street runs along row 94, four tiles north of the farm.
    CHandle* farm = Make(kWheatFarm, TileCentre(kFreeX, 98), kPlayer);
    ASSERT_NE(farm, nullptr);
    ASSERT_TRUE(HasNodeOnTile(kFreeX, 94));
    // Direction 270 walks toward smaller z, from the farm at row 98 up to row 94.
    Streets().ConnectFarmToNextStreet(farm->m_ID, 270);
    ASSERT_GT(StreetTiles(kIsland), 1u);
    for (const POINT& tile : Streets().m_StreetContainer.at(kIsland)->m_StreetList)
        EXPECT_TRUE(HasNodeOnTile(tile.x, tile.y)) << tile.x << "," << tile.y;
    // Either row is accepted as the end of the walk: 95 is the last free tile before the street,
    // 94 the street itself.
    EXPECT_TRUE(Streets().IsOwnStreetTile(POINT {kFreeX, 95}) || Streets().IsOwnStreetTile(POINT {kFreeX, 94}));
}

TEST_F(AIStreetCoordinatorWorldTest, ABuildingIsConnectedTowardAStreetNearTheTarget)
{
    CHandle* house = Make(102001, CFixedVector2(int64(kFreeX) << 12, int64(kFreeZ + 2) << 12), kPlayer);
    ASSERT_NE(house, nullptr);
    // No street within three tiles of the point two tiles short of the target.
    EXPECT_FALSE(Streets().ConnectBuildingToward(house->m_ID, Ground(TileCentre(kFreeX, kFreeZ + 8))));
    EXPECT_EQ(StreetTiles(kIsland), 0u);
    EXPECT_FALSE(Streets().ConnectBuildingToward(0, Ground(TileCentre(kFreeX, 92))));
    // The house stands at row 102 and the target at 92, so the point two tiles short is row 94,
    // right on the island's street. The target at row 108 above gave row 106, with no street in
    // reach.
    EXPECT_TRUE(Streets().ConnectBuildingToward(house->m_ID, Ground(TileCentre(kFreeX, 92))));
    ASSERT_GT(StreetTiles(kIsland), 1u);
    // The tiles are recorded in the order of the path, so the last entry is its far end.
    const POINT last = Streets().m_StreetContainer.at(kIsland)->m_StreetList.back();
    // The path ends beside the street node it was aimed at, on row 94 or next to it.
    EXPECT_GE(last.y, 93);
    EXPECT_LE(last.y, 95);
}

TEST_F(AIStreetCoordinatorWorldTest, TwoBuildingsAreJoinedUnlessOneHasNoBlocking)
{
    CHandle* a = Make(102001, CFixedVector2(int64(kFreeX - 3) << 12, int64(kFreeZ + 5) << 12), kPlayer);
    CHandle* b = Make(102001, CFixedVector2(int64(kFreeX + 3) << 12, int64(kFreeZ + 5) << 12), kPlayer);
    CHandle* walker = Make(kWalker, TileCentre(kFreeX, kFreeZ + 7), kPlayer);
    ASSERT_TRUE(a && b && walker);
    EXPECT_FALSE(Streets().ConnectBuildings(a->m_ID, walker->m_ID));
    EXPECT_FALSE(Streets().ConnectBuildings(0, b->m_ID));
    EXPECT_FALSE(Streets().ConnectBuildings(a->m_ID, 0));
    // All three refusals happen before anything is laid; there is no half-built street to take
    // back.
    EXPECT_EQ(StreetTiles(kIsland), 0u);
    EXPECT_TRUE(Streets().ConnectBuildings(a->m_ID, b->m_ID));
    EXPECT_GT(StreetTiles(kIsland), 2u);
}

TEST_F(AIStreetCoordinatorWorldTest, AFarmAreasStreetsAreLaidAndRemovedByItsNodeChain)
{
    // Size 8 with the origin at the corner of (x, z + 2): pattern tile (px, pz) is world tile (x - 4 + px, z - 2 + pz).
    const int32 x = kFreeX;
    const int32 z = kFreeZ;
    CAIPattern pattern;
    pattern.m_Size = 8;
    pattern.m_MainPattern = new CAIPatternNode;
    CAIPatternNode* child = new CAIPatternNode;
    child->m_Parent = pattern.m_MainPattern;
    pattern.m_MainPattern->m_Childs.push_back(child);
    auto element = [](int32 type, LONG x1, LONG z1, LONG x2, LONG z2) {
        CAIPatternElement e;
        e.m_Type = type;
        e.m_Rect = RECT {x1, z1, x2, z2};
        return e;
    };
    // Type 6 is laid as a street along the longer side of its rectangle. Here that is the top
    // edge, pattern tiles 2 to 5 in row 2, which are world tiles x - 2 to x + 1 in row z.
    pattern.m_MainPattern->m_Elements = {element(6, 2, 2, 6, 3)};
    // The street runs down pattern column 2, rows 5 to 7, so world column x - 2, rows z + 3 to z +
    // 5. The type 1 rectangle covers x to x + 2 and z + 2 to z + 4.
    child->m_Elements = {element(6, 2, 5, 3, 8), element(1, 4, 4, 7, 7)};
    CAIFarmPositions area(CFixedVector3(int64(x) << 12, 0, int64(z + 2) << 12), kIsland);
    area.m_Pattern = &pattern;
    area.m_CurrentNode = child;
    // The current node is the child, yet the parent's street is laid too: the build follows
    // m_Parent up the chain. The removals below treat only the node they are given.
    Streets().BuildPatternStreets(area);
    for (int32 dx = -2; dx <= 1; ++dx)
        EXPECT_TRUE(HasNodeOnTile(x + dx, z)) << dx;
    for (int32 dz = 3; dz <= 5; ++dz)
        EXPECT_TRUE(HasNodeOnTile(x - 2, z + dz)) << dz;
    ASSERT_TRUE(Streets().BuildStreetThroughPoints({TileCentre(x + 1, z + 3), TileCentre(x + 2, z + 3)}));
    // The reservations only: the street inside the farm rectangle goes.
    Streets().RemoveStreetsUnderPattern(child, area, true);
    EXPECT_FALSE(HasNodeOnTile(x + 1, z + 3));
    EXPECT_FALSE(HasNodeOnTile(x + 2, z + 3));
    EXPECT_TRUE(HasNodeOnTile(x - 2, z + 4));
    // Every element of the node: its street run goes too, the parent's stays.
    Streets().RemoveStreetsUnderPattern(child, area, false);
    EXPECT_FALSE(HasNodeOnTile(x - 2, z + 4));
    EXPECT_TRUE(HasNodeOnTile(x, z));
}
