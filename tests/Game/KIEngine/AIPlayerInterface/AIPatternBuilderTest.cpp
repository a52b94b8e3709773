// The pattern builder: its placement arithmetic, ids, look-ups and savegame
// form on their own, and BuildPattern's three passes on the bundled map's
// island 2, where player 1 owns the ground around its Kontor.

#include "tests/Game/KIEngine/AIPlayerInterface/AIStreetWorldTestSupport.h"

#include "Game/KIEngine/AIPatternManager.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

using namespace AIStreetTest;

namespace
{

constexpr int32 kCentral = CAIPatternBuilder::kCentralBuildingGUID;

// A pattern of the size whose main node holds the elements.
struct SPattern {
    // A pattern made without elements still has a main node, so an empty node can be told apart
    // from a null one.
    explicit SPattern(int32 size, std::vector<CAIPatternElement> elements = {})
    {
        m_Pattern.m_Size = size;
        m_Pattern.m_MainPattern = new CAIPatternNode;
        m_Pattern.m_MainPattern->m_Elements = std::move(elements);
    }
    CAIPatternNode* Node() { return m_Pattern.m_MainPattern; }
    CAIPattern m_Pattern;
};

// The corners go into left, top, right and bottom as given, with z in top and bottom, and are
// never sorted; some tests pass the larger corner first.
CAIPatternElement Element(int32 type, LONG x1, LONG z1, LONG x2, LONG z2, int32 direction = 0)
{
    CAIPatternElement element;
    element.m_Type = type;
    element.m_Rect = RECT {x1, z1, x2, z2};
    element.m_Direction = direction;
    return element;
}

// Serialize both writes and reads; the mode in which the archive was opened decides. Load below
// opens the same element name and is void because ASSERT_ returns on failure.
std::string Save(CAIPatternBuilder& builder)
{
    CTestMemoryFile file;
    CInOut out;
    EXPECT_TRUE(out.Open(&file, false, true, false));
    out.BeginElement("Computer");
    EXPECT_TRUE(builder.Serialize(out));
    out.EndElement("Computer");
    return file.Text();
}

void Load(CAIPatternBuilder& builder, const std::string& text)
{
    CTestMemoryFile stored(text);
    CInOut in;
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("Computer"));
    EXPECT_TRUE(builder.Serialize(in));
    in.EndElement("Computer");
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST(AIPatternBuilderTest, ElementRectanglesArePlacedAroundTheOrigin)
{
    struct SCase {
        int32 m_Size;
        int64 m_OriginX;
        int64 m_OriginZ;
        RECT m_Element;
        RECT m_World;
        int64 m_CentreX;
        int64 m_CentreZ;
    };
    const int64 t = 4096;
    // A coordinate c becomes (c - size / 2) * 4096 + origin, with an integer half. In the second
    // case, size 7 and origin x 40 tiles, 0 becomes 40 - 3 = 37 and 7 becomes 40 + 4 = 44 tiles.
    const SCase cases[] = {
        // Size 7: half 3, so coordinate 3 is the origin itself.
        {7, 40 * t, 50 * t, {3, 3, 3, 3}, {LONG(40 * t), LONG(50 * t), LONG(40 * t), LONG(50 * t)}, 0, 0},
        {7, 40 * t, 50 * t, {0, 1, 7, 4}, {LONG(37 * t), LONG(48 * t), LONG(44 * t), LONG(51 * t)}, 0, -1 * t},
        // The corner order is kept; the centre's halves truncate toward zero.
        {8, 0, 0, {5, 0, 0, -3}, {LONG(1 * t), LONG(-4 * t), LONG(-4 * t), LONG(-7 * t)}, -2 * t, -5 * t},
        {20, 2048, 0, {0, 0, 20, 20}, {LONG(-10 * t + 2048), LONG(-10 * t), LONG(10 * t + 2048), LONG(10 * t)}, 0, 0},
        // Only the low 32 bits of the origin count.
        {4, (int64(1) << 32) + 8 * t, 0, {2, 2, 3, 3}, {LONG(8 * t), 0, LONG(9 * t), LONG(1 * t)}, 0, 0},
    };
    for (const SCase& c : cases) {
        CAIPattern pattern;
        pattern.m_Size = c.m_Size;
        const CFixedVector3 origin(c.m_OriginX, 77, c.m_OriginZ);
        const RECT& e = c.m_Element;
        const RECT placed = CAIPatternBuilder::GetElementWorldRect(&pattern, origin, e.left, e.top, e.right, e.bottom);
        EXPECT_TRUE(SameRect(placed, c.m_World)) << c.m_Size << ": " << placed.left << " " << placed.top << " "
                                                 << placed.right << " " << placed.bottom;
        // The centre is the truncated mean of two corners minus the half size: for size 8 and z
        // from 0 to -3, -3 / 2 gives -1, and -1 - 4 is -5 tiles. The origin is not added, so the
        // result is relative to it.
        const CFixedVector3 centre = CAIPatternBuilder::GetElementCentre(&pattern, e.left, e.top, e.right, e.bottom);
        EXPECT_EQ(centre.m_x, c.m_CentreX) << c.m_Size;
        EXPECT_EQ(centre.m_z, c.m_CentreZ) << c.m_Size;
        EXPECT_EQ(centre.m_y, 0);
    }
}

TEST(AIPatternBuilderTest, IdsAreUsedUpByEveryStampedNode)
{
    CAIComputer computer(kPlayer);
    computer.LinkComponents();
    CAIPatternBuilder& builder = computer.m_PatternBuilder;
    SPattern empty(8);
    // Types other than 1, 2, 5 and 6 are ignored.
    SPattern ignored(8, {Element(3, 0, 0, 4, 4), Element(4, 1, 1, 2, 2), Element(3, 2, 2, 6, 6)});
    // A null node is refused before an id is drawn, so the counter stays at 0 and the next pattern
    // gets 1.
    EXPECT_EQ(builder.BuildPattern(kIsland, &empty.m_Pattern, nullptr, CFixedVector3()), -1);
    EXPECT_EQ(builder.m_CurrentUniqueID, 0);
    // A node without elements still counts as stamped and uses up an id, which is also the return
    // value.
    EXPECT_EQ(builder.BuildPattern(kIsland, &empty.m_Pattern, empty.Node(), CFixedVector3()), 1);
    EXPECT_EQ(builder.BuildPattern(kIsland, &ignored.m_Pattern, ignored.Node(), CFixedVector3(5, 0, 5)), 2);
    EXPECT_EQ(builder.m_CurrentUniqueID, 2);
    EXPECT_TRUE(builder.m_AIAreas.empty());
    EXPECT_TRUE(builder.m_ProblemPatterns.empty());
    EXPECT_TRUE(computer.m_StreetCoordinator.m_StreetContainer.empty());
    // The counter is raised first and then returned, so it holds the last id given out and not the
    // next free one.
    EXPECT_EQ(builder.NextUniqueID(), 3);
}

TEST(AIPatternBuilderTest, ReservationsAreFoundByIdInOrder)
{
    CAIPatternBuilder builder;
    builder.m_AIAreas = {CAIAreaReservation(1, 1, RECT {0, 0, 1, 1}, 90), CAIAreaReservation(2, 2, RECT {}, 0),
                         CAIAreaReservation(1, 2, RECT {2, 2, 3, 3}, 0), CAIAreaReservation(1, 1, RECT {}, 180)};
    CAIAreaReservation* first = builder.FindReservation(1);
    // The look-ups return pointers into the vector, so they hold only as long as m_AIAreas is not
    // resized.
    ASSERT_EQ(first, &builder.m_AIAreas[0]);
    // The search goes on behind the entry passed in, which is how all reservations of one pattern
    // are visited. A null entry gives null and does not restart from the front.
    CAIAreaReservation* second = builder.FindNextReservation(1, first);
    EXPECT_EQ(second, &builder.m_AIAreas[2]);
    EXPECT_EQ(builder.FindNextReservation(1, second), &builder.m_AIAreas[3]);
    EXPECT_EQ(builder.FindNextReservation(1, &builder.m_AIAreas[3]), nullptr);
    EXPECT_EQ(builder.FindNextReservation(2, &builder.m_AIAreas[1]), nullptr);
    EXPECT_EQ(builder.FindReservation(3), nullptr);
    EXPECT_EQ(builder.FindNextReservation(1, nullptr), nullptr);
    const CAIAreaReservation defaults;
    EXPECT_EQ(defaults.m_ID, -1);
    EXPECT_EQ(defaults.m_Type, 0);
}

TEST(AIPatternBuilderTest, TheBuilderRoundTripsAndAMissingMemberKeepsItsValue)
{
    CAIPatternBuilder builder;
    builder.m_CurrentUniqueID = 9;
    builder.m_ProblemPatterns = {4, 4, 7};
    // Left lies beyond right in the first rectangle, so the round trip also shows that rectangles
    // are not normalised.
    builder.m_AIAreas = {CAIAreaReservation(4, 1, RECT {5, -6, 1, 8}, 270), CAIAreaReservation(7, 2, RECT {1, 2, 3, 4}, 0)};
    const std::string text = Save(builder);
    CAIPatternBuilder loaded;
    // An entry is already there before loading; the size of 2 afterwards shows that the list is
    // replaced and not appended to.
    loaded.m_AIAreas.emplace_back();
    Load(loaded, text);
    EXPECT_EQ(loaded.m_CurrentUniqueID, 9);
    EXPECT_EQ(loaded.m_ProblemPatterns, builder.m_ProblemPatterns);
    ASSERT_EQ(loaded.m_AIAreas.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(loaded.m_AIAreas[i].m_ID, builder.m_AIAreas[i].m_ID) << i;
        EXPECT_EQ(loaded.m_AIAreas[i].m_Type, builder.m_AIAreas[i].m_Type) << i;
        EXPECT_EQ(loaded.m_AIAreas[i].m_StreetDirection, builder.m_AIAreas[i].m_StreetDirection) << i;
        EXPECT_TRUE(SameRect(loaded.m_AIAreas[i].m_FarmRect, builder.m_AIAreas[i].m_FarmRect)) << i;
    }
    CAIPatternBuilder partial;
    partial.m_CurrentUniqueID = 3;
    // The text has no counter and no problem list, so the counter keeps 3. The single entry gives
    // only an id; its type is then the default of a fresh reservation, 0.
    Load(partial, "<Computer><m_AIAreas><i><m_ID>5</m_ID></i></m_AIAreas></Computer>");
    EXPECT_EQ(partial.m_CurrentUniqueID, 3);
    ASSERT_EQ(partial.m_AIAreas.size(), 1u);
    EXPECT_EQ(partial.m_AIAreas[0].m_ID, 5);
    EXPECT_EQ(partial.m_AIAreas[0].m_Type, 0);
}

TEST(AIPatternBuilderTest, TheFarmAreaNearestInOrderGoesWhenCloserThanTheDistance)
{
    const int64 t = 4096;
    struct SCase {
        std::vector<CFixedVector3> m_Areas;
        CFixedVector3 m_Position;
        int32 m_Tiles;
        std::vector<size_t> m_Left;
    };
    // The comparison is strict and uses the full 3D distance. With 7 tiles, (3, 5) lies sqrt(34) =
    // 5.8 tiles away and goes, while (3, 7) at sqrt(58) = 7.6 stays. One call removes at most one
    // area.
    const SCase cases[] = {
        // The first closer one goes, even when a later one is closer still.
        {{{9 * t, 0, 0}, {6 * t, 0, 0}, {1 * t, 0, 0}}, {}, 7, {0, 2}},
        // Exactly the distance stays; the height counts.
        {{{7 * t, 0, 0}, {0, 7 * t, 0}, {3 * t, 7 * t, 0}}, {}, 7, {0, 1, 2}},
        {{{3 * t, 5 * t, 0}}, {}, 7, {}},
        {{}, {}, 7, {}},
    };
    for (const SCase& c : cases) {
        CAIFarmBuilder farms;
        for (const CFixedVector3& origin : c.m_Areas)
            farms.m_FarmAreas.emplace_back(origin, kIsland);
        farms.RemoveFarmAreaNear(c.m_Position, c.m_Tiles);
        ASSERT_EQ(farms.m_FarmAreas.size(), c.m_Left.size());
        for (size_t i = 0; i < c.m_Left.size(); ++i)
            EXPECT_TRUE(CFixedVector3::Equals(farms.m_FarmAreas[i].m_loc, c.m_Areas[c.m_Left[i]])) << i;
    }
}

namespace
{

class AIPatternBuilderWorldTest : public CStreetWorld {
protected:
    CAIPatternBuilder& Builder() { return m_Computer.m_PatternBuilder; }
    std::vector<CHandle*> CentralBuildings()
    {
        std::vector<CHandle*> found;
        std::vector<CBaseObject*> objects;
        m_World->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, m_World->GetWidth(), m_World->GetHeight()},
                                  objects);
        for (CBaseObject* object : objects)
            if (object->m_GUID == kCentral && object->m_PlayerID == kPlayer)
                found.push_back(GetHandleByHID(object->m_ID, m_World));
        return found;
    }
};

} // namespace

