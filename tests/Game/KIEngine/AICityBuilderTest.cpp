// The computer player's city builder on the bundled world: the choice of a
// pattern for a free zone with the engine's draws, the neighbours' anchors,
// the two mends (a zone nothing fits is given back, the street hand-over
// moves past a pattern without definition), the village centre founded from
// its pattern, residences on 3 x 3 squares of the opened level, the free
// rectangles, the public building's slots and the savegame form.

#include "tests/Game/Island/WalkingTestSupport.h"

#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "tests/Game/KIEngine/AICityTestSupport.h"
#include "Game/Player.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyGroupsEstate.h"
#include "tests/Game/KIEngine/ScriptVariablesTestSupport.h"

#include <gtest/gtest.h>

using namespace AICityTest;
using namespace WalkingTest;

namespace
{

constexpr int32 kPlayer = 1;
constexpr int32 kIsland = 2;
constexpr int32 kHouse = 102001;
constexpr int32 kChapel = 107002;
constexpr int32 kVillageCentre = 34000;
constexpr int32 kWood = 1;

// Entry k of the engine's table: the (k + 1)-th output of its generator.
uint32 TableEntry(int32 k)
{
    // Unsigned arithmetic wraps modulo 2^32, which the recurrence needs. The state starts at 1 and
    // is stepped before each output, so k = 0 gives (214013 + 2531011) >> 16 = 2745024 >> 16 = 41,
    // and k = 1 gives 18467.
    uint32 x = 1;
    uint32 value = 0;
    for (int32 i = 0; i <= k; ++i) {
        x = x * 214013u + 2531011u;
        value = (x >> 16) & 0x7FFFu;
    }
    return value;
}

// The fixture keeps its own computer player and reaches into its planner and builder directly,
// while Player() and Stock() come from the loaded world. A build therefore has to be checked on
// both sides: the builder's lists in m_Computer, and the objects, money and stock in the world.
// GoogleTest makes a new fixture for each test, so zones, patterns and reservations set in one
// test do not reach the next.
class AICityBuilderTest : public CWalkingWorld {
protected:
    void SetUp() override
    {
        CWalkingWorld::SetUp();
        // The players' AI profiles with their Build groups.
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        // The components have to be linked before a test uses them; the second computer player in
        // the round trip at the end is linked in the same way before it reads.
        m_Computer.LinkComponents();
        // With the flag off, residences and public buildings are paid for, which the cost and
        // refusal checks rely on. The tests that switch it on set neither money nor stock and
        // check no costs.
        m_Computer.m_IsAutomaticBuild = false;
        m_Patterns = m_World->GetAIPatternManager();
        ASSERT_NE(m_Patterns, nullptr);
    }
    CAICityBuilder& Builder() { return m_Computer.m_CityBuilder; }
    // Many tests write to the result without having called PlanCity, so they depend on FindCity
    // giving a city for an island that has no plan yet.
    AICity* City() { return m_Computer.m_CityPlaner.FindCity(kIsland); }
    CPlayer* Player() { return m_Engine->GetPlayer(kPlayer); }
    CWarehouse* Stock() { return m_World->GetIsland(kIsland)->GetWarehouse(kPlayer); }
    // A definition added behind the bundled ones.
    CAIPattern* AddDefinition(int32 type, int32 size, const char* name, const char* property = "")
    {
        // The definition stays with the manager: tests keep only the pointer and do not delete it.
        // Order matters, because a tie between scores goes to the definition added first.
        CAIPattern* pattern = m_Patterns->AddPattern();
        pattern->m_Type = type;
        pattern->m_Size = size;
        pattern->m_Name = name;
        pattern->m_PropertyText = property;
        // Both flags are derived here from the exact property text, since no file is read for
        // these definitions. Any other text leaves both false.
        pattern->m_Beauty = pattern->m_PropertyText == "beauty";
        pattern->m_Concept = pattern->m_PropertyText == "concept";
        return pattern;
    }
    int32 MoneyCost(int32 guid) const
    {
        // The expected cost is taken from the asset definitions instead of being written out, so
        // the tests follow the bundled data. The GUID must name an asset with a build cost;
        // nothing is checked on the way.
        return CAssetDefinitions::GetInstance()->FindByGUID(guid)->GetBuildCost()->GetMoneyCost(SFeatureList());
    }
    int32 WoodCost(int32 guid) const
    {
        // The amount is in the same unit as GetStock, so a test can subtract it directly from the
        // stock it noted before building.
        return CAssetDefinitions::GetInstance()->FindByGUID(guid)->GetBuildCost()->GetProductCost(kWood, SFeatureList());
    }
    // The player's objects of a GUID on island 2, in creation order.
    std::vector<CHandle*> Own(int32 guid)
    {
        std::vector<CHandle*> found;
        std::vector<CBaseObject*> objects;
        // Only this 48 by 48 window is searched. A zone whose buildings are looked up afterwards
        // has to lie inside it, as {88, 90, 108, 110} does; the cases placed at {60, 60, ...}
        // check the builder's lists instead.
        m_World->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {64, 80, 112, 128}, objects);
        for (CBaseObject* object : objects)
            if (object->m_GUID == guid && object->m_PlayerID == kPlayer)
                found.push_back(GetHandleByHID(object->m_ID, m_World));
        return found;
    }
    // The one object of the GUID that was not among those before; null when not exactly one.
    CHandle* Added(int32 guid, const std::vector<CHandle*>& before)
    {
        // Handles are compared by pointer, so the list passed in has to come from Own with the
        // same GUID just before the build. Houses that stood there already drop out, and two new
        // ones are as much a failure as none.
        std::vector<CHandle*> added;
        for (CHandle* object : Own(guid))
            if (std::find(before.begin(), before.end(), object) == before.end())
                added.push_back(object);
        return added.size() == 1 ? added[0] : nullptr;
    }
    // The bundled village centre founded on the planned zone.
    void FoundVillageCentre()
    {
        ASSERT_TRUE(m_Computer.m_CityPlaner.PlanCity(kIsland, 1));
        // The builder writes the founded tile into these two script variables. The references
        // point into this object's module, so it has to live for as long as they are used.
        CScriptVariables vars(m_Engine->GetKIControlEngine(), kPlayer, {{"x", 0}, {"z", 0}});
        ASSERT_EQ(Builder().BuildVillageCenterPattern(kIsland, kVillageCentre,
                                                      CAIScriptReference {&vars.Module(), vars.Reference("x")},
                                                      CAIScriptReference {&vars.Module(), vars.Reference("z")}),
                  1);
        ASSERT_EQ(Own(kVillageCentre).size(), 1u);
    }

