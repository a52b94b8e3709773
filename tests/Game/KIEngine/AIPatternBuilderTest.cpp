// The computer player's pattern builder in the bundled world: ids used up,
// central buildings placed (a failing one ends the stamp and drops the farm
// area near it), street runs handed over, reservations in corner order.

#include "tests/Game/Island/WalkingTestSupport.h"

#include "Components2/GOP/StreetPlanner.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "engine/base/InOut.h"
#include "platform/WideString.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace WalkingTest;

namespace
{

constexpr int32 kPlayer = 1;
constexpr int32 kIsland = 2;

// The central building of the farm patterns, as a small warehouse.
const char* kCentralAsset = R"(<Assets>
<Asset><Template>Building</Template><Values><Standard><Name>pattern warehouse</Name><GUID>35100</GUID></Standard>
<Object><Variations><Item><Filename>data/graphics/buildings/peasant_house_01.cfg</Filename></Item></Variations></Object>
<Building></Building><Influence><InfluenceRadius>3</InfluenceRadius></Influence>
</Values></Asset>
</Assets>)";

// The corners go into the rectangle unsorted, so a test can hand in reversed ones, such as x from
// 6 to 2, and check what the builder makes of them.
CAIPatternElement Element(int32 type, int32 x1, int32 z1, int32 x2, int32 z2, int32 direction = 0)
{
    CAIPatternElement element;
    element.m_Type = type;
    element.m_Rect = RECT {x1, z1, x2, z2};
    element.m_Direction = direction;
    return element;
}

// A tile is 4096 units wide, so adding 2048 moves from its corner to its middle: tile 4 gives 4 *
// 4096 + 2048 = 18432. The cast comes first so that the product is computed in 64 bits.
CFixedVector3 TileCentre(int32 x, int32 z)
{
    return CFixedVector3(int64(x) * 4096 + 2048, 0, int64(z) * 4096 + 2048);
}