TEST_F(AIPatternBuilderWorldTest, APatternStandsWithItsBuildingStreetsAndReservations)
{
    // Size 8 centred on the free ground: pattern tile (4, 4) is the origin's tile.
    SPattern pattern(8, {Element(2, 0, 0, 2, 3), Element(6, 2, 4, 5, 5), Element(5, 3, 1, 5, 3),
                         Element(1, 6, 7, 4, 6, 90), Element(6, 5, 4, 3, 5)});
    // The origin is a tile corner, and the half size 4 is taken off each pattern coordinate. The
    // type 5 element spans (3, 1) to (5, 3), so its centre is (4, 2) and the building lands 2 rows
    // before the origin, on row kFreeZ.
    const CFixedVector3 origin(int64(kFreeX) << 12, 0, int64(kFreeZ + 2) << 12);
    m_Engine->SimulateTick();
    const int32 id = Builder().BuildPattern(kIsland, &pattern.m_Pattern, pattern.Node(), origin);
    ASSERT_EQ(id, 1);
    const std::vector<CHandle*> built = CentralBuildings();
    ASSERT_EQ(built.size(), 1u);
    // At the element's centre, as the placement aligned it.
    EXPECT_LE(std::abs(built[0]->m_Position.m_x - (int64(kFreeX) << 12)), 2048);
    EXPECT_LE(std::abs(built[0]->m_Position.m_z - (int64(kFreeZ) << 12)), 2048);
    EXPECT_EQ(m_World->GetIsland(kIsland)->GetBuildingTimeStamp(), m_World->GetGameTime());
    // The street run: tiles x - 2 .. x, row z + 2; the reversed run is empty.
    for (int32 dx = -2; dx <= 0; ++dx) {
        EXPECT_TRUE(HasNodeOnTile(kFreeX + dx, kFreeZ + 2)) << dx;
        EXPECT_TRUE(m_Computer.m_StreetCoordinator.IsOwnStreetTile(POINT {kFreeX + dx, kFreeZ + 2})) << dx;
    }
    // The far edge of a run is exclusive: x from 2 to 5 covers the pattern tiles 2, 3 and 4, which
    // are dx -2, -1 and 0.
    EXPECT_FALSE(HasNodeOnTile(kFreeX + 1, kFreeZ + 2));
    EXPECT_TRUE(Builder().m_ProblemPatterns.empty());
    // Only the elements of types 1 and 2 leave reservations here; the building and the streets do
    // not. They stand in the order of the pattern's elements.
    ASSERT_EQ(Builder().m_AIAreas.size(), 2u);
    const int64 t = 4096;
    const CAIAreaReservation& production = Builder().m_AIAreas[0];
    EXPECT_EQ(production.m_ID, id);
    EXPECT_EQ(production.m_Type, 2);
    EXPECT_EQ(production.m_StreetDirection, 0);
    EXPECT_TRUE(SameRect(production.m_FarmRect, RECT {LONG((kFreeX - 4) * t), LONG((kFreeZ - 2) * t),
                                                      LONG((kFreeX - 2) * t), LONG((kFreeZ + 1) * t)}));
    const CAIAreaReservation& farm = Builder().m_AIAreas[1];
    EXPECT_EQ(farm.m_Type, 1);
    EXPECT_EQ(farm.m_StreetDirection, 90);
    // The farm element has its larger corner first, and the reservation keeps that order: left is
    // kFreeX + 2, right is kFreeX.
    EXPECT_TRUE(SameRect(farm.m_FarmRect, RECT {LONG((kFreeX + 2) * t), LONG((kFreeZ + 5) * t), LONG(kFreeX * t),
                                                LONG((kFreeZ + 4) * t)}));
}

