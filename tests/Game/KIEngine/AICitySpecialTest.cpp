// The city builder's special patterns, ornaments and pattern chains on the
// bundled world: the military pattern laid on a zone of its width or over a
// completed pattern of its size, its objects built node by node and a lost
// one rebuilt at its record first; the ornament types by building type and
// footprint, an ornament in the last two-tile remainder inside a city zone;
// and the chain of farm areas towards a target, which ends where no AI
// point qualifies instead of laying an area at the world's origin.

#include "tests/Game/Island/WalkingTestSupport.h"

#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/EnumNames.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "data/ProfileDefinitions.h"
#include "platform/WideString.h"
#include "tests/Game/KIEngine/AICityTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace AICityTest;
using namespace WalkingTest;

namespace
{

constexpr int32 kPlayer = 1;
constexpr int32 kIsland = 2;
constexpr int32 kBarracks = 109300;
constexpr int32 kFortress = 109202;
constexpr int32 kGarrisonFort = 109203;
constexpr int32 kHedge = 107201;
// Test ornaments merged into the bundled assets: one of 3 x 3 tiles, one
// more of 2 x 2 and one of 2 x 2 the player may not build.
constexpr int32 kWideOrnament = 107291;
constexpr int32 kSecondOrnament = 107292;
constexpr int32 kLockedOrnament = 107293;
constexpr int32 kFarm = 103001;
constexpr int32 kChapel = 107002;
constexpr int32 kForester = 109701;
constexpr int32 kKontorGUID = 101001;
// Positions are fixed point with 12 fraction bits, so a tile coordinate times 4096 gives a world
// coordinate and a shift right by 12 gives the tile back. The 64-bit type makes the products with
// int32 tiles 64-bit too.
constexpr int64 kTile = 4096;

// The second and the locked ornament share one graphics file, so they have the same footprint and
// differ by the NeedsGUID in the build cost. The wide one takes another file, and that alone sets
// its size apart.
const char* kTestOrnaments = R"(<Assets>
<Asset><Template>Building</Template><Values><Standard><Name>wide ornament</Name><GUID>107291</GUID></Standard>
<Object><Variations><Item><Filename>data/graphics/buildings/iron_smelter_01.cfg</Filename></Item></Variations></Object>
<Building><BuildingType>Ornament</BuildingType></Building></Values></Asset>
<Asset><Template>Building</Template><Values><Standard><Name>second ornament</Name><GUID>107292</GUID></Standard>
<Object><Variations><Item><Filename>data/graphics/buildings/peasant_house_01.cfg</Filename></Item></Variations></Object>
<Building><BuildingType>Ornament</BuildingType></Building></Values></Asset>
<Asset><Template>Building</Template><Values><Standard><Name>locked ornament</Name><GUID>107293</GUID></Standard>
<Object><Variations><Item><Filename>data/graphics/buildings/peasant_house_01.cfg</Filename></Item></Variations></Object>
<Building><BuildingType>Ornament</BuildingType></Building>
<BuildCost><NeedsGUID>4242</NeedsGUID><MoneyCost>1</MoneyCost></BuildCost></Values></Asset>
</Assets>)";