// Fixture for stamping one hand-made pattern: a test fills Elements(), calls Build() with an
// origin and then reads the ids, reservations, problem list and street tiles that the stamp left
// behind. The pattern is 8 tiles wide, so coordinate 4 of an element falls on the origin.
class AIPatternBuilderTest : public CWalkingWorld {
protected:
    void SetUp() override
    {
        CWalkingWorld::SetUp();
        std::filesystem::create_directories("mod");
        // The temporary stream is closed at the end of this statement, so the whole file is
        // written before LoadOverrideFile reads it.
        std::ofstream("mod/Pattern.xml") << kCentralAsset;
        ASSERT_TRUE(
            CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Pattern.xml").c_str()));
        StartMap();
        m_Computer.LinkComponents();
        m_Computer.m_IsAutomaticBuild = false;
        m_Pattern.m_Size = 8;
        m_Pattern.m_MainPattern = new CAIPatternNode;
    }
    void TearDown() override
    {
        // The engine goes before the asset definitions are loaded anew. They are a singleton that
        // outlives the fixture, so the override from SetUp must not be left to the next test in
        // the process.
        m_Engine.reset();
        CAssetDefinitions::GetInstance()->Load();
        CWalkingWorld::TearDown();
    }
    CAIPatternBuilder& Builder() { return m_Computer.m_PatternBuilder; }
    std::vector<CAIPatternElement>& Elements() { return m_Pattern.m_MainPattern->m_Elements; }
    int32 Build(const CFixedVector3& origin)
    {
        return Builder().BuildPattern(kIsland, m_Pattern, m_Pattern.m_MainPattern, origin);
    }
    // The centre of the first square of 9 x 9 tiles on island 2 where the
    // player may lay streets, in scan order (its corner tile's centre).
    CFixedVector3 Inland()
    {
        // A tile is free when the player owns it, no street node lies within half a tile (2048) of
        // its centre, and the planner would accept a street there. A negative node index means
        // none was found; the distance is not used.
        CStreetPlanner& planner = *m_World->GetStreetBuilder()->GetPlanner();
        auto free = [&](int32 x, int32 z) {
            const CFixedVector3 c = TileCentre(x, z);
            int64 distance = 0;
            return m_World->GetTerritoryOwner(c, 0, 0, 0) == kPlayer &&
                   planner.FindNearestNode(CFixedVector2(c.m_x, c.m_z), 2048, distance) < 0 &&
                   planner.CanPlaceStreetTile(CFixedVector2(c.m_x, c.m_z), 10, kPlayer);
        };
        // With the margin of 4 tiles on each side the scan looks at tiles 64 to 95 in x and 80 to
        // 111 in z.
        for (int32 z = 84; z < 108; ++z)
            for (int32 x = 68; x < 92; ++x) {
                bool ok = true;
                for (int32 dz = -4; dz <= 4 && ok; ++dz)
                    for (int32 dx = -4; dx <= 4 && ok; ++dx)
                        ok = free(x + dx, z + dz);
                // The result is the tile's corner, without the 2048 of TileCentre, so the edges of
                // a pattern of even size fall on tile borders.
                if (ok)
                    return CFixedVector3(int64(x) * 4096, 0, int64(z) * 4096);
            }
        ADD_FAILURE() << "no free square";
        return CFixedVector3();
    }

    CAIComputer m_Computer {kPlayer};
    CAIPattern m_Pattern;
};

// A null node gives -1 and leaves the counter at 0. An existing node takes an id even if it holds
// no elements: the empty one gets 1, the one with types 3 and 4 gets 2.
TEST_F(AIPatternBuilderTest, IdsAreUsedUpEvenWhenNothingIsStamped)
{
    EXPECT_EQ(Builder().BuildPattern(kIsland, m_Pattern, nullptr, Inland()), -1);
    EXPECT_EQ(Builder().m_CurrentUniqueID, 0);
    EXPECT_EQ(Build(Inland()), 1);
    // Types other than 1, 2, 5 and 6 change nothing.
    Elements() = {Element(3, 0, 0, 4, 4), Element(4, 1, 1, 3, 3)};
    EXPECT_EQ(Build(Inland()), 2);
    EXPECT_TRUE(Builder().m_AIAreas.empty());
    EXPECT_TRUE(Builder().m_ProblemPatterns.empty());
    EXPECT_TRUE(m_Computer.m_StreetCoordinator.m_StreetContainer.empty());
}

TEST_F(AIPatternBuilderTest, ElementCoordinatesAreTakenAroundThePatternsCentre)
{
    // An odd size is halved downwards, 7 / 2 = 3, so element coordinate 3 is the origin itself.
    m_Pattern.m_Size = 7;
    const CFixedVector3 origin(100000, 5, -40000);
    const RECT at = CAIPatternBuilder::GetElementWorldRect(m_Pattern, origin, 3, 3, 5, 1);
    EXPECT_EQ(at.left, 100000);
    EXPECT_EQ(at.top, -40000);
    EXPECT_EQ(at.right, 100000 + 2 * 4096);
    EXPECT_EQ(at.bottom, -40000 - 2 * 4096);
    // The expected centre fits halving the sum of the corners before the half size is taken off: x
    // (3 + 6) / 2 = 4, minus 3 is 1; z (3 + 0) / 2 = 1, minus 3 is -2. Halving the offsets instead
    // would give -3 / 2 = -1 for z.
    const CFixedVector3 centre = CAIPatternBuilder::GetElementCentre(m_Pattern, 3, 3, 6, 0);
    EXPECT_EQ(centre.m_x, 1 * 4096);
    EXPECT_EQ(centre.m_z, -2 * 4096);
    EXPECT_EQ(centre.m_y, 0);
}

TEST_F(AIPatternBuilderTest, ReservationsKeepTheirCornersAndAreFoundByTheirId)
{
    Elements() = {Element(1, 6, 0, 2, 4, 90), Element(2, 0, 0, 1, 1, 270), Element(1, 0, 5, 1, 6, 180)};
    const CFixedVector3 origin(8 * 4096, 0, 8 * 4096);
    const int32 id = Build(origin);
    ASSERT_EQ(id, 1);
    const std::vector<CAIAreaReservation>& areas = Builder().m_AIAreas;
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0].m_Type, 1);
    // Origin tile 8 plus 6 - 4 gives 10 for the left edge, and 8 plus 2 - 4 gives 6 for the right
    // one: the reversed corners are kept.
    EXPECT_EQ(areas[0].m_FarmRect.left, 10 * 4096);
    EXPECT_EQ(areas[0].m_FarmRect.right, 6 * 4096);
    EXPECT_EQ(areas[0].m_StreetDirection, 90);
    // The element asked for 270, but a reservation of type 2 is stored with direction 0; those of
    // type 1 keep theirs.
    EXPECT_EQ(areas[1].m_StreetDirection, 0);
    EXPECT_EQ(areas[2].m_StreetDirection, 180);
    // The second stamp appends three more reservations under id 2, starting at index 3. Growing
    // the vector may move its entries, so the addresses below are taken after this call.
    Build(origin);
    EXPECT_EQ(Builder().FindReservation(1), &areas[0]);
    EXPECT_EQ(Builder().FindNextReservation(1, &areas[0]), &areas[1]);
    EXPECT_EQ(Builder().FindNextReservation(1, &areas[2]), nullptr);
    EXPECT_EQ(Builder().FindReservation(2), &areas[3]);
    EXPECT_EQ(Builder().FindReservation(7), nullptr);
}