TEST_F(AIPatternBuilderWorldTest, TwoRefusedStreetRunsNoteTheIdTwice)
{
    // Both runs reach onto the Kontor, where no street tile goes.
    SPattern pattern(4, {Element(6, 0, 2, 2, 3), Element(6, 3, 1, 4, 2), Element(1, 0, 0, 1, 1)});
    const CFixedVector3 origin(int64(kBlockedX) << 12, 0, int64(kBlockedZ) << 12);
    const int32 id = Builder().BuildPattern(kIsland, &pattern.m_Pattern, pattern.Node(), origin);
    // A refused street does not fail the pattern: the id is returned and the reservation of the
    // third element is still made.
    EXPECT_EQ(id, 1);
    // The id is noted once for each refused run, without a check for duplicates.
    EXPECT_EQ(Builder().m_ProblemPatterns, (std::vector<int32> {1, 1}));
    EXPECT_EQ(Builder().m_AIAreas.size(), 1u);
    // A refused run leaves no tile behind, not even the one at its start.
    EXPECT_EQ(StreetTiles(kIsland), 0u);
    EXPECT_FALSE(HasNodeOnTile(kBlockedX - 2, kBlockedZ));
}

TEST_F(AIPatternBuilderWorldTest, AFailingSecondCentralBuildingLeavesTheFirstAndDropsTheFarmAreaNearIt)
{
    // The second building's site lies in the sea beyond the island's edge.
    SPattern pattern(8, {Element(5, 3, 1, 5, 3), Element(6, 2, 4, 5, 5), Element(5, -60, 3, -58, 5),
                         Element(1, 0, 0, 2, 2)});
    const CFixedVector3 origin(int64(kFreeX) << 12, 0, int64(kFreeZ + 2) << 12);
    // The second building's centre is x (-60 - 58) / 2 = -59, and less the half size 4 that is 63
    // tiles left of the origin; z is 4 - 4 = 0, the origin's own row.
    const CFixedVector3 secondSite(int64(kFreeX - 63) << 12, 0, int64(kFreeZ + 2) << 12);
    CAIFarmBuilder& farms = m_Computer.m_FarmBuilder;
    // The first area is near the origin and far from the failing site. The other two both lie one
    // tile from that site, and only the earlier of them is dropped.
    farms.m_FarmAreas.emplace_back(CFixedVector3(origin.m_x, 0, origin.m_z + 3 * 4096), kIsland);
    farms.m_FarmAreas.emplace_back(CFixedVector3(secondSite.m_x + 4096, 0, secondSite.m_z), kIsland);
    farms.m_FarmAreas.emplace_back(CFixedVector3(secondSite.m_x, 0, secondSite.m_z - 4096), kIsland);
    // The call returns -1 although id 1 has been used up, and the first building is not taken
    // back.
    EXPECT_EQ(Builder().BuildPattern(kIsland, &pattern.m_Pattern, pattern.Node(), origin), -1);
    EXPECT_EQ(Builder().m_CurrentUniqueID, 1);
    EXPECT_EQ(CentralBuildings().size(), 1u);
    ASSERT_EQ(farms.m_FarmAreas.size(), 2u);
    EXPECT_EQ(farms.m_FarmAreas[0].m_loc.m_z, origin.m_z + 3 * 4096);
    EXPECT_EQ(farms.m_FarmAreas[1].m_loc.m_z, secondSite.m_z - 4096);
    // The street stands between the two buildings in the element list, yet none is built: the
    // central buildings are tried first, and a failure ends the call before streets and
    // reservations.
    EXPECT_TRUE(Builder().m_AIAreas.empty());
    EXPECT_TRUE(Builder().m_ProblemPatterns.empty());
    EXPECT_EQ(StreetTiles(kIsland), 0u);
}