    CAIComputer m_Computer{kPlayer};
    // Borrowed from the world in SetUp and not owned here.
    CAIPatternManager* m_Patterns = nullptr;
};

// The draws only add 0 to 4 to a score, while the scores listed below differ by about 80 between a
// beauty, a plain and a concept definition. The profile's taste therefore decides in both cases,
// whatever the draws are; ties are left to the next test.
TEST_F(AICityBuilderTest, TheBestScoreChoosesTheDefinitionAndEqualScoresKeepTheEarlier)
{
    // Profile 30002 builds for beauty, not for concepts; no own street meets
    // a border, so every score is lowered by 1000.
    AddDefinition(0, 30, "Plain");
    AddDefinition(0, 30, "Beauty", "beauty");
    AddDefinition(0, 30, "Concept", "concept");
    // This one has the right size but the wrong type for an ordinary zone, so it must be skipped
    // without using up a draw.
    AddDefinition(2, 30, "Centre");
    struct SCase {
        const char* m_Name;
        int32 m_Index;
        const char* m_Chosen;
    };
    // Draws mod 5 from index 999 on: 41 -> 1, 18467 -> 2, 6334 -> 4: 1001, 1082, 924.
    // From index 3 on: 19169 -> 4, 15724 -> 4, 11478 -> 3: 1004, 1084, 923.
    const SCase cases[] = {{"first draws", 999, "Beauty"}, {"later draws", 3, "Beauty"}};
    // The chosen pattern marks its zone as used, so each round puts a fresh free zone in place;
    // otherwise the second call would have no zone to fill.
    for (const SCase& c : cases) {
        City()->m_CityZone = {Zone({60, 60, 90, 90}, false)};
        m_Engine->SetAIRandomIndex(c.m_Index);
        AICityPattern* pattern = Builder().CreateCityPattern(kIsland, false);
        ASSERT_NE(pattern, nullptr) << c.m_Name;
        EXPECT_EQ(pattern->m_Pattern->m_Name, c.m_Chosen) << c.m_Name;
        EXPECT_EQ(pattern->m_IslandID, kIsland);
        EXPECT_EQ(pattern->m_ZoneIndex, 0);
        EXPECT_TRUE(City()->m_CityZone[0].m_bIsInUse);
        // One draw per definition of the zone's size and kind.
        EXPECT_EQ(m_Engine->GetAIRandomIndex(), (c.m_Index + 3) % 1000) << c.m_Name;
    }
    // Guards the premise of the following test: 19169 and 15724 both leave 4 when divided by 5.
    EXPECT_EQ(TableEntry(4) % 5, TableEntry(5) % 5) << "the draws of the next case tie";
}

TEST_F(AICityBuilderTest, EqualScoresGiveTheEarlierDefinitionInTheManagersOrder)
{
    AddDefinition(0, 30, "First");
    AddDefinition(0, 30, "Second");
    City()->m_CityZone = {Zone({60, 60, 90, 90}, false)};
    // Entries 4 and 5 (19169, 15724) are equal mod 5.
    m_Engine->SetAIRandomIndex(3);
    AICityPattern* pattern = Builder().CreateCityPattern(kIsland, false);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->m_Pattern->m_Name, "First");
    // A higher draw for the later one moves the choice.
    City()->m_CityZone = {Zone({60, 60, 90, 90}, false)};
    // Now the draws are 41 % 5 = 1 for the first definition and 18467 % 5 = 2 for the second. A
    // strictly better score replaces the earlier choice, an equal one does not.
    m_Engine->SetAIRandomIndex(999);
    pattern = Builder().CreateCityPattern(kIsland, false);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->m_Pattern->m_Name, "Second");
}

TEST_F(AICityBuilderTest, AZoneNothingFitsIsGivenBack)
{
    // The zone is 33 on a side, a size no definition has. The builder must then leave the in-use
    // flag off and store no pattern; a flag left on would block the zone for every later attempt.
    City()->m_CityZone = {Zone({60, 60, 93, 93}, false)};
    const int32 index = m_Engine->GetAIRandomIndex();
    EXPECT_EQ(Builder().CreateCityPattern(kIsland, false), nullptr);
    EXPECT_FALSE(City()->m_CityZone[0].m_bIsInUse) << "the zone stays free for the city";
    EXPECT_TRUE(Builder().m_CityPattern.empty());
    EXPECT_EQ(m_Engine->GetAIRandomIndex(), index) << "no definition, no draw";
    // No zone at all: nothing.
    City()->m_CityZone.clear();
    EXPECT_EQ(Builder().CreateCityPattern(kIsland, false), nullptr);
}