// Fixture for the builder tests: a walking world plus a computer player whose builder the tests
// call directly. Tests set the city's zones, the reservations and the ornament list by hand, so
// each result follows from a few known rectangles.
class AICitySpecialTest : public CWalkingWorld {
protected:
    void SetUp() override
    {
        CWalkingWorld::SetUp();
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        m_Computer.LinkComponents();
        // The tests make each build call themselves and count what it leaves behind, so nothing
        // may be built on the computer's own initiative in between.
        m_Computer.m_IsAutomaticBuild = false;
        m_Computer.m_CityPlaner.m_MainIslandID = kIsland;
        m_Patterns = m_World->GetAIPatternManager();
        ASSERT_NE(m_Patterns, nullptr);
        // The pattern is looked up by its exact name. Tests compare pointers against it, so it
        // must be the manager's own object and not a copy.
        m_Military = m_Patterns->FindPattern("Military10x10");
        ASSERT_NE(m_Military, nullptr);
    }
    void AddTestOrnaments()
    {
        std::filesystem::create_directories("mod");
        // The stream is a temporary that is destroyed at the end of this statement. That flushes
        // and closes the file before the next statement loads it; a named stream would still hold
        // the text in its buffer.
        std::ofstream("mod/Ornaments.xml") << kTestOrnaments;
        ASSERT_TRUE(
            CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Ornaments.xml").c_str()));
    }
    CAICityBuilder& Builder() { return m_Computer.m_CityBuilder; }
    AICity* City() { return m_Computer.m_CityPlaner.FindCity(kIsland); }
    // The player's objects of the GUID in the tile rectangle.
    std::vector<CHandle*> Own(int32 guid, const RECT& tiles = RECT {64, 80, 112, 128})
    {
        std::vector<CHandle*> found;
        std::vector<CBaseObject*> objects;
        m_World->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, tiles, objects);
        for (CBaseObject* object : objects)
            if (object->m_GUID == guid && object->m_PlayerID == kPlayer)
                found.push_back(GetHandleByHID(object->m_ID, m_World));
        return found;
    }
    // Type 3 is the default because the ornament search accepts it; the case with type 5 shows
    // another type being passed over.
    AICityReservedZone Reserved(const RECT& rect, int32 type = 3)
    {
        AICityReservedZone zone(kIsland);
        zone.m_Rec = rect;
        zone.m_Type = type;
        return zone;
    }
    // The first zone of ten tiles near the player's trading post (rows from
    // the top) where every object node of the military pattern passes the
    // placement test in the player's territory.
    RECT FindMilitaryZone()
    {
        const std::vector<int32>& kontors = m_World->GetIsland(kIsland)->GetBuildingList(1, kPlayer);
        const CHandle* kontor = kontors.empty() ? nullptr : GetHandleByHID(kontors.front(), m_World);
        // Without a trading post the result is an empty rectangle. Its width of 0 fails the check
        // for ten tiles in PlaceMilitary, so the cause shows up there.
        if (!kontor)
            return RECT {0, 0, 0, 0};
        const int32 kx = static_cast<int32>(kontor->m_Position.m_x >> 12);
        const int32 kz = static_cast<int32>(kontor->m_Position.m_z >> 12);
        // Tries 31 by 31 corners, from 20 tiles before the post to 10 after it on both axes. With
        // the zone's ten tiles added, the area searched reaches 20 tiles to either side of the
        // post.
        for (int32 dz = -20; dz <= 10; ++dz)
            for (int32 dx = -20; dx <= 10; ++dx) {
                const RECT zone {kx + dx, kz + dz, kx + dx + 10, kz + dz + 10};
                bool all = true;
                for (const CAIPatternObject& node : m_Military->m_ObjectNodes) {
                    // Node positions are relative to the pattern's corner and already in world
                    // units, so only the zone's corner is scaled by kTile before the two are
                    // added.
                    CObjectPlacement request(kPlayer,
                                             CFixedVector3(zone.left * kTile + node.m_Position.m_x, 0,
                                                           zone.top * kTile + node.m_Position.m_z),
                                             0, node.m_GUID, 0, true, true);
                    // Once a node has failed, the short circuit skips the placement test for the
                    // remaining nodes of this corner.
                    all = all && m_World->CanPlaceObject(request);
                }
                if (all)
                    return zone;
            }
        return RECT {0, 0, 0, 0};
    }
    // The military pattern placed on a free zone of ten tiles.
    AICityPattern& PlaceMilitary()
    {
        // The zone is kept in the member because NodeAt measures the expected node positions from
        // its corner.
        m_MilitaryZone = FindMilitaryZone();
        EXPECT_EQ(m_MilitaryZone.right - m_MilitaryZone.left, 10) << "a zone for the pattern";
        // This replaces the whole zone list, so the pattern can only land in this zone and its
        // zone index must be 0.
        City()->m_CityZone = {Zone(m_MilitaryZone, false)};
        Builder().PlaceSpecialPattern("Military10x10");
        EXPECT_EQ(Builder().m_CityPattern.size(), 1u);
        return *Builder().m_CityPattern.back();
    }
    // Turns a node's tile offset into a world position: with the zone's left edge at 90, x = 2
    // gives 92 * 4096 = 376832. The height is 0, so compare the result with Ground2D and not by
    // whole vectors.
    CFixedVector3 NodeAt(int32 x, int32 z) const
    {
        return CFixedVector3((m_MilitaryZone.left + x) * kTile, 0, (m_MilitaryZone.top + z) * kTile);
    }
    // Distance on the ground in world units, where kTile is one tile. The height is dropped
    // because the expected points carry 0 there while a placed object has its own.
    static int64 Ground2D(const CFixedVector3& a, const CFixedVector3& b)
    {
        return CFixedVector3(a.m_x - b.m_x, 0, a.m_z - b.m_z).Length();
    }

    // Ten tiles on both axes, the width of the military pattern. It serves tests that need a
    // matching zone but no building on it; PlaceMilitary overwrites the copy below with a zone
    // found near the trading post.
    static constexpr RECT kMilitaryZone {90, 92, 100, 102};
    RECT m_MilitaryZone = kMilitaryZone;
    CAIComputer m_Computer {kPlayer};
    CAIPatternManager* m_Patterns = nullptr;
    CAIPattern* m_Military = nullptr;
};