TEST(AIPatternBuilderTest, TheComputerPlayerSavesItsPatternsAndStreetsWithItself)
{
    CAIComputer computer(kPlayer);
    computer.LinkComponents();
    computer.m_PatternBuilder.m_CurrentUniqueID = 4;
    computer.m_PatternBuilder.m_ProblemPatterns = {2};
    computer.m_PatternBuilder.m_AIAreas = {CAIAreaReservation(3, 1, RECT {1, 2, 3, 4}, 180)};
    computer.m_StreetCoordinator.GetStreetContainer(2)->m_StreetList = {{7, 8}, {7, 9}};
    CTestMemoryFile file;
    {
        CInOut out;
        ASSERT_TRUE(out.Open(&file, false, true, false));
        out.BeginElement("m_AIComputer");
        EXPECT_TRUE(computer.Serialize(out));
        out.EndElement("m_AIComputer");
    }
    const std::string text = file.Text();
    CAIComputer loaded(kPlayer);
    loaded.LinkComponents();
    {
        CTestMemoryFile stored(text);
        CInOut in;
        ASSERT_TRUE(in.Open(&stored, true, true, false));
        ASSERT_TRUE(in.BeginElement("m_AIComputer"));
        EXPECT_TRUE(loaded.Serialize(in));
        in.EndElement("m_AIComputer");
    }
    EXPECT_EQ(loaded.m_PatternBuilder.m_CurrentUniqueID, 4);
    EXPECT_EQ(loaded.m_PatternBuilder.m_ProblemPatterns, std::vector<int32> {2});
    ASSERT_EQ(loaded.m_PatternBuilder.m_AIAreas.size(), 1u);
    EXPECT_EQ(loaded.m_PatternBuilder.m_AIAreas[0].m_StreetDirection, 180);
    ASSERT_EQ(loaded.m_StreetCoordinator.m_StreetContainer.count(2), 1u);
    EXPECT_EQ(loaded.m_StreetCoordinator.m_StreetContainer.at(2)->m_StreetList.size(), 2u);
    // Saving the loaded player again must give the identical text, which covers saved members that
    // are not compared one by one above.
    CTestMemoryFile again;
    {
        CInOut out;
        ASSERT_TRUE(out.Open(&again, false, true, false));
        out.BeginElement("m_AIComputer");
        EXPECT_TRUE(loaded.Serialize(out));
        out.EndElement("m_AIComputer");
    }
    EXPECT_EQ(again.Text(), text);
}