// The candidate is rated as if placed on zone 0, against patterns already standing on other zones.
// The last constructor argument of a placed pattern is the index of its zone: 1 is the neighbour
// on the right, 2 the larger one below.
TEST_F(AICityBuilderTest, FacingAnchorsRateTheNeighbourPatterns)
{
    CAIPattern* placed = AddDefinition(0, 30, "Placed");
    CAIPattern* candidate = AddDefinition(0, 30, "Candidate");
    CAIPattern* larger = AddDefinition(0, 40, "Larger");
    // C at index 0, E to its right, flush at the top.
    City()->m_CityZone = {Zone({0, 0, 30, 30}, false), Zone({30, 0, 60, 30}, false), Zone({0, 30, 40, 70}, false)};
    Builder().m_CityPattern.push_back(new AICityPattern(placed, kIsland, 1));
    struct SCase {
        const char* m_Name;
        int32 m_Right;
        int32 m_Left;
        int32 m_Rating;
    };
    // In these pairs, 1 and 2 both count as a connection: facing each other they give +100, and
    // facing a 0 they give -100. A 3 facing a 0 and two zeros are neutral.
    const SCase cases[] = {{"both 2", 2, 2, 100}, {"1 and 2", 1, 2, 100}, {"2 and 0", 2, 0, -100},
                           {"0 and 1", 0, 1, -100}, {"3 and 0", 3, 0, 0}, {"0 and 0", 0, 0, 0}};
    for (const SCase& c : cases) {
        // Changing the definitions after the pattern was placed is enough, because a placed
        // pattern refers to its definition and copies no anchors.
        candidate->m_AnchorRight = c.m_Right;
        placed->m_AnchorLeft = c.m_Left;
        EXPECT_EQ(Builder().RateNeighbourPatterns(City()->m_CityZone[0], *candidate), c.m_Rating) << c.m_Name;
    }
    // A larger neighbour below, flush at the left, with zero anchors on the
    // aligned left edge: +10; its right edge is not flush.
    for (AICityPattern* pattern : Builder().m_CityPattern)
        delete pattern;
    // The list holds plain pointers, so clearing it frees nothing; the loop above has to delete
    // the patterns first.
    Builder().m_CityPattern.clear();
    Builder().m_CityPattern.push_back(new AICityPattern(larger, kIsland, 2));
    candidate->m_AnchorBottom = 0;
    larger->m_AnchorTop = 0;
    EXPECT_EQ(Builder().RateNeighbourPatterns(City()->m_CityZone[0], *candidate), 10);
    candidate->m_AnchorBottom = 2;
    larger->m_AnchorTop = 2;
    // The two contributions add up: +100 for the connected anchors and the same +10 as before for
    // the flush left edge.
    EXPECT_EQ(Builder().RateNeighbourPatterns(City()->m_CityZone[0], *candidate), 110);
    // A pattern whose zone is gone counts nothing.
    Builder().m_CityPattern.push_back(new AICityPattern(larger, kIsland, 9));
    EXPECT_EQ(Builder().RateNeighbourPatterns(City()->m_CityZone[0], *candidate), 110);
}

TEST_F(AICityBuilderTest, StreetRunsAreFoundOnEveryLevelOfADefinition)
{
    const CAIPattern* city = m_Patterns->FindPattern("City20");
    ASSERT_NE(city, nullptr);
    // Level 1's runs (1, 6, 19, 7) and (1, 13, 19, 14), half-open.
    EXPECT_TRUE(CAICityBuilder::PatternHasStreetAt(*city, 1, 6));
    // Coordinates count from the pattern's own corner. The run (1, 13, 19, 14) covers x from 1 to
    // 18 in the single row 13, so 18 is the last tile inside. In the run (1, 6, 19, 7) x = 19 and
    // row 7 are the first ones outside, which the next two checks probe.
    EXPECT_TRUE(CAICityBuilder::PatternHasStreetAt(*city, 18, 13));
    EXPECT_FALSE(CAICityBuilder::PatternHasStreetAt(*city, 19, 6));
    EXPECT_FALSE(CAICityBuilder::PatternHasStreetAt(*city, 1, 7));
    EXPECT_FALSE(CAICityBuilder::PatternHasStreetAt(*city, 10, 10)) << "the village centre";
    // Without own streets no border matches: the check fails with no runs.
    int32 runs = 5;
    // The counter starts at 5 so that the 0 checked afterwards can only come from the call, which
    // has to write it even when it returns false.
    EXPECT_FALSE(Builder().CheckPatternBorders(Zone({60, 60, 80, 80}, false), *city, runs));
    EXPECT_EQ(runs, 0);
}

TEST_F(AICityBuilderTest, ALevelThatNamesNoNodeEndsTheDefinitionsLevels)
{
    // A stored child index that named nothing leaves a null entry: the
    // levels end there, nothing is read past it.
    CAIPattern* definition = AddDefinition(0, 20, "Broken");
    definition->m_MainPattern = new CAIPatternNode();
    definition->m_MainPattern->m_Elements.push_back(CAIPatternElement {});
    definition->m_MainPattern->m_Elements.back().m_Type = 6;
    // Reversed corners give an empty run.
    definition->m_MainPattern->m_Elements.back().m_Rect = RECT {5, 5, 2, 2};
    definition->m_MainPattern->m_Childs.push_back(nullptr);
    // The tile (3, 3) lies between the two corners, yet no x satisfies 5 <= x < 2, so a reversed
    // run must contain nothing. The search then goes on to the null child and has to stop there.
    EXPECT_FALSE(CAICityBuilder::PatternHasStreetAt(*definition, 3, 3));
    City()->m_CityZone = {Zone({60, 60, 80, 80}, false, true)};
    Builder().m_CityPattern.push_back(new AICityPattern(definition, kIsland, 0));
    int32 index = -1;
    EXPECT_EQ(Builder().FindResidencePattern(kIsland, index), nullptr);
    EXPECT_EQ(index, -1);
    // Level 0 is not yet in the list of used levels, so the pattern still has a level to open and
    // must not be written off.
    EXPECT_FALSE(Builder().m_CityPattern[0]->m_Completed) << "its one level has no residential area";
    Builder().m_CityPattern[0]->m_UsedIndexListe = {0};
    Builder().BuildPatternStreets();
    // With level 0 used and nothing behind it, no level is left to open. Only now may the pattern
    // be marked as completed, and the search still returns null.
    EXPECT_EQ(Builder().FindResidencePattern(kIsland, index), nullptr);
    EXPECT_TRUE(Builder().m_CityPattern[0]->m_Completed);
}