TEST_F(AICitySpecialTest, TheMilitaryPatternTakesAFreeZoneOfItsWidthAndLaysItsStreets)
{
    EXPECT_EQ(m_Military->m_Type, 3);
    EXPECT_EQ(m_Military->m_Size, 10);
    AICityPattern& pattern = PlaceMilitary();
    EXPECT_EQ(pattern.m_Pattern, m_Military);
    EXPECT_TRUE(pattern.m_bSpecialPattern);
    EXPECT_FALSE(pattern.m_Completed);
    EXPECT_TRUE(pattern.m_UsedIndexListe.empty());
    EXPECT_EQ(pattern.m_IslandID, kIsland);
    EXPECT_EQ(pattern.m_ZoneIndex, 0);
    EXPECT_TRUE(City()->m_CityZone[0].m_bIsInUse);
    EXPECT_EQ(Builder().CountSpecialPatterns(), 1);
    EXPECT_EQ(Builder().FindUnfinishedSpecialPattern(), &pattern);
    // The street nodes (0, 5) to (9, 5) from the zone's corner: a street
    // along the zone's sixth row that the coordinator knows as its own.
    int32 streets = 0;
    // A node at offset 5 lies on the line between the rows at offsets 4 and 5, so both rows are
    // searched. A tile counts when the coordinator and the grid both know it as street. The
    // ten-tile line has to yield at least 8.
    for (int32 x = m_MilitaryZone.left; x < m_MilitaryZone.right; ++x)
        for (const int32 z : {m_MilitaryZone.top + 4, m_MilitaryZone.top + 5})
            if (m_Computer.m_StreetCoordinator.IsOwnStreetTile(POINT {x, z}) &&
                m_World->GetGRIDManager()->IsStreetTile(POINT {x, z}))
                ++streets;
    EXPECT_GE(streets, 8);
}

TEST_F(AICitySpecialTest, WithoutAZoneOfItsWidthACompletedPatternOfItsSizeIsTakenOver)
{
    // A second pattern of type 0, while the military one has type 3. It stands for the ordinary
    // city pattern that may be taken over, and its size is changed for each case.
    CAIPattern* small = m_Patterns->AddPattern();
    small->m_Type = 0;
    small->m_Size = 10;
    small->m_Name = "Small";
    // Twenty tiles wide, so it never matches the pattern's width of 10 and the builder has to turn
    // to the patterns already placed.
    const RECT wide {88, 90, 108, 110};
    struct SCase {
        const char* m_Name;
        const char* m_Wanted;
        bool m_Completed;
        bool m_Special;
        int32 m_Size;
        bool m_TakenOver;
    };
    // The first case is the one that succeeds, and each later case changes a single value of it. A
    // failure therefore points at one condition. The last name is a mere prefix of a real one,
    // which must not match.
    const SCase cases[] = {
        {"a completed city pattern of the size", "Military10x10", true, false, 10, true},
        {"not completed", "Military10x10", false, false, 10, false},
        {"special already", "Military10x10", true, true, 10, false},
        {"another size", "Military10x10", true, false, 20, false},
        {"a name only a city pattern has", "Small", true, false, 10, false},
        {"a name nobody has", "Military", true, false, 10, false},
    };
    for (const SCase& c : cases) {
        // The builder owns its patterns.
        for (AICityPattern* pattern : Builder().m_CityPattern)
            delete pattern;
        // The vector holds raw pointers, so the patterns are deleted first and the list is cleared
        // after. A leftover would raise the count above 1 and could be taken over in place of the
        // new one.
        Builder().m_CityPattern.clear();
        small->m_Size = c.m_Size;
        // The placed pattern belongs to the first zone through its index 0. The second is the free
        // one, whose flag must stay unset even when a takeover succeeds.
        City()->m_CityZone = {Zone({60, 60, 70, 70}, false, true), Zone(wide, false)};
        auto* placed = new AICityPattern(small, kIsland, 0);
        placed->m_Completed = c.m_Completed;
        placed->m_bSpecialPattern = c.m_Special;
        // Filled with two used nodes so that a takeover has something to reset; an empty list
        // would pass the later check without proving anything.
        placed->m_UsedIndexListe = {0, 1};
        Builder().m_CityPattern.push_back(placed);
        // The first rectangle lies inside the wide zone (88 to 108 by 90 to 110), the second far
        // outside it. A takeover must drop the first and keep the second.
        Builder().m_Reservation = {Reserved({90, 92, 93, 95}), Reserved({40, 40, 43, 43})};
        Builder().PlaceSpecialPattern(c.m_Wanted);
        // A takeover swaps the pattern inside the existing entry and adds none, so the count stays
        // 1 and the pointer in placed can still be read below.
        ASSERT_EQ(Builder().m_CityPattern.size(), 1u) << c.m_Name;
        EXPECT_EQ(placed->m_Pattern == m_Military, c.m_TakenOver) << c.m_Name;
        EXPECT_FALSE(City()->m_CityZone[1].m_bIsInUse) << c.m_Name << ": the free zone is not marked";
        if (c.m_TakenOver) {
            EXPECT_TRUE(placed->m_bSpecialPattern);
            EXPECT_FALSE(placed->m_Completed);
            EXPECT_TRUE(placed->m_UsedIndexListe.empty());
            EXPECT_EQ(placed->m_ZoneIndex, 0) << "it keeps its own zone";
            // The reserved zones over the free zone are gone.
            ASSERT_EQ(Builder().m_Reservation.size(), 1u);
            EXPECT_TRUE(SameRect(Builder().m_Reservation[0].m_Rec, RECT {40, 40, 43, 43}));
        } else {
            EXPECT_EQ(placed->m_Pattern, small) << c.m_Name;
            EXPECT_EQ(placed->m_bSpecialPattern, c.m_Special) << c.m_Name;
            EXPECT_EQ(Builder().m_Reservation.size(), 2u) << c.m_Name;
        }
    }
}