TEST_F(AIPatternBuilderWorldTest, TheCentralBuildingClearsTheStreetsOfItsInfluenceSquare)
{
    // Influence 3: the square reaches 5 tiles from the building.
    ASSERT_TRUE(m_Computer.m_StreetCoordinator.BuildStreetThroughPoints(
        {TileCentre(kFreeX + 4, kFreeZ), TileCentre(kFreeX + 4, kFreeZ + 1)}));
    // This tile is 6 away in x, just outside the square, and serves as the counterexample that
    // must survive.
    ASSERT_TRUE(m_Computer.m_StreetCoordinator.BuildStreetThroughPoints({TileCentre(kFreeX + 6, kFreeZ + 3)}));
    SPattern pattern(8, {Element(5, 3, 1, 5, 3)});
    const CFixedVector3 origin(int64(kFreeX) << 12, 0, int64(kFreeZ + 2) << 12);
    ASSERT_EQ(Builder().BuildPattern(kIsland, &pattern.m_Pattern, pattern.Node(), origin), 1);
    ASSERT_EQ(CentralBuildings().size(), 1u);
    EXPECT_FALSE(HasNodeOnTile(kFreeX + 4, kFreeZ));
    EXPECT_FALSE(HasNodeOnTile(kFreeX + 4, kFreeZ + 1));
    EXPECT_TRUE(HasNodeOnTile(kFreeX + 6, kFreeZ + 3));
}
