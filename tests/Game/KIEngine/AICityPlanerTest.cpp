// The computer player's city plan on the bundled world: the first village
// centre beside the trading post, the grid search of later centres, the
// growing step, the free-zone look-ups, the cut near a foreign building and
// the savegame form.

#include "tests/Game/Island/WalkingTestSupport.h"

#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "tests/Game/KIEngine/AICityTestSupport.h"

#include <gtest/gtest.h>

using namespace AICityTest;
using namespace WalkingTest;

namespace
{

// The computer under test, the trading post and the test house belong to this player; the
// buildings that cut the plan belong to player 0.
constexpr int32 kPlayer = 1;
constexpr int32 kIsland = 2;

// A planner whose area test answers from a list of refused squares and notes
// every square it was asked about, in order.
class CAreaTestPlaner : public CAICityPlaner {
public:
    // Mutable because the area test is const. Entries pile up over a test's calls and are not
    // reset here, so a test that counts them must do so before it plans again.
    mutable std::vector<RECT> m_Asked;
    // A square is refused only when it matches an entry as a whole; merely overlapping one does
    // not refuse it.
    std::vector<RECT> m_Refused;
    bool m_RefuseAll = false;

protected:
    // The square is noted before the answer is chosen, so refused squares appear in m_Asked too
    // and the search order can be checked even when nothing fits.
    bool CanPlaceAreaTest(const RECT& rect) const override
    {
        m_Asked.push_back(rect);
        if (m_RefuseAll)
            return false;
        return std::none_of(m_Refused.begin(), m_Refused.end(), [&](const RECT& r) { return SameRect(r, rect); });
    }
};

// Holds a planner of its own, m_Planer, apart from the m_CityPlaner inside m_Computer. Tests that
// set zones or refusals work on m_Planer; the computer's own planner is used where the call goes
// through the computer.
class AICityPlanerTest : public CWalkingWorld {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because m_World is read a few lines further down.
        CWalkingWorld::SetUp();
        m_Computer.LinkComponents();
        m_Planer.SetOwner(&m_Computer);
        m_Record = m_World->GetIsland(kIsland, false);
        ASSERT_NE(m_Record, nullptr);
    }
    // Replaces the island's site list instead of adding to it, so a test decides exactly which
    // sites the planner sees and in what order.
    void SetVillagePoints(const std::vector<POINT>& points)
    {
        m_Record->AIPoints.clear();
        for (const POINT& p : points) {
            CIslandAIPoint point;
            point.m_AIPointID = 1;
            point.m_RasterPosition = p;
            m_Record->AIPoints.push_back(point);
        }
    }
    // This overload hides the base class's Kontor, so the two-argument one can only be reached by
    // its qualified name.
    CHandle* Kontor() { return WalkingTest::CWalkingWorld::Kontor(kPlayer, kIsland); }

    // Declared before m_Planer, which is given its address: members are destroyed in reverse
    // order, so the owner outlives the planner.
    CAIComputer m_Computer{kPlayer};
    CAreaTestPlaner m_Planer;
    CIslandRecord* m_Record = nullptr;
};