TEST_F(AICitySpecialTest, SpecialPatternsAreCountedCompletedOrNotAndTheFirstOpenOneIsFound)
{
    EXPECT_EQ(Builder().CountSpecialPatterns(), 0);
    EXPECT_EQ(Builder().FindUnfinishedSpecialPattern(), nullptr);
    const struct {
        bool m_Special;
        bool m_Completed;
    } patterns[] = {{false, false}, {true, true}, {true, false}, {true, false}};
    for (const auto& p : patterns) {
        auto* pattern = new AICityPattern(m_Military, kIsland, 0);
        pattern->m_bSpecialPattern = p.m_Special;
        pattern->m_Completed = p.m_Completed;
        Builder().m_CityPattern.push_back(pattern);
    }
    // Entries 1, 2 and 3 are special. The search passes entry 0, which is open but not special,
    // and entry 1, which is special but completed, so it ends at entry 2.
    EXPECT_EQ(Builder().CountSpecialPatterns(), 3);
    EXPECT_EQ(Builder().FindUnfinishedSpecialPattern(), Builder().m_CityPattern[2]);
}

TEST_F(AICitySpecialTest, TheResourceManagerPlacesTheMilitaryPatternOnlyWhileNoSpecialPatternIsHeld)
{
    // Both zones are ten tiles wide. The second would be taken by another placement, so its flag
    // shows whether the later call did anything.
    City()->m_CityZone = {Zone(kMilitaryZone, false), Zone({100, 92, 110, 102}, false)};
    m_Computer.m_RessourcenManager.PlaceMilitaryPattern();
    ASSERT_EQ(Builder().m_CityPattern.size(), 1u);
    EXPECT_EQ(Builder().m_CityPattern[0]->m_Pattern, m_Military);
    // Completed or not, a special pattern is held: nothing more.
    Builder().m_CityPattern[0]->m_Completed = true;
    m_Computer.m_RessourcenManager.PlaceMilitaryPattern();
    EXPECT_EQ(Builder().m_CityPattern.size(), 1u);
    EXPECT_FALSE(City()->m_CityZone[1].m_bIsInUse);
}

TEST_F(AICitySpecialTest, NodesOfTheRequestedGUIDAreBuiltInOrderAndThePatternCompletesOnALaterCall)
{
    // The pattern's nodes: barracks (2, 2), fortress (7, 2), barracks (2, 7),
    // garrison fort (7, 7).
    AICityPattern& pattern = PlaceMilitary();
    // Moves the clock away from its earlier value, so that the island's time stamp can equal the
    // game time only if the build call has set it.
    m_World->AdvanceGameTime(700);
    Builder().BuildSpecialBuilding(kBarracks);
    EXPECT_EQ(pattern.m_UsedIndexListe, std::vector<int32> {0});
    ASSERT_EQ(Own(kBarracks).size(), 1u);
    // The object may settle up to one tile from its node. The record is therefore compared with
    // the object's real position further down and not with the node.
    EXPECT_LE(Ground2D(Own(kBarracks)[0]->m_Position, NodeAt(2, 2)), kTile);
    EXPECT_EQ(m_World->GetIsland(kIsland)->GetBuildingTimeStamp(), m_World->GetGameTime());
    ASSERT_EQ(Builder().m_SpecialBuilding.size(), 1u);
    EXPECT_EQ(Builder().m_SpecialBuilding[0].m_GUID, kBarracks);
    EXPECT_EQ(Builder().m_SpecialBuilding[0].m_Location.m_x, Own(kBarracks)[0]->m_Position.m_x);
    EXPECT_EQ(Builder().m_SpecialBuilding[0].m_Location.m_z, Own(kBarracks)[0]->m_Position.m_z);

    // The second barracks node, past the fortress node.
    Builder().BuildSpecialBuilding(kBarracks);
    EXPECT_EQ(pattern.m_UsedIndexListe, (std::vector<int32> {0, 2}));
    EXPECT_EQ(Own(kBarracks).size(), 2u);
    // No barracks node left, the fortress node open: nothing, not completed.
    Builder().BuildSpecialBuilding(kBarracks);
    EXPECT_EQ(Own(kBarracks).size(), 2u);
    EXPECT_FALSE(pattern.m_Completed);
    Builder().BuildSpecialBuilding(kFortress);
    // The list keeps the order of building and not the order of the nodes: the fortress is node 1
    // but was built third.
    EXPECT_EQ(pattern.m_UsedIndexListe, (std::vector<int32> {0, 2, 1}));
    ASSERT_EQ(Own(kFortress).size(), 1u);
    EXPECT_LE(Ground2D(Own(kFortress)[0]->m_Position, NodeAt(7, 2)), kTile);
    EXPECT_FALSE(pattern.m_Completed);
    // The garrison fort has a build cost (money and tools): the player pays it
    // from the island's stock as every building of its own; without the means
    // the node stays open.
    const int32 tools = ProductFromName("Tools", 0);
    CPlayer* player = m_Engine->GetPlayer(kPlayer);
    CWarehouse* stock = m_World->GetIsland(kIsland)->GetWarehouse(kPlayer);
    ASSERT_NE(stock, nullptr);
    const CPropertyDataBuildCost* cost = CAssetDefinitions::GetInstance()->FindByGUID(kGarrisonFort)->GetBuildCost();
    // Guards the stock check below: with a tool cost of 0 the stock would not change and the
    // payment would go unproved.
    ASSERT_GT(cost->GetProductCost(tools, SFeatureList()), 0);
    // Resource 0 is the player's money. With none, the call must leave both the index list and the
    // map as they were, so that the same node can be tried again.
    player->SetResource(0, 0);
    Builder().BuildSpecialBuilding(kGarrisonFort);
    EXPECT_EQ(pattern.m_UsedIndexListe, (std::vector<int32> {0, 2, 1}));
    EXPECT_TRUE(Own(kGarrisonFort).empty());
    player->SetResource(0, 5000);
    stock->ChangeStock(tools, 10000);
    // Read after the change, so the check holds whatever the stock contained before or accepted of
    // the delivery.
    const int32 toolsBefore = stock->GetStock(tools);
    Builder().BuildSpecialBuilding(kGarrisonFort);
    EXPECT_EQ(player->GetResource(0), 5000 - cost->GetMoneyCost(SFeatureList()));
    EXPECT_EQ(stock->GetStock(tools), toolsBefore - cost->GetProductCost(tools, SFeatureList()));
    EXPECT_EQ(pattern.m_UsedIndexListe, (std::vector<int32> {0, 2, 1, 3}));
    ASSERT_EQ(Own(kGarrisonFort).size(), 1u);
    EXPECT_LE(Ground2D(Own(kGarrisonFort)[0]->m_Position, NodeAt(7, 7)), kTile);
    EXPECT_FALSE(pattern.m_Completed) << "the call that builds the last node ends there";
    EXPECT_EQ(Builder().m_SpecialBuilding.size(), 4u);
    // No node is open any more, whatever the GUID asked for, and that is what marks the pattern
    // completed. The third barracks call left it open because the fortress node was still unused.
    Builder().BuildSpecialBuilding(kFortress);
    EXPECT_TRUE(pattern.m_Completed);
    EXPECT_EQ(Builder().FindUnfinishedSpecialPattern(), nullptr);
    EXPECT_EQ(Own(kFortress).size(), 1u);
}