TEST_F(AICityBuilderTest, TheStreetHandOverMovesPastAPatternWithoutDefinitionOrZone)
{
    const CAIPattern* city = m_Patterns->FindPattern("City20");
    City()->m_CityZone = {Zone({60, 60, 80, 80}, false, true)};
    for (int32 i = 0; i < 5; ++i)
        Builder().m_CityPattern.push_back(new AICityPattern(const_cast<CAIPattern*>(city), kIsland, 0));
    // The counter points past the five patterns, as it can when the list has become shorter. The
    // call starts again at 0, serves that pattern and leaves 1.
    Builder().m_nCurrentPatternCheck = 7;
    Builder().BuildNextPatternStreets();
    EXPECT_EQ(Builder().m_nCurrentPatternCheck, 1);
    // A pattern without definition and one whose zone is gone are passed, so
    // the one after them gets its turn.
    Builder().m_CityPattern[1]->m_Pattern = nullptr;
    Builder().m_CityPattern[2]->m_ZoneIndex = 4;
    // Each call moves the counter by one even when the pattern cannot be served: 1 to 2 past the
    // missing definition, 2 to 3 past the missing zone. Without that step the counter would stay
    // at 1 and the patterns behind it would never get their streets.
    Builder().BuildNextPatternStreets();
    Builder().BuildNextPatternStreets();
    EXPECT_EQ(Builder().m_nCurrentPatternCheck, 3);
    // The pass over all patterns has to cope with the same two entries. They are skipped, not
    // removed, so the count below is still 5.
    Builder().BuildPatternStreets();
    EXPECT_EQ(Builder().CountCityPatterns(kIsland), 5);
    EXPECT_EQ(Builder().CountCityPatterns(3), 0);
    // The farm builder's test: the rectangle moved one tile right.
    EXPECT_TRUE(Builder().IntersectsPatternZone(RECT {58, 60, 60, 62}));
    // Moved by one, this rectangle spans 51 to 60 and only touches the zone's left edge at 60. The
    // one above spans 59 to 61 and overlaps. The last one spans 80 to 86 and misses the right edge
    // at 80, although unmoved it would overlap at 79.
    EXPECT_FALSE(Builder().IntersectsPatternZone(RECT {50, 60, 59, 62}));
    EXPECT_FALSE(Builder().IntersectsPatternZone(RECT {79, 60, 85, 62}));
}

TEST_F(AICityBuilderTest, TheVillageCentreIsFoundedFromTheBundledPatternOnThePlannedZone)
{
    ASSERT_TRUE(m_Computer.m_CityPlaner.PlanCity(kIsland, 1));
    ASSERT_EQ(City()->m_CityZone.size(), 1u);
    const RECT zone = City()->m_CityZone[0].m_Rect;
    // Moves the clock on before the founding, so the island's building time stamp checked below
    // has to be written by the founding itself.
    m_World->AdvanceGameTime(700);
    CScriptVariables vars(m_Engine->GetKIControlEngine(), kPlayer, {{"x", 0}, {"z", 0}});
    const int32 money = Player()->GetResource(0);
    EXPECT_EQ(Builder().BuildVillageCenterPattern(kIsland, kVillageCentre,
                                                  CAIScriptReference {&vars.Module(), vars.Reference("x")},
                                                  CAIScriptReference {&vars.Module(), vars.Reference("z")}),
              1);
    ASSERT_EQ(Builder().m_CityPattern.size(), 1u);
    const AICityPattern& pattern = *Builder().m_CityPattern[0];
    EXPECT_EQ(pattern.m_Pattern->m_Type, 2);
    // Founding opens only the first level. The second, with the residential areas, stays closed
    // until the first residence asks for room.
    EXPECT_EQ(pattern.m_UsedIndexListe, std::vector<int32>{0});
    EXPECT_TRUE(City()->m_CityZone[0].m_bIsInUse);
    // The element (8, 1, 12, 5) of the 20-tile pattern, at the top middle.
    ASSERT_EQ(Builder().m_VillageCenterPosition.size(), 1u);
    // The middle of the element is ((8 + 12) / 2, (1 + 5) / 2) = (10, 3) from the zone's corner,
    // and a tile is 4096 position units wide.
    const int64 cx = static_cast<int64>(zone.left + 10) * 4096;
    const int64 cz = static_cast<int64>(zone.top + 3) * 4096;
    EXPECT_EQ(Builder().m_VillageCenterPosition[0].m_x, cx);
    EXPECT_EQ(Builder().m_VillageCenterPosition[0].m_z, cz);
    EXPECT_EQ(Builder().m_VillageCenterDirection, std::vector<int64>{0});
    const std::vector<CHandle*> centres = Own(kVillageCentre);
    ASSERT_EQ(centres.size(), 1u);
    const POINT tile = PositionToTile(centres[0]->m_Position);
    // The script gets the tile on which the centre really stands, not the planned middle; the two
    // may differ by up to one tile, as the check of the position below allows.
    EXPECT_EQ(vars.Value("x"), tile.x);
    EXPECT_EQ(vars.Value("z"), tile.y);
    EXPECT_LE(std::abs(centres[0]->m_Position.m_x - cx), 4096);
    EXPECT_EQ(m_Computer.m_GuidIslandMap.at(kVillageCentre), kIsland);
    EXPECT_EQ(m_World->GetIsland(kIsland)->GetBuildingTimeStamp(), m_World->GetGameTime());
    // This holds with the automatic build off, the same mode in which a residence and a chapel are
    // charged to the player.
    EXPECT_EQ(Player()->GetResource(0), money) << "the village centre is not paid";
    // No free village-centre zone is left: nothing more.
    EXPECT_EQ(Builder().BuildVillageCenterPattern(kIsland, kVillageCentre,
                                                  CAIScriptReference {&vars.Module(), vars.Reference("x")},
                                                  CAIScriptReference {&vars.Module(), vars.Reference("z")}),
              0);
    // A bad variable: nothing.
    City()->m_CityZone[0].m_bIsInUse = false;
    // The zone has just been freed again, so the empty references are the only remaining reason
    // for the 0.
    EXPECT_EQ(Builder().BuildVillageCenterPattern(kIsland, kVillageCentre, CAIScriptReference {},
                                                  CAIScriptReference {}),
              0);
}