// With no zone in the city, the planner puts the first centre straight into m_CityZone. Later
// centres take another path and wait in m_NextVC.
TEST_F(AICityPlanerTest, TheFirstVillageCentreTakesTheNearestSiteBeyondTwentyFiveTilesOfTheTradingPost)
{
    CHandle* post = Kontor();
    ASSERT_NE(post, nullptr);
    // Sites are given relative to the post's tile, so the distances hold wherever the bundled
    // world puts it.
    const POINT at = PositionToTile(post->m_Position);
    // Only sites within 25 tiles: planned nothing, still true.
    SetVillagePoints({{at.x + 20, at.y}, {at.x, at.y + 24}});
    AICity* city = m_Planer.FindCity(kIsland);
    EXPECT_TRUE(m_Planer.PlanNextVillageCenter(city));
    EXPECT_TRUE(city->m_CityZone.empty());
    // Beyond 25 tiles: the nearest wins, the first on ties.
    SetVillagePoints({{at.x + 40, at.y}, {at.x + 27, at.y + 10}, {at.x + 30, at.y}, {at.x + 10, at.y + 27}});
    // The distances are 40, 28.8, 30 and 28.8 tiles, since 27 and 10 give the root of 829 either
    // way round. The second and fourth sites tie, and the second is expected because it comes
    // first in the list.
    EXPECT_TRUE(m_Planer.PlanNextVillageCenter(city));
    ASSERT_EQ(city->m_CityZone.size(), 1u);
    const AICityZone& zone = city->m_CityZone[0];
    const int32 x = at.x + 27;
    const int32 y = at.y + 10;
    // The zone is a 20-tile square with the site in its middle, 10 tiles to each side.
    EXPECT_TRUE(SameRect(zone.m_Rect, RECT {x - 10, y - 10, x + 10, y + 10})) << Text(zone.m_Rect);
    EXPECT_TRUE(zone.m_bHasVillageCenter);
    EXPECT_FALSE(zone.m_bIsInUse);
    EXPECT_EQ(zone.m_HID, -1);
    // A refused square plans nothing and answers false.
    city->m_CityZone.clear();
    m_Planer.m_RefuseAll = true;
    // The two empty outcomes differ: having no site far enough answers true, while a site whose
    // square is refused answers false.
    EXPECT_FALSE(m_Planer.PlanNextVillageCenter(city));
    EXPECT_TRUE(city->m_CityZone.empty());
}

TEST_F(AICityPlanerTest, TheBundledSiteGivesAVillageCentreZoneOnLandThroughTheWorldsPlacementCheck)
{
    // A plain planner is used here, because the fixture's one would replace the placement check
    // with its own list.
    CAICityPlaner planer;
    planer.SetOwner(&m_Computer);
    // Mode 1 plans the first centre. The site list is left untouched, so the result rests on the
    // sites that come with the island.
    ASSERT_TRUE(planer.PlanCity(kIsland, 1));
    const AICity* city = planer.FindCity(kIsland);
    ASSERT_EQ(city->m_CityZone.size(), 1u);
    EXPECT_TRUE(SameRect(city->m_CityZone[0].m_Rect, RECT {88, 90, 108, 110})) << Text(city->m_CityZone[0].m_Rect);
    EXPECT_FALSE(planer.PlanCity(77, 1)) << "no such island";
    // A failed plan must not leave an empty city behind in the map.
    EXPECT_EQ(planer.m_CityMap.count(77), 0u);
}

// The bonuses fit the candidate's offset from the existing centre's left or top edge, modulo 30.
// With that edge at 90, x 130 leaves 10 and earns 100, x 140 leaves 20 and earns 300, x 150 leaves
// 0 and earns 600; y 90 leaves 0 and earns 600.
TEST_F(AICityPlanerTest, LaterCentresAreChosenOnTheFiveTileGridWithTheRemaindersBonuses)
{
    struct SCase {
        const char* m_Name;
        std::vector<POINT> m_Points;
        std::vector<RECT> m_Refused;
        bool m_Result;
        // Compared only when a result is expected, so the zeros of the failing case are never
        // looked at.
        RECT m_Chosen;
    };
    const SCase cases[] = {
        // x 140 earns 300 and y 90 600: the highest score.
        {"the example", {{147, 100}}, {}, true, {140, 90, 160, 110}},
        // Next best: x 130 (100) with y 90 (600).
        {"the best refused", {{147, 100}}, {{140, 90, 160, 110}}, true, {130, 90, 150, 110}},
        // Left of the centre every remainder is negative: no x earns a
        // bonus, not even those whose remainder is -20 or -10.
        {"a point to the left", {{53, 110}}, {}, true, {35, 90, 55, 110}},
        // Within half the radius (24 / 2) of the centre: skipped.
        {"too near", {{111, 100}}, {}, false, {0, 0, 0, 0}},
        // The far point's best (x 150 and y 90, 1200) beats the near one's
        // higher base with 900.
        {"two points", {{160, 100}, {147, 100}}, {}, true, {150, 90, 170, 110}},
    };
    for (const SCase& c : cases) {
        // The planner is shared by the cases. Clearing the map drops the last case's city, and
        // FindCity then makes a new one, so the pointer has to be fetched again each time.
        m_Planer.m_CityMap.clear();
        // Reset so that the flag checked after planning comes from this case and not from the one
        // before.
        m_Planer.m_PlanedNextVC = false;
        m_Planer.m_NextVC = AICityZone();
        m_Planer.m_Refused = c.m_Refused;
        AICity* city = m_Planer.FindCity(kIsland);
        // The existing centre is at (100, 100) and is not in use; it counts for the spacing all
        // the same. The site at x 111 is 11 tiles away, under the limit of 12.
        city->m_CityZone.push_back(Zone({90, 90, 110, 110}, true));
        SetVillagePoints(c.m_Points);
        // Unlike the first centre, a later one answers false when no site yields a place.
        EXPECT_EQ(m_Planer.PlanNextVillageCenter(city), c.m_Result) << c.m_Name;
        EXPECT_EQ(m_Planer.m_PlanedNextVC, c.m_Result) << c.m_Name;
        if (c.m_Result) {
            EXPECT_TRUE(SameRect(m_Planer.m_NextVC.m_Rect, c.m_Chosen)) << c.m_Name << Text(m_Planer.m_NextVC.m_Rect);
        }
        EXPECT_EQ(city->m_CityZone.size(), 1u) << c.m_Name << ": the centre waits in the queue";
    }
}