TEST_F(AICitySpecialTest, ALostSpecialObjectIsRebuiltAtItsRecordBeforeANewNode)
{
    AICityPattern& pattern = PlaceMilitary();
    Builder().BuildSpecialBuilding(kBarracks);
    ASSERT_EQ(Own(kBarracks).size(), 1u);
    // Copied by value before the removal, as the object behind the handle is gone afterwards.
    const CFixedVector3 first = Own(kBarracks)[0]->m_Position;
    m_World->RemoveObjectByHID(Own(kBarracks)[0]->m_ID);
    ASSERT_TRUE(Own(kBarracks).empty());
    // The first barracks has already set the time stamp. Moving the clock on means the stamp
    // matches below only if the rebuild sets it again.
    m_World->AdvanceGameTime(500);
    Builder().BuildSpecialBuilding(kBarracks);
    ASSERT_EQ(Own(kBarracks).size(), 1u);
    // Compared exactly, without the tolerance of one tile used for nodes: the rebuild takes the
    // position stored in the record.
    EXPECT_EQ(Own(kBarracks)[0]->m_Position.m_x, first.m_x);
    EXPECT_EQ(Own(kBarracks)[0]->m_Position.m_z, first.m_z);
    EXPECT_EQ(pattern.m_UsedIndexListe, std::vector<int32> {0}) << "no new node";
    EXPECT_EQ(Builder().m_SpecialBuilding.size(), 1u);
    EXPECT_EQ(m_World->GetIsland(kIsland)->GetBuildingTimeStamp(), m_World->GetGameTime());
    // Standing again: the next call builds the next node.
    Builder().BuildSpecialBuilding(kBarracks);
    EXPECT_EQ(pattern.m_UsedIndexListe, (std::vector<int32> {0, 2}));
    EXPECT_EQ(Own(kBarracks).size(), 2u);
}

TEST_F(AICitySpecialTest, OrnamentTypesAreTheTwoByTwoOrnamentsAppendedOnEachCall)
{
    AddTestOrnaments();
    Builder().CollectOrnamentGUIDs();
    // The 3 x 3 ornament is left out by its footprint. The locked one is included, since
    // collecting does not ask what the player may build; that is sorted out when an ornament is
    // built.
    const std::vector<int32> once {kHedge, kSecondOrnament, kLockedOrnament};
    EXPECT_EQ(Builder().m_OrnamentGUIDList, once);
    // The list is not cleared first, so a second call leaves six entries, the same three twice in
    // the same order.
    Builder().CollectOrnamentGUIDs();
    std::vector<int32> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(Builder().m_OrnamentGUIDList, twice);
    // Shows that the wide ornament was really loaded, so its absence from the list comes from its
    // size and not from a missing asset.
    EXPECT_NE(CAssetDefinitions::GetInstance()->FindByGUID(kWideOrnament), nullptr);
}