// No free rectangle is reserved after the founding, so the first residence makes the builder open
// the next level, reserve its areas, cut a 3 x 3 square from the first one and build there. Money
// and wood are set beforehand and the stock is read after the change, so the differences checked
// are those of this one house.
TEST_F(AICityBuilderTest, AResidenceOpensTheCentresSecondLevelAndIsPaidFromTheIslandsStock)
{
    FoundVillageCentre();
    Player()->SetResource(0, 1000);
    Stock()->ChangeStock(kWood, 20000);
    const int32 wood = Stock()->GetStock(kWood);
    const std::vector<CHandle*> before = Own(kHouse);
    EXPECT_EQ(Builder().BuildResidentBuilding(kIsland, kHouse), 1);
    // The second level's four areas of 6 x 6 and 6 x 3 tiles; the first
    // one's 3 x 3 square used and its two rests appended at the end.
    const AICityPattern& pattern = *Builder().m_CityPattern[0];
    EXPECT_EQ(pattern.m_UsedIndexListe, (std::vector<int32>{0, 1}));
    // Four areas, less the one that was cut, plus its two rests: 4 - 1 + 2 = 5. The area (1, 7, 7,
    // 13) loses the square (1, 7, 4, 10), which leaves (4, 7, 7, 13) on the right at full height
    // and (1, 10, 4, 13) below the square.
    ASSERT_EQ(Builder().m_Reservation.size(), 5u);
    const RECT zone = City()->m_CityZone[0].m_Rect;
    const RECT expected[] = {{zone.left + 13, zone.top + 7, zone.left + 19, zone.top + 13},
                             {zone.left + 1, zone.top + 14, zone.left + 7, zone.top + 17},
                             {zone.left + 13, zone.top + 14, zone.left + 19, zone.top + 17},
                             {zone.left + 4, zone.top + 7, zone.left + 7, zone.top + 13},
                             {zone.left + 1, zone.top + 10, zone.left + 4, zone.top + 13}};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_TRUE(SameRect(Builder().m_Reservation[i].m_Rec, expected[i])) << i << Text(Builder().m_Reservation[i].m_Rec);
    ASSERT_EQ(Builder().m_PatternArea.size(), 1u);
    // The area of the new level begins at row 6, below the centre's element, which ends at row 5.
    // Opening the level can thus clear its ground without touching the centre.
    EXPECT_TRUE(SameRect(Builder().m_PatternArea[0], RECT {zone.left, zone.top + 6, zone.right, zone.top + 19}))
        << Text(Builder().m_PatternArea[0]);
    EXPECT_EQ(Own(kVillageCentre).size(), 1u) << "opening the level spares the centre";
    const CHandle* house = Added(kHouse, before);
    ASSERT_NE(house, nullptr);
    const POINT at = PositionToTile(house->m_Position);
    EXPECT_GE(at.x, zone.left + 1);
    EXPECT_LE(at.x, zone.left + 4);
    EXPECT_GE(at.y, zone.top + 7);
    EXPECT_LE(at.y, zone.top + 10);
    EXPECT_EQ(Player()->GetResource(0), 1000 - MoneyCost(kHouse));
    EXPECT_EQ(Stock()->GetStock(kWood), wood - WoodCost(kHouse));
    // The entry is keyed by GUID and must exist, since at() throws for a missing key. A residence
    // leaves false there, a public building true.
    EXPECT_FALSE(m_Computer.m_RessourcenManager.m_ProovePublicBuilding.at(kHouse));
    // Without money: refused before anything is taken.
    Player()->SetResource(0, 0);
    const size_t reserved = Builder().m_Reservation.size();
    // The result tells the cases apart: 1 is built, -1 is not affordable, and the next test shows
    // 0 for a GUID without variation and -2 when there is no usable area. The money is checked
    // before a square is cut, or a poor player would lose reserved ground with every attempt.
    EXPECT_EQ(Builder().BuildResidentBuilding(kIsland, kHouse), -1);
    EXPECT_EQ(Builder().m_Reservation.size(), reserved);
}