// The area test is only run for a candidate that could win. This pins the scan order too: columns
// from left to right, and top to bottom within a column.
TEST_F(AICityPlanerTest, ACandidateIsTestedOnlyWhenItsScoreBeatsTheBest)
{
    AICity* city = m_Planer.FindCity(kIsland);
    city->m_CityZone.push_back(Zone({90, 90, 110, 110}, true));
    SetVillagePoints({{147, 100}});
    ASSERT_TRUE(m_Planer.PlanNextVillageCenter(city));
    // Column x 125: y 80 (0), 85 (0), 90 (600); then only (125, 95) and on
    // what beats 600: (130, 90) 700, (140, 90) 900.
    std::vector<std::string> asked;
    for (const RECT& r : m_Planer.m_Asked)
        asked.push_back(std::to_string(r.left) + "," + std::to_string(r.top));
    // (125, 80) is asked although it scores 0, so the search starts from a best below 0. (125, 85)
    // also scores 0 and is passed over, because an equal score does not beat the best.
    EXPECT_EQ(asked, (std::vector<std::string>{"125,80", "125,90", "130,90", "140,90"}));
}

// Each call works on the zone at m_ProovedIndex and adds at most one square beside it. The index
// moves on only when nothing fitted, so a zone is tried until its sides are used up.
TEST_F(AICityPlanerTest, GrowingWalksTheFourSidesInOrderAndTakesOneZonePerCall)
{
    AICity* city = m_Planer.FindCity(kIsland);
    city->m_CityZone.push_back(Zone({88, 90, 108, 110}, true));
    m_Planer.m_RefuseAll = true;
    // Finding no room still answers true; the progress lies in the index, not in a new zone.
    ASSERT_TRUE(m_Planer.PlanNextZone(city));
    // 40-tile squares are out of the centre's range; then 20 and 10 tiles,
    // right, below, left, above.
    const std::vector<RECT> expected = {
        {108, 90, 128, 110}, {88, 110, 108, 130}, {68, 90, 88, 110},  {88, 70, 108, 90},
        {108, 90, 118, 100}, {108, 100, 118, 110}, {88, 110, 98, 120}, {98, 110, 108, 120},
        {78, 90, 88, 100},   {78, 100, 88, 110},   {88, 80, 98, 90},   {98, 80, 108, 90},
    };
    // This has to stop the test on a mismatch, because the loop below indexes m_Asked by the
    // length of the expected list.
    ASSERT_EQ(m_Planer.m_Asked.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(SameRect(m_Planer.m_Asked[i], expected[i])) << i << Text(m_Planer.m_Asked[i]);
    EXPECT_EQ(m_Planer.m_ProovedIndex, 1) << "nothing fitted: the next zone is examined next";
    EXPECT_EQ(city->m_CityZone.size(), 1u);

    // A fitting square is appended and the same zone is examined again.
    m_Planer.m_ProovedIndex = 0;
    m_Planer.m_RefuseAll = false;
    m_Planer.m_Refused = {{108, 90, 128, 110}};
    ASSERT_TRUE(m_Planer.PlanNextZone(city));
    ASSERT_EQ(city->m_CityZone.size(), 2u);
    // The right side is refused, so the square below, next in order, is taken.
    EXPECT_TRUE(SameRect(city->m_CityZone[1].m_Rect, RECT {88, 110, 108, 130}));
    EXPECT_FALSE(city->m_CityZone[1].m_bHasVillageCenter);
    EXPECT_EQ(city->m_CityZone[1].m_HID, -1);
    EXPECT_EQ(m_Planer.m_ProovedIndex, 0);
    // The square below is now one of the city's own zones. The override does not refuse it, yet
    // the left side is chosen, so overlap with planned zones is ruled out apart from the area
    // test.
    ASSERT_TRUE(m_Planer.PlanNextZone(city));
    ASSERT_EQ(city->m_CityZone.size(), 3u);
    EXPECT_TRUE(SameRect(city->m_CityZone[2].m_Rect, RECT {68, 90, 88, 110})) << "below is taken now";
}

// A zone 10 tiles wide is not grown from. Skipping moves the index along inside one call, which is
// why it ends further on than the single step of an ordinary call.
TEST_F(AICityPlanerTest, SmallZonesAreSkippedWithTheIndexOnePastTheZoneExamined)
{
    AICity* city = m_Planer.FindCity(kIsland);
    city->m_CityZone.push_back(Zone({88, 90, 98, 100}, false));
    city->m_CityZone.push_back(Zone({40, 40, 80, 80}, false));
    m_Planer.m_RefuseAll = true;
    m_Planer.m_ProovedIndex = 0;
    // The wide zone is the last: nothing is examined.
    EXPECT_TRUE(m_Planer.PlanNextZone(city));
    // The small zone is skipped and the wide one, being last, is left unexamined, so the index
    // ends equal to the zone count.
    EXPECT_EQ(m_Planer.m_ProovedIndex, 2);
    EXPECT_TRUE(m_Planer.m_Asked.empty());
    // With one more zone the wide one is examined (out of every centre's
    // range here, so nothing is tested) and the index moves one further.
    city->m_CityZone.push_back(Zone({0, 0, 10, 10}, false));
    m_Planer.m_ProovedIndex = 0;
    EXPECT_TRUE(m_Planer.PlanNextZone(city));
    // Zone 1 was examined but the index goes to 3, not 2, so zone 2 is passed over as well.
    EXPECT_EQ(m_Planer.m_ProovedIndex, 3);
    // Past the end without a queued centre: false; a negative index: false.
    EXPECT_FALSE(m_Planer.PlanNextZone(city));
    m_Planer.m_ProovedIndex = -1;
    EXPECT_FALSE(m_Planer.PlanNextZone(city));
    // A null city is answered with false, not dereferenced.
    EXPECT_FALSE(m_Planer.PlanNextZone(nullptr));
}

// The index equals the zone count, so there is nothing left to grow from and the queued centre is
// appended. Planning its successor straight away refills m_NextVC in the same call.
TEST_F(AICityPlanerTest, AQueuedCentreMovesInOnceEveryZoneIsExaminedAndTheNextIsPlanned)
{
    AICity* city = m_Planer.FindCity(kIsland);
    city->m_CityZone.push_back(Zone({90, 90, 110, 110}, true, true));
    // The first site is within half the radius of the queued centre now.
    SetVillagePoints({{147, 100}, {190, 100}});
    m_Planer.m_NextVC = Zone({130, 90, 150, 110}, true);
    // A value other than -1, to show that the appended zone gets -1 and does not keep what the
    // queue held.
    m_Planer.m_NextVC.m_HID = 42;
    m_Planer.m_PlanedNextVC = true;
    m_Planer.m_ProovedIndex = 1;
    ASSERT_TRUE(m_Planer.PlanNextZone(city));
    ASSERT_EQ(city->m_CityZone.size(), 2u);
    EXPECT_TRUE(SameRect(city->m_CityZone[1].m_Rect, RECT {130, 90, 150, 110}));
    EXPECT_EQ(city->m_CityZone[1].m_HID, -1);
    EXPECT_TRUE(city->m_CityZone[1].m_bHasVillageCenter);
    // The following centre is planned in the same call; it avoids the zone just added.
    EXPECT_TRUE(m_Planer.m_PlanedNextVC);
    // The site at 147 is 7 tiles from the new centre at (140, 100), under 12, so only 190 remains.
    // The bonus is now measured from the new centre: 190 - 130 = 60 leaves 0 modulo 30, the best
    // remainder.
    EXPECT_TRUE(SameRect(m_Planer.m_NextVC.m_Rect, RECT {190, 90, 210, 110})) << Text(m_Planer.m_NextVC.m_Rect);
}

TEST_F(AICityPlanerTest, FreeZonesAreHandedOutInOrderNeverPastAnUnbuiltVillageCentre)
{
    AICity* city = m_Planer.FindCity(kIsland);
    city->m_CityZone = {Zone({0, 0, 20, 20}, true, true), Zone({20, 0, 40, 20}, false, true),
                        Zone({40, 0, 60, 20}, true), Zone({60, 0, 80, 20}, false)};
    // No real index is -7, so the value shows whether a failed look-up writes to it.
    int32 index = -7;
    // Zone 3 is free and ordinary, but zone 2 before it is a free centre. The search stops there,
    // so ordinary zones are held back until the centre is taken.
    EXPECT_EQ(m_Planer.FindFreeZone(kIsland, false, true, &index), nullptr);
    EXPECT_EQ(index, -7);
    EXPECT_TRUE(m_Planer.IsNextFreeZoneVillageCenter() == false) << "the main island is not set";
    m_Planer.m_MainIslandID = kIsland;
    EXPECT_TRUE(m_Planer.IsNextFreeZoneVillageCenter());
    EXPECT_EQ(m_Planer.GetFirstFreeZoneIndex(kIsland), 2);
    AICityZone* centre = m_Planer.FindFreeZone(kIsland, true, false, &index);
    // The result points into the city's own vector, so adding or removing zones can leave it
    // dangling.
    ASSERT_EQ(centre, &city->m_CityZone[2]);
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(centre->m_bIsInUse);
    // The last flag decides whether the zone is claimed. Asking with false above left it free, so
    // the same zone comes out again here and is marked in use.
    ASSERT_EQ(m_Planer.FindFreeZone(kIsland, true, true), centre);
    EXPECT_TRUE(centre->m_bIsInUse);
    // The centre built, the ordinary zone after it comes out.
    EXPECT_EQ(m_Planer.FindFreeZone(kIsland, false, true, &index), &city->m_CityZone[3]);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(m_Planer.FindFreeZone(kIsland, false, false), nullptr);
    EXPECT_EQ(m_Planer.GetFirstFreeZoneIndex(kIsland), 4) << "all in use: the count";
    EXPECT_FALSE(m_Planer.IsNextFreeZoneVillageCenter());
}

// Looking up a zone must not create the island's city, as FindCity does; otherwise mere questions
// would fill the map and the savegame.
TEST_F(AICityPlanerTest, LookUpsFindZonesWithTheirEdgesAndCreateNoCity)
{
    EXPECT_EQ(m_Planer.GetZone(3, 0), nullptr);
    EXPECT_EQ(m_Planer.FindZoneAt(3, 0, 0), nullptr);
    EXPECT_TRUE(m_Planer.m_CityMap.empty());
    AICity* city = m_Planer.FindCity(kIsland);
    city->m_CityZone = {Zone({10, 10, 20, 20}, false), Zone({20, 10, 30, 20}, true)};
    EXPECT_EQ(m_Planer.GetZone(kIsland, 1), &city->m_CityZone[1]);
    EXPECT_EQ(m_Planer.GetZone(kIsland, 2), nullptr);
    EXPECT_EQ(m_Planer.GetZone(kIsland, -1), nullptr);
    // The shared edge belongs to the first zone in list order.
    EXPECT_EQ(m_Planer.FindZoneAt(kIsland, 20, 20), &city->m_CityZone[0]);
    // Right and bottom edges count as inside: x 30 still hits the second zone, x 31 does not.
    EXPECT_EQ(m_Planer.FindZoneAt(kIsland, 30, 15), &city->m_CityZone[1]);
    EXPECT_EQ(m_Planer.FindZoneAt(kIsland, 31, 15), nullptr);
}

TEST_F(AICityPlanerTest, FootprintsCountOnlyInZonesInUseAndTouchingIsNoOverlap)
{
    AICity* city = m_Planer.FindCity(kIsland);
    city->m_CityZone = {Zone({90, 90, 100, 100}, false, true), Zone({60, 60, 70, 70}, false, false)};
    // World positions are fixed-point with 4096 units to a tile, so at(95, 95) gives 389120 on
    // both axes.
    const auto at = [](double x, double z) { return CFixedVector2(int64(x * 4096), int64(z * 4096)); };
    // The house's footprint is two by two tiles around its position.
    EXPECT_TRUE(m_Planer.IsFootprintInCityZone(102001, at(95, 95)));
    EXPECT_FALSE(m_Planer.IsFootprintInCityZone(102001, at(65, 65))) << "the zone is not in use";
    // The footprint spans x 100 to 102 and the zone ends at 100. They share only an edge, which is
    // not an overlap here, unlike the inclusive edges of FindZoneAt.
    EXPECT_FALSE(m_Planer.IsFootprintInCityZone(102001, at(101, 95))) << "touching from the right";
    EXPECT_FALSE(m_Planer.IsFootprintInCityZone(4242, at(95, 95))) << "no such asset";
    CHandle* house = Make(102001, at(95, 95), kPlayer);
    ASSERT_NE(house, nullptr);
    // Goes by the identifier of a placed object; 0 and -1 name none and are answered with false.
    EXPECT_TRUE(m_Planer.IsObjectInCityZone(house->m_ID));
    EXPECT_FALSE(m_Planer.IsObjectInCityZone(0));
    EXPECT_FALSE(m_Planer.IsObjectInCityZone(-1));
}

// A cut removes the first free zone near the building and what follows it in the list. The index
// becomes the cut position less one, here 0 - 1 = -1, and PlanNextZone answers false for a
// negative index.
TEST_F(AICityPlanerTest, ACutAtTheFirstZoneEmptiesTheCityAndStopsTheGrowing)
{
    AICity* city = m_Planer.FindCity(kIsland);
    city->m_CityZone = {Zone({88, 90, 108, 110}, true), Zone({108, 90, 128, 110}, false)};
    city->m_CityZone[1].m_HID = 12345;
    m_Planer.m_ProovedIndex = 1;
    // Another player's warehouse (influence 16) 10 tiles beside the first zone's corner.
    CHandle* foreign = Make(101001, CFixedVector2(78 * 4096, 90 * 4096), 0);
    ASSERT_NE(foreign, nullptr);
    m_Planer.RemoveZonesNearBuilding(kIsland, foreign);
    EXPECT_TRUE(city->m_CityZone.empty());
    EXPECT_EQ(m_Planer.m_ProovedIndex, -1);
    EXPECT_TRUE(m_Planer.m_PlanedNextVC);
    EXPECT_FALSE(m_Planer.PlanNextZone(city));
    // Mode 2 clears the plan and restarts at the city's build index.
    city->m_CityZone = {Zone({0, 0, 20, 20}, true, true), Zone({20, 0, 40, 20}, false)};
    city->m_CurrentBuildIndex = 1;
    // Unlike the cut, this also drops zones in use, and it takes the index from
    // m_CurrentBuildIndex, not from a zone position.
    EXPECT_TRUE(m_Planer.PlanCity(kIsland, 2));
    EXPECT_TRUE(city->m_CityZone.empty());
    EXPECT_EQ(m_Planer.m_ProovedIndex, 1);
    EXPECT_FALSE(m_Planer.m_PlanedNextVC);
    EXPECT_TRUE(m_Planer.PlanCity(kIsland, 9)) << "other modes do nothing";
}

TEST_F(AICityPlanerTest, ACutKeepsTheZonesInUseBeforeTheFirstFreeOneNear)
{
    AICity* city = m_Planer.FindCity(kIsland);
    city->m_CityZone = {Zone({88, 90, 108, 110}, true, true), Zone({88, 70, 108, 90}, false),
                        Zone({68, 90, 88, 110}, false)};
    m_Planer.m_ProovedIndex = 2;
    // Far from the second zone's corners, near the third's.
    CHandle* foreign = Make(101001, CFixedVector2(66 * 4096, 112 * 4096), 0);
    ASSERT_NE(foreign, nullptr);
    // The building at (66, 112) is 2 tiles each way from the third zone's corner (68, 110), but 22
    // each way from the second's nearest corner (88, 90). The cut falls at position 2, so the
    // index is 1, the last zone kept.
    m_Planer.RemoveZonesNearBuilding(kIsland, foreign);
    ASSERT_EQ(city->m_CityZone.size(), 2u);
    EXPECT_EQ(m_Planer.m_ProovedIndex, 1);
}

TEST_F(AICityPlanerTest, TheCityCentreIsTheMidpointOfTheFirstTwoCentresInUseOnce)
{
    AICity* city = m_Planer.FindCity(kIsland);
    city->m_CityZone = {Zone({0, 0, 20, 20}, true, true), Zone({40, 0, 60, 20}, true, false)};
    m_Planer.ComputeCityCenter(kIsland);
    // Only one centre is in use, so nothing is computed and the distance keeps its starting 0.
    EXPECT_EQ(m_Planer.m_CityCenterDistance, 0);
    city->m_CityZone[1].m_bIsInUse = true;
    m_Planer.ComputeCityCenter(kIsland);
    EXPECT_EQ(m_Planer.m_CityCenterDistance, 30 * 4096);
    // The two zones have their middles at (10, 10) and (50, 10), which gives (30, 10) in tiles.
    EXPECT_EQ(m_Planer.m_CityCenterPoint.m_x, 30 * 4096);
    EXPECT_EQ(m_Planer.m_CityCenterPoint.m_z, 10 * 4096);
    city->m_CityZone[0].m_bIsInUse = false;
    city->m_CityZone.push_back(Zone({80, 0, 100, 20}, true, true));
    m_Planer.ComputeCityCenter(kIsland);
    // The centres now in use have their middles at x 50 and 90, so a fresh computation would give
    // 70.
    EXPECT_EQ(m_Planer.m_CityCenterPoint.m_x, 30 * 4096) << "computed once";
}

// The members are given values unlike their defaults, so one that is not stored or not read back
// shows up in the checks.
TEST_F(AICityPlanerTest, ThePlanRoundTripsWithTheCitiesOfTwoIslands)
{
    CAICityPlaner planer;
    planer.m_MainIslandID = 2;
    planer.m_OrientMainIsland = 3;
    AICity* city = planer.FindCity(2);
    city->m_CityHasCentralPoint = true;
    city->m_CurrentBuildIndex = 1;
    city->m_CityZone = {Zone({88, 90, 108, 110}, true, true), Zone({108, 90, 128, 110}, false)};
    city->m_CityZone[1].m_HID = 77;
    planer.FindCity(3)->m_CityZone = {Zone({1, 2, 11, 12}, false)};
    planer.m_NextVC = Zone({5, 6, 25, 26}, true);
    planer.m_PlanedNextVC = true;
    planer.m_ProovedIndex = 4;
    planer.m_CityCenterDistance = 30 * 4096;
    // Different numbers with different signs, so swapped axes or a lost sign would be noticed.
    planer.m_CityCenterPoint = CFixedVector2(11, -12);

    CTestMemoryFile file;
    {
        // The inner block ends the writer's life before the text is taken from the file. Reading
        // then starts from a copy of that text in a second file, with a fresh planner.
        CInOut out;
        ASSERT_TRUE(out.Open(&file, false, true, false));
        out.BeginElement("Planer");
        EXPECT_TRUE(planer.Serialize(out));
        out.EndElement("Planer");
    }
    const std::string text = file.Text();
    CAICityPlaner read;
    CTestMemoryFile stored(text);
    CInOut in;
    // The opening calls differ only in the first flag, false for writing above and true for
    // reading here.
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("Planer"));
    EXPECT_TRUE(read.Serialize(in));
    in.EndElement("Planer");
    EXPECT_EQ(read.m_MainIslandID, 2);
    EXPECT_EQ(read.m_OrientMainIsland, 3);
    ASSERT_EQ(read.m_CityMap.size(), 2u);
    // Uses at(), which throws when the island is missing, where operator[] would quietly add an
    // empty entry.
    const AICity& two = *read.m_CityMap.at(2);
    EXPECT_EQ(two.m_IslandID, 2);
    EXPECT_TRUE(two.m_CityHasCentralPoint);
    EXPECT_EQ(two.m_CurrentBuildIndex, 1);
    ASSERT_EQ(two.m_CityZone.size(), 2u);
    EXPECT_TRUE(SameRect(two.m_CityZone[1].m_Rect, RECT {108, 90, 128, 110}));
    EXPECT_TRUE(two.m_CityZone[0].m_bHasVillageCenter);
    EXPECT_TRUE(two.m_CityZone[0].m_bIsInUse);
    EXPECT_EQ(two.m_CityZone[1].m_HID, 77);
    EXPECT_EQ(read.m_CityMap.at(3)->m_CityZone.size(), 1u);
    EXPECT_TRUE(SameRect(read.m_NextVC.m_Rect, RECT {5, 6, 25, 26}));
    EXPECT_TRUE(read.m_PlanedNextVC);
    EXPECT_EQ(read.m_ProovedIndex, 4);
    EXPECT_EQ(read.m_CityCenterDistance, 30 * 4096);
    EXPECT_EQ(read.m_CityCenterPoint.m_x, 11);
    EXPECT_EQ(read.m_CityCenterPoint.m_z, -12);
}