TEST_F(AICitySpecialTest, AnOrnamentTakesTheCornerOfTheLastTwoTileRemainderInsideACityZone)
{
    // The zone (10, 30, 30, 50) with the remainder (12, 40, 14, 47), moved onto island 2's flat ground.
    const RECT city {88, 90, 108, 110};
    City()->m_CityZone = {Zone(city, false, true)};
    Builder().m_OrnamentGUIDList = {kHedge};
    // The first area is 3 x 3 and has no side of two tiles, so it is passed over. The second is 2
    // x 7 and gives up its top 2 x 2 square.
    Builder().m_Reservation = {Reserved({91, 93, 94, 96}), Reserved({90, 100, 92, 107})};
    const int32 stamp = m_World->GetIsland(kIsland)->GetBuildingTimeStamp();
    // Without this step a time stamp written by the ornament could equal the old one and go
    // unnoticed.
    m_World->AdvanceGameTime(900);
    Builder().BuildOrnament();
    const std::vector<CHandle*> hedges = Own(kHedge);
    ASSERT_EQ(hedges.size(), 1u);
    // The square covers tiles 90 to 92 by 100 to 102, and the object stands at its middle: 91 *
    // 4096 = 372736 and 101 * 4096 = 413696.
    EXPECT_EQ(hedges[0]->m_Position.m_x, 91 * kTile);
    EXPECT_EQ(hedges[0]->m_Position.m_z, 101 * kTile);
    ASSERT_EQ(Builder().m_Reservation.size(), 2u);
    EXPECT_TRUE(SameRect(Builder().m_Reservation[0].m_Rec, RECT {91, 93, 94, 96}));
    // Two rows are cut off the top, so 100 becomes 102 and a rest of 2 x 5 is left. It keeps the
    // type and island of the area it came from.
    EXPECT_TRUE(SameRect(Builder().m_Reservation[1].m_Rec, RECT {90, 102, 92, 107})) << Text(Builder().m_Reservation[1].m_Rec);
    EXPECT_EQ(Builder().m_Reservation[1].m_Type, 3);
    EXPECT_EQ(Builder().m_Reservation[1].m_IslandID, kIsland);
    EXPECT_EQ(m_World->GetIsland(kIsland)->GetBuildingTimeStamp(), stamp) << "no time stamp";
}

TEST_F(AICitySpecialTest, TheOrnamentCandidateMustLieStrictlyInsideAZoneAndIsUsedUpEvenWhenRefused)
{
    const RECT city {88, 90, 108, 110};
    struct SCase {
        const char* m_Name;
        std::vector<AICityReservedZone> m_Zones;
        // The rectangles left, in order.
        std::vector<RECT> m_After;
        int32 m_Ornaments;
    };
    // The edge cases touch the zone (88, 90, 108, 110) at 88 and at 110, and equality is already
    // refused. In the last case both areas would do; the search takes the later one and cuts (98,
    // 100, 100, 104) down to (98, 102, 100, 104).
    const SCase cases[] = {
        {"none two tiles wide", {Reserved({91, 93, 94, 96})}, {{91, 93, 94, 96}}, 0},
        {"on the zone's left edge", {Reserved({88, 100, 90, 104})}, {{88, 100, 90, 104}}, 0},
        {"up to the zone's bottom", {Reserved({92, 106, 94, 110})}, {{92, 106, 94, 110}}, 0},
        {"not a residential area", {Reserved({92, 100, 94, 104}, 5)}, {{92, 100, 94, 104}}, 0},
        {"outside any zone", {Reserved({40, 40, 42, 44})}, {{40, 40, 42, 44}}, 0},
        // Two tiles high: the rest to the right.
        {"a row", {Reserved({92, 100, 98, 102})}, {{94, 100, 98, 102}}, 1},
        {"exactly 2 x 2", {Reserved({92, 100, 94, 102})}, {}, 1},
        {"the last of two", {Reserved({92, 96, 94, 98}), Reserved({98, 100, 100, 104})}, {{92, 96, 94, 98}, {98, 102, 100, 104}}, 1},
    };
    for (const SCase& c : cases) {
        // A new map for each case, so that a hedge from an earlier one neither blocks the square
        // nor adds to the count. The computer is then linked and given its main island again, as
        // in SetUp.
        StartMap();
        m_Computer.LinkComponents();
        m_Computer.m_CityPlaner.m_MainIslandID = kIsland;
        City()->m_CityZone = {Zone(city, false, true)};
        Builder().m_OrnamentGUIDList = {kHedge};
        Builder().m_Reservation = c.m_Zones;
        Builder().BuildOrnament();
        ASSERT_EQ(Builder().m_Reservation.size(), c.m_After.size()) << c.m_Name;
        for (size_t i = 0; i < c.m_After.size(); ++i)
            EXPECT_TRUE(SameRect(Builder().m_Reservation[i].m_Rec, c.m_After[i]))
                << c.m_Name << " " << i << Text(Builder().m_Reservation[i].m_Rec);
        EXPECT_EQ(static_cast<int32>(Own(kHedge).size()), c.m_Ornaments) << c.m_Name;
    }

    // A square the placement refuses (the first hedge stands on it): the
    // remainder is used up all the same, its rest appended.
    Builder().m_Reservation = {Reserved({98, 100, 100, 104})};
    Builder().BuildOrnament();
    EXPECT_EQ(Own(kHedge).size(), 1u);
    ASSERT_EQ(Builder().m_Reservation.size(), 1u);
    EXPECT_TRUE(SameRect(Builder().m_Reservation[0].m_Rec, RECT {98, 102, 100, 104}));
    // No ornament type the player may build: nothing is taken.
    Builder().m_OrnamentGUIDList.clear();
    Builder().BuildOrnament();
    ASSERT_EQ(Builder().m_Reservation.size(), 1u);
}