TEST_F(AICityBuilderTest, ASquareIsTakenFromTheFirstUsableRectangleWithItsRestsAppended)
{
    m_Computer.m_IsAutomaticBuild = true;
    struct SCase {
        const char* m_Name;
        std::vector<RECT> m_Zones;
        int32 m_Result;
        std::vector<RECT> m_After;
    };
    // The square always comes from the top left corner. A 7 x 7 area leaves the right rest at full
    // height, {63, 60, 67, 67}, and below the square a rest only three wide, {60, 63, 63, 67}; a
    // side of exactly 3 leaves no rest. The lists are compared by index, so the order, right
    // before below, counts too.
    const SCase cases[] = {
        {"3 x 3", {{60, 60, 63, 63}}, 1, {}},
        {"3 x 7", {{60, 60, 63, 67}}, 1, {{60, 63, 63, 67}}},
        {"7 x 3", {{60, 60, 67, 63}}, 1, {{63, 60, 67, 63}}},
        {"7 x 7", {{60, 60, 67, 67}}, 1, {{63, 60, 67, 67}, {60, 63, 63, 67}}},
        // Two tiles wide is left for ornaments; no level to open: -2.
        {"2 x 10", {{60, 60, 62, 70}}, -2, {{60, 60, 62, 70}}},
        {"the 2 x 10 passed", {{60, 60, 62, 70}, {70, 60, 73, 63}}, 1, {{60, 60, 62, 70}}},
    };
    for (const SCase& c : cases) {
        Builder().m_Reservation.clear();
        for (const RECT& r : c.m_Zones) {
            AICityReservedZone zone(kIsland);
            zone.m_Rec = r;
            Builder().m_Reservation.push_back(zone);
        }
        // No city pattern has been placed in this test, so the builder cannot open a further level
        // and has to manage with the rectangles given.
        EXPECT_EQ(Builder().BuildResidentBuilding(kIsland, kHouse), c.m_Result) << c.m_Name;
        ASSERT_EQ(Builder().m_Reservation.size(), c.m_After.size()) << c.m_Name;
        for (size_t i = 0; i < c.m_After.size(); ++i)
            EXPECT_TRUE(SameRect(Builder().m_Reservation[i].m_Rec, c.m_After[i]))
                << c.m_Name << " " << i << Text(Builder().m_Reservation[i].m_Rec);
    }
    // A GUID without variation: 0, the zone untouched.
    Builder().m_Reservation = {AICityReservedZone(kIsland)};
    Builder().m_Reservation[0].m_Rec = RECT {60, 60, 63, 63};
    EXPECT_EQ(Builder().BuildResidentBuilding(kIsland, 4242), 0);
    EXPECT_EQ(Builder().m_Reservation.size(), 1u);
}

TEST_F(AICityBuilderTest, AFreeRectangleBesideAZoneOfTheSameEdgesExtendsIt)
{
    Builder().AddReservedZone(kIsland, RECT {10, 10, 13, 20});
    // Directly below, same left and right: the zone grows down.
    Builder().AddReservedZone(kIsland, RECT {10, 20, 13, 25});
    // Directly above, given with reversed corners.
    Builder().AddReservedZone(kIsland, RECT {13, 10, 10, 5});
    // The first zone grows from {10, 10, 13, 20} to {10, 10, 13, 25} and then to {10, 5, 13, 25}.
    // The reversed corners have to be put in order before the edges are compared, otherwise the
    // third rectangle would become a zone of its own.
    ASSERT_EQ(Builder().m_Reservation.size(), 1u);
    EXPECT_TRUE(SameRect(Builder().m_Reservation[0].m_Rec, RECT {10, 5, 13, 25})) << Text(Builder().m_Reservation[0].m_Rec);
    // Beside it with the same top and bottom: grows to the right.
    Builder().AddReservedZone(kIsland, RECT {13, 5, 20, 25});
    ASSERT_EQ(Builder().m_Reservation.size(), 1u);
    EXPECT_TRUE(SameRect(Builder().m_Reservation[0].m_Rec, RECT {10, 5, 20, 25}));
    // With a gap: a zone of its own, type 3.
    Builder().AddReservedZone(kIsland, RECT {10, 26, 20, 30});
    // The zone ends at 25 and the new one starts at 26. One row between them is enough to prevent
    // the merge, even though left and right agree.
    ASSERT_EQ(Builder().m_Reservation.size(), 2u);
    EXPECT_EQ(Builder().m_Reservation[1].m_Type, 3);
    EXPECT_EQ(Builder().m_Reservation[1].m_IslandID, kIsland);
    // Removing takes every zone that overlaps; touching keeps it.
    Builder().RemoveReservedZones(RECT {0, 0, 10, 40});
    // The rectangle ends at x = 10, exactly where the zone begins, and edges are half-open, so
    // nothing overlaps.
    EXPECT_EQ(Builder().m_Reservation.size(), 2u);
    // This small rectangle lies wholly inside {10, 26, 20, 30}. The zone is dropped as a whole and
    // not trimmed, while the merged one stays.
    Builder().RemoveReservedZones(RECT {15, 28, 16, 29});
    EXPECT_EQ(Builder().m_Reservation.size(), 1u);
}