TEST_F(AICityPlanerTest, AStoredEntryWithoutACityIsNotKeptAndMissingMembersKeepTheirDefaults)
{
    // The map is stored as alternating k and v elements, and hasValue tells whether a city
    // follows. Island 2 has a key but no city; island 3 has a city with a single member.
    const std::string text = "<Planer><m_CityMap><k>2</k><v><hasValue>0</hasValue></v><k>3</k><v><hasValue>1</hasValue>"
                             "<m_IslandID>3</m_IslandID></v></m_CityMap></Planer>";
    CAICityPlaner read;
    CTestMemoryFile stored(text);
    CInOut in;
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("Planer"));
    EXPECT_TRUE(read.Serialize(in));
    in.EndElement("Planer");
    // Dropping the key as well keeps null cities out of the map, so code that walks it meets only
    // real ones.
    EXPECT_EQ(read.m_CityMap.count(2), 0u);
    ASSERT_EQ(read.m_CityMap.count(3), 1u);
    EXPECT_EQ(read.m_CityMap.at(3)->m_IslandID, 3);
    EXPECT_EQ(read.m_MainIslandID, -1);
    EXPECT_EQ(read.m_NextVC.m_HID, -1);
    EXPECT_FALSE(read.m_PlanedNextVC);
}

} // namespace