TEST_F(AICitySpecialTest, TheOrnamentTypeIsChosenByTheCornersBitwiseAndAmongTheAllowedOnes)
{
    AddTestOrnaments();
    const RECT city {88, 90, 108, 110};
    struct SCase {
        RECT m_Remainder;
        int32 m_GUID;
    };
    // 90 & 100 = 64 (even): the hedge; 91 & 101 = 65 (odd): the second of
    // the allowed types, the locked one left out.
    const SCase cases[] = {{{90, 100, 92, 104}, kHedge}, {{91, 101, 93, 105}, kSecondOrnament}};
    for (const SCase& c : cases) {
        StartMap();
        m_Computer.LinkComponents();
        m_Computer.m_CityPlaner.m_MainIslandID = kIsland;
        City()->m_CityZone = {Zone(city, false, true)};
        // The locked type sits in the middle on purpose. If it were not removed before the choice,
        // the second entry for the odd corner would be the locked one.
        Builder().m_OrnamentGUIDList = {kHedge, kLockedOrnament, kSecondOrnament};
        Builder().m_Reservation = {Reserved(c.m_Remainder)};
        Builder().BuildOrnament();
        // One tile in from the corner on both axes, which is the middle of the 2 x 2 square where
        // the ornament stands.
        const CFixedVector3 corner((c.m_Remainder.left + 1) * kTile, 0, (c.m_Remainder.top + 1) * kTile);
        int32 found = 0;
        for (const int32 guid : {kHedge, kSecondOrnament, kLockedOrnament})
            for (const CHandle* object : Own(guid))
                if (Ground2D(object->m_Position, corner) == 0) {
                    EXPECT_EQ(guid, c.m_GUID) << Text(c.m_Remainder);
                    ++found;
                }
        // Objects of the three types are looked up and only one exactly on the spot counts. This
        // check also catches the case where nothing was built, which the loop alone would pass
        // silently.
        EXPECT_EQ(found, 1) << Text(c.m_Remainder);
    }
}

// Adds the player's trading post as the start of the chain and lets each test lay out its own AI
// points. Offsets are in tiles from the post's tile, so the distances in the tests can be worked
// out by hand.
class AICityPatternChainTest : public AICitySpecialTest {
protected:
    void SetUp() override
    {
        AICitySpecialTest::SetUp();
        const std::vector<int32>& kontors = m_World->GetIsland(kIsland)->GetBuildingList(1, kPlayer);
        ASSERT_FALSE(kontors.empty());
        const CHandle* kontor = GetHandleByHID(kontors.front(), m_World);
        ASSERT_NE(kontor, nullptr);
        m_Start = kontor->m_Position;
        m_StartTile = POINT {static_cast<LONG>(m_Start.m_x >> 12), static_cast<LONG>(m_Start.m_z >> 12)};
        // The qualified call picks the CGOPManager version, which gives the record that holds the
        // AI points. The plain GetIsland used elsewhere gives the island with its buildings and
        // stock.
        m_Record = m_World->CGOPManager::GetIsland(kIsland, false);
        ASSERT_NE(m_Record, nullptr);
    }
    // AI points of kind 2 (and one of another kind) at tiles from the trading post's tile.
    void SetPoints(const std::vector<POINT>& offsets, int32 kind = 2)
    {
        // The world's own points are dropped first, otherwise they could qualify and change the
        // number of areas.
        m_Record->AIPoints.clear();
        for (const POINT& offset : offsets) {
            CIslandAIPoint point;
            point.m_AIPointID = kind;
            point.m_RasterPosition = POINT {m_StartTile.x + offset.x, m_StartTile.y + offset.y};
            m_Record->AIPoints.push_back(point);
        }
    }
    // Measured from the post's whole tile and not from its exact position, because the AI points
    // are set on tiles as well. The height of 0 matters, since Same compares it.
    CFixedVector3 At(int32 dx, int32 dz) const
    {
        return CFixedVector3((m_StartTile.x + dx) * kTile, 0, (m_StartTile.y + dz) * kTile);
    }
    // The target is passed in tiles, not in world units. The two GUIDs supply the radii from which
    // the distances are derived, and the result is the number of areas laid.
    int32 Chain(int32 firstGuid, int32 secondGuid, int32 dx, int32 dz)
    {
        return Builder().BuildPatternChain(kIsland, firstGuid, secondGuid, m_StartTile.x + dx, m_StartTile.y + dz);
    }
    std::vector<CFixedVector3> Areas() const
    {
        std::vector<CFixedVector3> areas;
        for (const CAIFarmPositions& area : m_Computer.m_FarmBuilder.m_FarmAreas)
            areas.push_back(area.m_loc);
        return areas;
    }
    // Exact comparison in the order the areas were laid, height included. The sizes are checked
    // first so that the loop cannot read past the shorter list.
    static bool Same(const std::vector<CFixedVector3>& a, const std::vector<CFixedVector3>& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].m_x != b[i].m_x || a[i].m_z != b[i].m_z || a[i].m_y != b[i].m_y)
                return false;
        return true;
    }

    CFixedVector3 m_Start;
    POINT m_StartTile {0, 0};
    CIslandRecord* m_Record = nullptr;
};