TEST_F(AICityBuilderTest, APublicBuildingSlotNeedsSixUncoveredResidencesInReach)
{
    CAIPattern* centre = m_Patterns->FindPattern("VillageCenter20");
    ASSERT_NE(centre, nullptr);
    ASSERT_EQ(centre->m_PublicBuildingList.size(), 1u);
    City()->m_CityZone = {Zone({88, 90, 108, 110}, true, true)};
    Builder().m_CityPattern.push_back(new AICityPattern(centre, kIsland, 0));
    // The slot (8, 15, 11, 18): tiles (96, 105, 99, 108), centre (97, 106).
    const double xs[] = {90, 92, 94, 100, 102, 104};
    for (int32 i = 0; i < 5; ++i)
        ASSERT_NE(Make(kHouse, CFixedVector2(int64(xs[i] * 4096), 100 * 4096), kPlayer), nullptr);
    int32 slot = -1;
    // A rating of 0 means that no slot qualifies, and the slot variable then keeps its old value.
    // The sixth house placed below is the only change before the same call succeeds.
    EXPECT_EQ(Builder().FindCityBuildingPosition(kIsland, kChapel, 0, slot), 0) << "five are too few";
    EXPECT_EQ(slot, -1);
    ASSERT_NE(Make(kHouse, CFixedVector2(int64(xs[5] * 4096), 100 * 4096), kPlayer), nullptr);
    EXPECT_EQ(Builder().FindCityBuildingPosition(kIsland, kChapel, 0, slot), 601);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(Builder().FindCityBuildingPosition(kIsland, kChapel, 1, slot), 0) << "no second pattern";

    // Building it pays from the player and the slot's rating drops: the
    // chapel covers the houses now.
    Player()->SetResource(0, 1000);
    // The last two arguments are the pattern's index and the slot's index within it, the values
    // the search above worked with and returned.
    EXPECT_EQ(Builder().BuildPublicBuilding(kIsland, kChapel, 0, 0), 1);
    ASSERT_EQ(Own(kChapel).size(), 1u);
    EXPECT_EQ(Own(kChapel)[0]->m_Direction, 0);
    EXPECT_EQ(Player()->GetResource(0), 1000 - MoneyCost(kChapel));
    EXPECT_TRUE(m_Computer.m_RessourcenManager.m_ProovePublicBuilding.at(kChapel));
    // The same six houses still stand in reach, but they are now served by the new chapel and no
    // longer count, so a second one is not wanted here.
    EXPECT_EQ(Builder().FindCityBuildingPosition(kIsland, kChapel, 0, slot), 0);
    // Bad slots and patterns build nothing but note the island.
    m_Computer.m_GuidIslandMap.clear();
    // The map was emptied just before, so the entry found at the end can only have been written by
    // these two failed calls.
    EXPECT_EQ(Builder().BuildPublicBuilding(kIsland, kChapel, 0, 1), 0);
    EXPECT_EQ(Builder().BuildPublicBuilding(kIsland, kChapel, -1, 0), 0);
    EXPECT_EQ(m_Computer.m_GuidIslandMap.at(kChapel), kIsland);
}

TEST_F(AICityBuilderTest, APublicBuildingThatFitsItsSlotOnlyAcrossIsTurned)
{
    CAIPattern* definition = AddDefinition(0, 20, "Slots");
    // The house is two tiles wide: a slot 3 wide and 2 high takes it turned.
    definition->m_PublicBuildingList = {RECT {2, 2, 5, 4}};
    City()->m_CityZone = {Zone({88, 90, 108, 110}, false, true)};
    Builder().m_CityPattern.push_back(new AICityPattern(definition, kIsland, 0));
    m_Computer.m_IsAutomaticBuild = true;
    const std::vector<CHandle*> before = Own(kHouse);
    EXPECT_EQ(Builder().BuildPublicBuilding(kIsland, kHouse, 0, 0), 1);
    const CHandle* turned = Added(kHouse, before);
    ASSERT_NE(turned, nullptr);
    // Directions are fixed-point degrees with 12 fraction bits, so a quarter turn is 90 * 4096 =
    // 368640.
    EXPECT_EQ(turned->m_Direction, static_cast<int64>(90) << 12);
}

TEST_F(AICityBuilderTest, TheNearVillageCentreTestUsesTheCentresRadiusAndFiveTiles)
{
    FoundVillageCentre();
    const CFixedVector3 centre = Own(kVillageCentre)[0]->m_Position;
    // Radius 24 + 5 tiles, measured with the height.
    const CFixedVector3 near(centre.m_x + 28 * 4096, centre.m_y, centre.m_z);
    const CFixedVector3 far(centre.m_x + 29 * 4096, centre.m_y, centre.m_z);
    EXPECT_TRUE(Builder().IsNearVillageCenter(kIsland, near));
    EXPECT_FALSE(Builder().IsNearVillageCenter(kIsland, far));
    EXPECT_FALSE(Builder().IsNearVillageCenter(3, near));
    Player()->SetResource(0, 1000);
    Stock()->ChangeStock(kWood, 20000);
    // Money and wood are provided first, so the refusal for island 77 comes from the island and
    // not from the cost.
    EXPECT_TRUE(Builder().CanBuildOnIsland(kIsland, kHouse));
    EXPECT_FALSE(Builder().CanBuildOnIsland(77, kHouse));
}