namespace
{

// The Orient main island: the planner's own when set, else the map's first
// island of the Orient clime, also when the plan holds no city there.
TEST_F(AICityPlanerTest, TheOrientMainIslandIsTheMapsFirstOrientIslandUnlessOneIsSet)
{
    // The computer's own planner is used, because CallFunction below answers through the computer
    // and would not see m_Planer.
    CAICityPlaner& planer = m_Computer.m_CityPlaner;
    ASSERT_EQ(planer.m_OrientMainIsland, -1);
    ASSERT_TRUE(planer.m_CityMap.empty());
    const CIslandRecord* east = m_World->GetIsland(3, false);
    ASSERT_NE(east, nullptr);
    ASSERT_EQ(east->Clime, 1);
    // Islands 1 and 2 must have another clime, otherwise island 3 would not be the first match and
    // the test would prove nothing.
    for (const int32 id : {1, 2})
        ASSERT_NE(m_World->GetIsland(id, false)->Clime, 1) << id;
    // Asks through the computer's function table, with -7 in the cell to show that an answer was
    // written. It returns a value, so it can use EXPECT but not ASSERT, which needs a void
    // function.
    const auto row = [&] {
        CScriptStack stack;
        int32 cell = -7;
        EXPECT_TRUE(m_Computer.CallFunction(nullptr, 0x16DE631, stack, 0, &cell));
        return cell;
    };
    EXPECT_EQ(planer.GetOrientMainIsland(), 3);
    EXPECT_EQ(row(), 3);
    planer.m_OrientMainIsland = 5;
    EXPECT_EQ(row(), 5);
    // Only -1 counts as unset. A test for values above 0 would wrongly fall back to island 3 here.
    planer.m_OrientMainIsland = 0;
    EXPECT_EQ(row(), 0) << "an island of its own, even 0";
}

} // namespace