TEST_F(AICityPatternChainTest, TheAreaNearestTheTargetBeyondItsClearanceIsLaidAndTheChainEndsWithoutAnother)
{
    // The chapel's radius 14: an area lies at least 20 tiles from the
    // target and 22 to 28 tiles from every area before it. With the
    // forester's 6 the chain stops within 19 tiles, which no area reaches.
    SetPoints({{25, 0}, {50, 0}, {-10, 0}});
    // The area at 25 is 35 tiles from the target, beyond the stop distance of 14 + 6 - 1 = 19, so
    // the chain looks for another. The point at 50 is 10 tiles from the target, under the 20
    // needed, and the one at -10 is 70 away against the post's 60.
    EXPECT_EQ(Chain(kChapel, kForester, 60, 0), 1);
    // (25, 0): (50, 0) is too near the target, (-10, 0) farther than the
    // trading post; no point is left for a second pass, and no area is
    // laid at the world's origin.
    EXPECT_TRUE(Same(Areas(), {At(25, 0)}));
    for (const CAIFarmPositions& area : m_Computer.m_FarmBuilder.m_FarmAreas) {
        EXPECT_EQ(area.m_IslandID, kIsland);
        ASSERT_NE(area.m_Pattern, nullptr);
        EXPECT_EQ(area.m_Pattern->m_Type, 1);
        // A new area starts at its pattern's main node.
        EXPECT_EQ(area.m_CurrentNode, area.m_Pattern->m_MainPattern);
    }
}

TEST_F(AICityPatternChainTest, TheChainStopsOnceAnAreaIsWithinTheSumOfBothRadiiLessATile)
{
    // With the trading post's 16 the chain stops within 29 tiles: (35, 0)
    // is 25 tiles from the target.
    SetPoints({{35, 0}});
    // The stop distance is 14 + 16 - 1 = 29. The post is 60 tiles away, so a pass is made; the
    // area at 35 is 25 away, which meets the minimum of 20 and also ends the chain.
    EXPECT_EQ(Chain(kChapel, kKontorGUID, 60, 0), 1);
    EXPECT_TRUE(Same(Areas(), {At(35, 0)}));
}

TEST_F(AICityPatternChainTest, ATradingPostWithinStopMakesNoArea)
{
    SetPoints({{18, 0}, {36, 0}});
    // The post itself is 20 tiles from the target, already within the stop distance of 29, so the
    // chain is finished where it starts.
    EXPECT_EQ(Chain(kChapel, kKontorGUID, 20, 0), 0);
    EXPECT_TRUE(Areas().empty());
}

TEST_F(AICityPatternChainTest, APassWithoutAQualifyingPointEndsTheChainInsteadOfAnAreaAtTheOrigin)
{
    struct SCase {
        const char* m_Name;
        std::vector<POINT> m_Points;
        int32 m_Kind;
    };
    // The points of another kind lie 42 and 24 tiles from the target and would do by distance, so
    // only their kind rules them out. In the last case the points are 70 and about 92 tiles away,
    // both more than the post's 60.
    const SCase cases[] = {
        {"no AI points", {}, 2},
        {"points of another kind", {{18, 0}, {36, 0}}, 1},
        {"only points too near the target", {{50, 0}, {55, 0}}, 2},
        {"only points farther than the trading post", {{-10, 0}, {0, 70}}, 2},
    };
    for (const SCase& c : cases) {
        // The farm builder keeps its areas between calls, so they are cleared to let each case be
        // judged on its own result.
        m_Computer.m_FarmBuilder.m_FarmAreas.clear();
        SetPoints(c.m_Points, c.m_Kind);
        EXPECT_EQ(Chain(kChapel, kForester, 60, 0), 0) << c.m_Name;
        EXPECT_TRUE(Areas().empty()) << c.m_Name;
    }
}

TEST_F(AICityPatternChainTest, WithoutItsIslandOrTradingPostTheChainMakesNothing)
{
    SetPoints({{18, 0}, {36, 0}});
    EXPECT_EQ(Builder().BuildPatternChain(99, kFarm, kForester, m_StartTile.x + 60, m_StartTile.y), 0);
    // A second computer in the same world, for a player without a trading post on the island. It
    // has its own farm builder, which is why both area lists are checked at the end.
    CAIComputer stranger {3};
    stranger.LinkComponents();
    EXPECT_EQ(stranger.m_CityBuilder.BuildPatternChain(kIsland, kFarm, kForester, m_StartTile.x + 60, m_StartTile.y), 0);
    EXPECT_TRUE(stranger.m_FarmBuilder.m_FarmAreas.empty());
    EXPECT_TRUE(Areas().empty());
}

} // namespace