TEST_F(AICityBuilderTest, TheBuilderRoundTripsItsMembersInTheirOrder)
{
    CAIPattern* centre = m_Patterns->FindPattern("VillageCenter20");
    CAICityBuilder builder;
    // This builder belongs to no computer player and the zone index 3 names no existing zone, so
    // the test covers only the stored form. The values are chosen to differ, so members or
    // coordinates that change places are noticed.
    builder.m_CityPattern.push_back(new AICityPattern(centre, kIsland, 3));
    builder.m_CityPattern.back()->m_UsedIndexListe = {0, 1};
    // An empty slot in the list has to be stored as such. Dropping it would change the index of
    // every pattern behind it, and scripts address patterns by index.
    builder.m_CityPattern.push_back(nullptr);
    builder.m_VillageCenterPosition = {CFixedVector3(1, 2, 3)};
    builder.m_VillageCenterDirection = {0};
    builder.m_SpecialBuilding = {SpecialBuildingSite {109707, CFixedVector3(4, 5, 6), 7}};
    builder.m_Reservation = {AICityReservedZone(kIsland)};
    builder.m_Reservation[0].m_Rec = RECT {1, 2, 3, 4};
    builder.m_PatternArea = {RECT {5, 6, 7, 8}};
    builder.m_nCurrentPatternCheck = 2;
    builder.m_OrnamentGUIDList = {11, 12};
    CTestMemoryFile file;
    {
        CInOut out;
        ASSERT_TRUE(out.Open(&file, false, true, false));
        out.BeginElement("Builder");
        EXPECT_TRUE(builder.Serialize(out));
        out.EndElement("Builder");
    }
    const std::string text = file.Text();
    const char* order[] = {"m_Reservation", "m_PatternArea", "m_CityPattern", "m_nCurrentPatternCheck",
                           "m_VillageCenterPosition", "m_VillageCenterDirection", "m_SpecialBuilding",
                           "m_OrnamentGUIDList"};
    // Compares the places where each name first appears in the written text, so a member moved
    // within Serialize fails here even if reading and writing still agree with each other.
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(text.find(order[i - 1]), text.find(order[i])) << order[i];
    CAICityBuilder read;
    // The reading builder starts with two zones of another island. Reading has to replace them:
    // one zone is expected afterwards, not three.
    read.m_Reservation = {AICityReservedZone(9), AICityReservedZone(9)};
    CTestMemoryFile stored(text);
    CInOut in;
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("Builder"));
    EXPECT_TRUE(read.Serialize(in));
    in.EndElement("Builder");
    ASSERT_EQ(read.m_CityPattern.size(), 2u);
    ASSERT_NE(read.m_CityPattern[0], nullptr);
    // Compares pointers: reading has to find the definition in the manager again, not create a
    // copy of it.
    EXPECT_EQ(read.m_CityPattern[0]->m_Pattern, centre);
    EXPECT_EQ(read.m_CityPattern[0]->m_ZoneIndex, 3);
    EXPECT_EQ(read.m_CityPattern[0]->m_UsedIndexListe, (std::vector<int32>{0, 1}));
    EXPECT_EQ(read.m_CityPattern[1], nullptr);
    ASSERT_EQ(read.m_VillageCenterPosition.size(), 1u);
    EXPECT_EQ(read.m_VillageCenterPosition[0].m_z, 3);
    EXPECT_EQ(read.m_VillageCenterDirection, std::vector<int64>{0});
    ASSERT_EQ(read.m_SpecialBuilding.size(), 1u);
    EXPECT_EQ(read.m_SpecialBuilding[0].m_GUID, 109707);
    EXPECT_EQ(read.m_SpecialBuilding[0].m_Location.m_y, 5);
    EXPECT_EQ(read.m_SpecialBuilding[0].m_Direction, 7);
    ASSERT_EQ(read.m_Reservation.size(), 1u);
    EXPECT_TRUE(SameRect(read.m_Reservation[0].m_Rec, RECT {1, 2, 3, 4}));
    ASSERT_EQ(read.m_PatternArea.size(), 1u);
    EXPECT_TRUE(SameRect(read.m_PatternArea[0], RECT {5, 6, 7, 8}));
    EXPECT_EQ(read.m_nCurrentPatternCheck, 2);
    EXPECT_EQ(read.m_OrnamentGUIDList, (std::vector<int32>{11, 12}));
}

TEST_F(AICityBuilderTest, TheComputerPlayerRoundTripsItsCityWithTheOtherComponents)
{
    FoundVillageCentre();
    m_Computer.m_IsAutomaticBuild = true;
    // Opens the second level, so the saved state holds two used levels, several reserved
    // rectangles and a pattern area instead of empty lists.
    ASSERT_EQ(Builder().BuildResidentBuilding(kIsland, kHouse), 1);
    CTestMemoryFile file;
    {
        CInOut out;
        ASSERT_TRUE(out.Open(&file, false, true, false));
        out.BeginElement("m_AIComputer");
        EXPECT_TRUE(m_Computer.Serialize(out));
        out.EndElement("m_AIComputer");
    }
    CAIComputer read(kPlayer);
    read.LinkComponents();
    CTestMemoryFile stored(file.Text());
    CInOut in;
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("m_AIComputer"));
    EXPECT_TRUE(read.Serialize(in));
    in.EndElement("m_AIComputer");
    // FindCity gives a city even to a computer player that has planned nothing, so its result
    // alone would not show that one was read. The zone is therefore asked for first.
    const AICity* city = read.m_CityPlaner.GetZone(kIsland, 0) ? read.m_CityPlaner.FindCity(kIsland) : nullptr;
    ASSERT_NE(city, nullptr);
    ASSERT_EQ(city->m_CityZone.size(), City()->m_CityZone.size());
    EXPECT_TRUE(SameRect(city->m_CityZone[0].m_Rect, City()->m_CityZone[0].m_Rect));
    EXPECT_TRUE(city->m_CityZone[0].m_bIsInUse);
    ASSERT_EQ(read.m_CityBuilder.m_CityPattern.size(), 1u);
    EXPECT_EQ(read.m_CityBuilder.m_CityPattern[0]->m_Pattern, Builder().m_CityPattern[0]->m_Pattern);
    EXPECT_EQ(read.m_CityBuilder.m_CityPattern[0]->m_UsedIndexListe, Builder().m_CityPattern[0]->m_UsedIndexListe);
    ASSERT_EQ(read.m_CityBuilder.m_Reservation.size(), Builder().m_Reservation.size());
    for (size_t i = 0; i < Builder().m_Reservation.size(); ++i)
        EXPECT_TRUE(SameRect(read.m_CityBuilder.m_Reservation[i].m_Rec, Builder().m_Reservation[i].m_Rec)) << i;
    EXPECT_EQ(read.m_CityBuilder.m_PatternArea.size(), 1u);
    EXPECT_EQ(read.m_GuidIslandMap.at(kHouse), kIsland);
    // The read player goes on from where the saved one stands.
    EXPECT_EQ(read.m_CityBuilder.FindFreeResidenceZone(kIsland)->m_Rec.left, Builder().FindFreeResidenceZone(kIsland)->m_Rec.left);
}

} // namespace