TEST_F(AIPatternBuilderTest, RefusedStreetRunsAreNotedOncePerRun)
{
    // Two runs in the open sea, one with reversed corners (an empty run is laid).
    Elements() = {Element(6, 0, 0, 2, 1), Element(6, 2, 2, 0, 3), Element(6, 3, 3, 5, 4)};
    const int32 id = Build(TileCentre(4, 4));
    // The first and third runs are refused and each notes the id once, though each is two tiles
    // long. The reversed run from x 2 to 0 covers no tile, so it has nothing to refuse.
    EXPECT_EQ(Builder().m_ProblemPatterns, (std::vector<int32>{id, id}));
    // A run on the player's ground stands.
    Elements() = {Element(6, 0, 4, 3, 5)};
    const CFixedVector3 inland = Inland();
    Build(inland);
    EXPECT_EQ(Builder().m_ProblemPatterns.size(), 2u);
    // Element x 0 lies 4 tiles left of the origin and element z 4 on it. The right edge is
    // exclusive, so x 0 to 3 means three tiles.
    const int32 x = int32(inland.m_x >> 12) - 4;
    const int32 z = int32(inland.m_z >> 12);
    for (int32 k = 0; k < 3; ++k)
        EXPECT_TRUE(m_Computer.m_StreetCoordinator.IsOwnStreetTile(POINT {x + k, z})) << k;
}

TEST_F(AIPatternBuilderTest, AFailingCentralBuildingEndsTheStampAfterDroppingTheNearFarmArea)
{
    const CFixedVector3 origin = Inland();
    // The first centre lies on the player's ground, the second far out at sea.
    Elements() = {Element(5, 4, 4, 4, 4), Element(5, -60, 4, -60, 4), Element(6, 0, 0, 3, 1), Element(2, 0, 0, 1, 1)};
    // Element coordinate -60 minus the half size 4 puts the failing centre 64 tiles left of the
    // origin.
    CFixedVector3 seaCentre = origin;
    seaCentre.m_x += -64 * 4096;
    m_Computer.m_FarmBuilder.m_FarmAreas = {CAIFarmPositions(origin, kIsland), CAIFarmPositions(seaCentre, kIsland),
                                            CAIFarmPositions(seaCentre, kIsland)};
    EXPECT_EQ(Build(origin), -1);
    // The failed stamp has still used up its id, although the caller gets -1.
    EXPECT_EQ(Builder().m_CurrentUniqueID, 1);
    // One of the two areas at the failing centre went.
    ASSERT_EQ(m_Computer.m_FarmBuilder.m_FarmAreas.size(), 2u);
    EXPECT_EQ(m_Computer.m_FarmBuilder.m_FarmAreas[0].m_loc.m_x, origin.m_x);
    // The reservation and the sea-bound street run stand behind the failing building in the list,
    // so neither was reached.
    EXPECT_TRUE(Builder().m_AIAreas.empty());
    EXPECT_TRUE(Builder().m_ProblemPatterns.empty());
    // The first central building stands.
    CMatchInfo filter;
    filter.m_MatchFlags = MATCH_RECT;
    filter.m_RegistryMask = MATCHREG_HANDLE;
    const int32 x = int32(origin.m_x >> 12), z = int32(origin.m_z >> 12);
    filter.m_SearchRect = RECT {x - 3, z - 3, x + 4, z + 4};
    std::vector<CBaseObject*> found;
    m_World->QueryObjects(filter, found);
    int32 central = 0;
    // The area may hold other objects as well, so the count takes the GUID and the owner together;
    // each match adds 1.
    for (const CBaseObject* object : found)
        central += object->m_GUID == CAIPatternBuilder::kCentralBuildingGUID && object->m_PlayerID == kPlayer;
    EXPECT_EQ(central, 1);
}

TEST_F(AIPatternBuilderTest, TheBuilderRoundTripsItsMembers)
{
    Builder().m_CurrentUniqueID = 4;
    Builder().m_ProblemPatterns = {3, 3};
    Builder().m_AIAreas = {CAIAreaReservation(3, 1, RECT {9, 8, 1, 2}, 90), CAIAreaReservation(4, 2, RECT {}, 0)};
    CTestMemoryFile file;
    {
        // The inner scope destroys the writer before the text is taken from the file below.
        CInOut out;
        ASSERT_TRUE(out.Open(&file, false, true, false));
        out.BeginElement("P");
        ASSERT_TRUE(Builder().Serialize(out));
        out.EndElement("P");
    }
    CAIPatternBuilder loaded;
    // Five stale entries are put in first, to show that loading replaces the list: two remain, not
    // seven.
    loaded.m_AIAreas.resize(5);
    CTestMemoryFile stored(file.Text());
    CInOut in;
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("P"));
    ASSERT_TRUE(loaded.Serialize(in));
    EXPECT_EQ(loaded.m_CurrentUniqueID, 4);
    EXPECT_EQ(loaded.m_ProblemPatterns, (std::vector<int32>{3, 3}));
    ASSERT_EQ(loaded.m_AIAreas.size(), 2u);
    // The first rectangle was stored with its left edge beyond its right one, and loading must not
    // sort the corners.
    EXPECT_EQ(loaded.m_AIAreas[0].m_FarmRect.left, 9);
    EXPECT_EQ(loaded.m_AIAreas[0].m_FarmRect.bottom, 2);
    EXPECT_EQ(loaded.m_AIAreas[0].m_StreetDirection, 90);
    EXPECT_EQ(loaded.m_AIAreas[1].m_Type, 2);
    EXPECT_EQ(loaded.m_AIAreas[1].m_ID, 4);
}

} // namespace
