// The farm builder's choices on the bundled map's island 2, where player 1
// owns the ground around its Kontor: the production building's five tries,
// a creation that makes no game object, the site of a new farm area (kind 2
// before kind 5, the earlier of equal ratings), the farm build on the
// resource manager's island, the chain build's first and second farm, the
// river and deposit searches with their ratings, the expansion rating and
// the farm check's age and efficiency, and the savegame of areas on the
// loaded farm pattern.

#include "tests/Game/KIEngine/AIPlayerInterface/AIFarmSaveTestSupport.h"
#include "tests/Game/KIEngine/AIPlayerInterface/AIFarmWorldTestSupport.h"
#include "tests/Game/KIEngine/ScriptVariablesTestSupport.h"

#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/IslandRecord.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "data/ProfileDefinitions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace AIStreetTest;
using namespace AIFarmTest;

namespace
{

constexpr int32 kCentralBuilding = 35100;
constexpr int32 kPricedTree = 35198;
constexpr int32 kWideReach = 35199;
constexpr int64 kTile = 4096;

// A tree-like object (the world makes no game object of it) with a price,
// and an inland building whose reach covers 16 tiles.
const char* const kTestAssets = R"(<Assets>
<Asset><Template>TreeObject</Template><Values><Standard><Name>priced tree</Name><GUID>35198</GUID></Standard>
<Object><Variations><Item><Filename>data/graphics/nature/tree_01.cfg</Filename></Item></Variations></Object>
<Nature><NatureType>Tree</NatureType><BlockingRadius>1024</BlockingRadius></Nature>
<BuildCost><MoneyCost>100</MoneyCost></BuildCost>
</Values></Asset>
<Asset><Template>Building</Template><Values><Standard><Name>wide reach</Name><GUID>35199</GUID></Standard>
<Object><Variations><Item><Filename>data/graphics/buildings/iron_smelter_01.cfg</Filename></Item></Variations></Object>
<Building><BuildingLevel>Peasant</BuildingLevel></Building>
<Influence><InfluenceRadius>16</InfluenceRadius><InfluenceRadiusType>Production</InfluenceRadiusType></Influence>
</Values></Asset>
</Assets>)";

class AIFarmAreaWorldTest : public CFarmWorld {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CFarmWorld::SetUp());
        std::ofstream("mod/FarmAreaTest.xml") << kTestAssets;
        ASSERT_TRUE(
            CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/FarmAreaTest.xml").c_str()));
        ASSERT_NE(CAssetDefinitions::GetInstance()->FindByGUID(kWideReach), nullptr);
    }
    CIslandRecord* Record(int32 id = kIsland) { return m_World->CGOPManager::GetIsland(id, false); }
    static CFixedVector3 TileCentre3(int64 x, int64 z) { return CFixedVector3(x * kTile + 2048, 0, z * kTile + 2048); }
    int32 Create(int32 guid, const CFixedVector3& at, int32 player = kPlayer)
    {
        return m_World->CreateObjectHID("test", 0, "test", player, &at, 0, guid, 0, 0);
    }
    int32 Kontor()
    {
        for (const CBaseObject* object : AllObjects(*m_World))
            if (object->m_GUID == 101001 && object->m_PlayerID == kPlayer)
                return object->m_ID;
        return 0;
    }
    std::vector<const CHandle*> Own(int32 guid)
    {
        std::vector<const CHandle*> found;
        for (const CBaseObject* object : AllObjects(*m_World))
            if (object->m_GUID == guid && object->m_PlayerID == kPlayer)
                found.push_back(GetHandleByHID(object->m_ID, m_World));
        return found;
    }
    static int64 GroundDistanceTiles(const CFixedVector3& a, const CFixedVector3& b)
    {
        return FixedDistance2D(CFixedVector2(a.m_x, a.m_z), CFixedVector2(b.m_x, b.m_z)) / kTile;
    }
    static bool Inside(const RECT& r, const CFixedVector3& at)
    {
        return r.left <= at.m_x && at.m_x < r.right && r.top <= at.m_z && at.m_z < r.bottom;
    }

    // A farm pattern of size 16 (the pattern owns its tree) whose main node
    // has one child of the type with the elements given (pattern tiles).
    struct SPatternTree {
        CAIPattern m_Pattern;
        CAIPatternNode* m_Child = nullptr;
    };
    static void MakeTree(SPatternTree& tree, int32 childType, const std::vector<std::pair<int32, RECT>>& elements)
    {
        tree.m_Pattern.m_Type = 1;
        tree.m_Pattern.m_Size = 16;
        tree.m_Pattern.m_MainPattern = new CAIPatternNode;
        tree.m_Child = new CAIPatternNode;
        tree.m_Child->m_ChildType = childType;
        tree.m_Child->m_Parent = tree.m_Pattern.m_MainPattern;
        tree.m_Pattern.m_MainPattern->m_Childs.push_back(tree.m_Child);
        for (const auto& [type, rect] : elements) {
            CAIPatternElement element;
            element.m_Type = type;
            element.m_Rect = rect;
            tree.m_Child->m_Elements.push_back(element);
        }
    }
    CAIFarmPositions& AddArea(SPatternTree& tree, int32 islandId, int64 x = kFreeX, int64 z = kFreeZ)
    {
        Builder().m_FarmAreas.emplace_back(CFixedVector3(x * kTile, 0, z * kTile), islandId);
        CAIFarmPositions& area = Builder().m_FarmAreas.back();
        area.m_Pattern = &tree.m_Pattern;
        area.m_CurrentNode = tree.m_Pattern.m_MainPattern;
        return area;
    }
    RECT WorldRect(const SPatternTree& tree, const CAIFarmPositions& area, size_t element) const
    {
        const RECT& r = tree.m_Child->m_Elements[element].m_Rect;
        return CAIPatternBuilder::GetElementWorldRect(&tree.m_Pattern, area.m_loc, r.left, r.top, r.right, r.bottom);
    }
};

TEST_F(AIFarmAreaWorldTest, AProductionBuildingWithOnlyTheMinusZNeighbourFreeStandsThere)
{
    GiveMeans();
    const CGUIDVariation* variation = GetGUIDVariation(kSmelter, 0);
    ASSERT_NE(variation, nullptr);
    int32 w = 0;
    int32 h = 0;
    variation->GetFootprintSize(w, h);
    ASSERT_GT(h, 0);
    // A building of the same size whose footprint covers the centre's row
    // toward +z: it blocks the centre, +x, -x and +z, not -z.
    const CFixedVector3 centre = TileCentre3(kFreeX, kFreeZ);
    ASSERT_GT(Create(kSmelter, CFixedVector3(centre.m_x, 0, centre.m_z + (h - 1) * kTile)), 0);
    const RECT rect {static_cast<LONG>(centre.m_x - kTile), static_cast<LONG>(centre.m_z - kTile),
                     static_cast<LONG>(centre.m_x + kTile), static_cast<LONG>(centre.m_z + kTile)};
    const int32 hid = Builder().BuildProductionInRect(rect, kSmelter, kIsland);
    ASSERT_GT(hid, 0);
    const CHandle* built = GetHandleByHID(hid, m_World);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->m_Position.m_x, centre.m_x);
    EXPECT_EQ(built->m_Position.m_z, centre.m_z - kTile);
}

TEST_F(AIFarmAreaWorldTest, ACreationThatMakesNoGameObjectAnswersMinus3AndKeepsThePayment)
{
    CPlayer* player = m_Engine->GetPlayer(kPlayer);
    player->SetResource(0, 1000);
    const RECT rect {static_cast<LONG>(kFreeX * kTile), static_cast<LONG>(kFreeZ * kTile),
                     static_cast<LONG>((kFreeX + 1) * kTile), static_cast<LONG>((kFreeZ + 1) * kTile)};
    EXPECT_EQ(Builder().BuildFarmInRect(rect, kPricedTree, kIsland, 0, 0, 0), CAIFarmBuilder::kCreationFailed);
    EXPECT_EQ(player->GetResource(0), 900) << "the price stays paid";
    EXPECT_EQ(m_Computer.m_GuidIslandMap[kPricedTree], kIsland);
    EXPECT_TRUE(m_Computer.m_AutomaticBuildingList.empty());
}

// Sites of kinds 2 and 5 on island 2: one too close to the Kontor, the
// others on the farm corner's edge with equal ratings (same row, the same
// whole-tile distance to the Kontor).
constexpr POINT kCloseSite {80, 100};
constexpr POINT kEdgeSiteA {72, 112};
constexpr POINT kEdgeSiteB {73, 112};

TEST_F(AIFarmAreaWorldTest, ANewFarmAreaTakesKind2SitesFirstThenKind5AndTheEarlierOfEqualRatings)
{
    ASSERT_NE(m_World->GetAIPatternManager(), nullptr);
    struct SSite {
        int32 kind;
        POINT at;
    };
    struct SCase {
        const char* name;
        std::vector<SSite> sites;
        POINT expected;
    };
    const SCase cases[] = {
        {"a kind-2 site before a kind-5 site", {{5, kEdgeSiteA}, {2, kEdgeSiteB}}, kEdgeSiteB},
        {"kind 5 when no kind-2 site is accepted", {{2, kCloseSite}, {5, kEdgeSiteB}}, kEdgeSiteB},
        {"the earlier of equal ratings", {{5, kEdgeSiteA}, {5, kEdgeSiteB}}, kEdgeSiteA},
        {"the earlier of equal ratings, turned", {{5, kEdgeSiteB}, {5, kEdgeSiteA}}, kEdgeSiteB},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CIslandRecord* record = Record();
        ASSERT_NE(record, nullptr);
        record->AIPoints.clear();
        for (const SSite& site : c.sites) {
            CIslandAIPoint point;
            point.m_AIPointID = site.kind;
            point.m_RasterPosition = site.at;
            record->AIPoints.push_back(point);
        }
        ASSERT_TRUE(Builder().CreateFarmArea(-1, kIsland, kFarm, nullptr));
        ASSERT_EQ(Builder().m_FarmAreas.size(), 1u);
        const CAIFarmPositions& area = Builder().m_FarmAreas[0];
        EXPECT_EQ(area.m_loc.m_x, c.expected.x * kTile);
        EXPECT_EQ(area.m_loc.m_z, c.expected.y * kTile);
        ASSERT_NE(area.m_Pattern, nullptr);
        EXPECT_EQ(area.m_Pattern->m_Type, 1);
        // The area's central building stands at its origin.
        const std::vector<const CHandle*> central = Own(kCentralBuilding);
        ASSERT_EQ(central.size(), 1u);
        EXPECT_LE(GroundDistanceTiles(central[0]->m_Position, area.m_loc), 1);
        // Cleared for the next case.
        m_World->RemoveObject(GetHandleByHID(central[0]->m_ID, m_World));
        m_World->AdvanceGameTime(100);
        Builder().m_FarmAreas.clear();
    }
}

TEST_F(AIFarmAreaWorldTest, AFarmBuildOnTheResourceManagersIslandTriesOnlyThatIslandsAreas)
{
    // Island 1's area comes first in the list; the player has nothing there.
    SPatternTree tree;
    // Clear of the Kontor, the map's street and the trader's stall.
    MakeTree(tree, 4, {{1, RECT {4, 3, 16, 5}}});
    AddArea(tree, kForeignIsland);
    CAIFarmPositions& home = AddArea(tree, kIsland);
    CAIRessourcenManager& resources = m_Computer.m_RessourcenManager;
    struct SCase {
        int32 forced;
        bool means;
        int32 result;
    };
    // 3: no area on the forced island: the cost check of the islands where
    // the player has objects decides between -4 and -1.
    const SCase refusals[] = {{3, false, CAIFarmBuilder::kCostsRefused},
                              {1, true, CAIFarmBuilder::kCostsRefused},
                              {3, true, CAIFarmBuilder::kNotPlaceable}};
    for (const SCase& c : refusals) {
        SCOPED_TRACE(c.forced);
        if (c.means)
            GiveMeans();
        resources.m_CurrentEntry.m_IslandID = c.forced;
        EXPECT_EQ(Builder().BuildFarm(kFarm, 0), c.result);
        EXPECT_TRUE(Own(kFarm).empty());
        EXPECT_EQ(home.m_CurrentNode, tree.m_Pattern.m_MainPattern);
    }
    resources.m_CurrentEntry.m_IslandID = kIsland;
    const int32 farm = Builder().BuildFarm(kFarm, 0);
    ASSERT_GT(farm, 0);
    EXPECT_EQ(home.m_CurrentNode, tree.m_Child) << "the child came from the current node";
    EXPECT_EQ(Builder().m_FarmAreas[0].m_CurrentNode, tree.m_Pattern.m_MainPattern);
    const CAIAreaReservation* reservation = m_Computer.m_PatternBuilder.FindReservation(home.m_ID);
    ASSERT_NE(reservation, nullptr);
    EXPECT_EQ(reservation->m_Type, 1);
    EXPECT_TRUE(Inside(reservation->m_FarmRect, GetHandleByHID(farm, m_World)->m_Position));
    EXPECT_EQ(m_Computer.m_GuidIslandMap[kFarm], kIsland);
}

TEST_F(AIFarmAreaWorldTest, AChainBuildGivesTheFirstFarmReservationTheFirstGUIDAndLaterOnesTheSecond)
{
    GiveMeans();
    struct SCase {
        int32 first, second;
        bool inFirst, inSecond;
    };
    // A GUID of 0 builds nothing: which reservation got which GUID shows.
    const SCase cases[] = {{kFarm, 0, true, false}, {0, kFarm, false, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.first);
        SPatternTree tree;
        // A production building in the desert, two farm reservations north
        // of it, outside the desert so that no noria takes their ground.
        MakeTree(tree, 3, {{2, RECT {7, 9, 10, 12}}, {1, RECT {4, 3, 8, 5}}, {1, RECT {10, 3, 14, 5}}});
        CAIFarmPositions& area = AddArea(tree, kIsland);
        ASSERT_EQ(Builder().BuildProduction2x1(kSmelter, c.first, c.second, 0), 1);
        EXPECT_EQ(area.m_CurrentNode, tree.m_Child);
        const std::vector<const CHandle*> smelters = Own(kSmelter);
        ASSERT_EQ(smelters.size(), 1u);
        EXPECT_TRUE(Inside(WorldRect(tree, area, 0), smelters[0]->m_Position));
        const std::vector<const CHandle*> farms = Own(kFarm);
        ASSERT_EQ(farms.size(), 1u);
        EXPECT_EQ(Inside(WorldRect(tree, area, 1), farms[0]->m_Position), c.inFirst);
        EXPECT_EQ(Inside(WorldRect(tree, area, 2), farms[0]->m_Position), c.inSecond);
        for (const CHandle* built : {smelters[0], farms[0]})
            m_World->RemoveObject(GetHandleByHID(built->m_ID, m_World));
        m_World->AdvanceGameTime(100);
        Builder().m_FarmAreas.clear();
    }
}

// The player's profile made resolute (or not) in the folder's copy.
void SetResolute(bool resolute)
{
    const char* path = "data/config/ai/AIProfiles.xml";
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string from = resolute ? "<Resoluteness>0</Resoluteness>" : "<Resoluteness>1</Resoluteness>";
    const std::string to = resolute ? "<Resoluteness>1</Resoluteness>" : "<Resoluteness>0</Resoluteness>";
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    std::ofstream(path) << text;
    ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
}

TEST_F(AIFarmAreaWorldTest, TheRiverSearchRatesOwnerAndOthersAndTakesTheFirstPlaceableOfTheBest)
{
    ASSERT_NO_FATAL_FAILURE(SetResolute(false));
    ASSERT_FALSE(m_Computer.IsResolute());
    // Island 1 has player 0's Kontor (others with a foreign entry); on
    // island 2 the player is alone. Positions of kind 8 in record order.
    const CFixedVector3 foreignUnowned = TileCentre3(22, 32);
    ASSERT_EQ(m_World->GetIslandIDAtPosition(foreignUnowned), kForeignIsland);
    const CFixedVector3 homeBlocked = GetHandleByHID(Kontor(), m_World)->m_Position;
    const CFixedVector3 homeOwnA = TileCentre3(kFreeX, kFreeZ);
    const CFixedVector3 homeOwnB = TileCentre3(kFreeX + 2, kFreeZ + 4);
    const CFixedVector3 homeUnowned = TileCentre3(74, 120);
    ASSERT_EQ(Owner(kFreeX, kFreeZ), kPlayer);
    ASSERT_EQ(Owner(74, 120), -1);
    ASSERT_EQ(m_World->GetTerritoryOwner(foreignUnowned, 0, 0, 0), -1);
    const auto add = [&](int32 islandId, const CFixedVector3& at, int64 direction) {
        CIslandObjectPosition position;
        position.m_PositionType = 8;
        position.m_Position = at;
        position.m_Direction = direction;
        Record(islandId)->m_ObjectPositions.push_back(position);
    };
    add(kForeignIsland, foreignUnowned, 90 * kTile);
    CScriptVariables vars(m_Engine->GetKIControlEngine(), kPlayer, {{"island", 0}, {"x", 0}, {"z", 0}, {"dir", 0}});
    const CAIScriptReference island {&vars.Module(), vars.Reference("island")};
    const CAIScriptReference x {&vars.Module(), vars.Reference("x")};
    const CAIScriptReference z {&vars.Module(), vars.Reference("z")};
    const CAIScriptReference dir {&vars.Module(), vars.Reference("dir")};
    const auto search = [&](int32 given) {
        EXPECT_TRUE(island.Write(given));
        EXPECT_TRUE(x.Write(-7));
        return Builder().FindRiverRessourceObject(island, kCentralBuilding, x, z, dir);
    };
    // Only the foreign island's position: passed over unless resolute.
    EXPECT_FALSE(search(0));
    EXPECT_EQ(vars.Value("x"), -7) << "nothing is written";
    ASSERT_NO_FATAL_FAILURE(SetResolute(true));
    ASSERT_TRUE(m_Computer.IsResolute());
    EXPECT_TRUE(search(0));
    EXPECT_EQ(vars.Value("island"), kForeignIsland);
    EXPECT_EQ(vars.Value("x"), static_cast<int32>(foreignUnowned.m_x));
    EXPECT_EQ(vars.Value("z"), static_cast<int32>(foreignUnowned.m_z));
    EXPECT_EQ(vars.Value("dir"), 90);
    // Island 2: unowned 1049, own 1099; the Kontor's own place is not
    // placeable, so the first placeable 1099 wins over the later one.
    add(kIsland, homeUnowned, 0);
    add(kIsland, homeBlocked, 0);
    add(kIsland, homeOwnA, 180 * kTile);
    add(kIsland, homeOwnB, 270 * kTile);
    for (const bool resolute : {true, false}) {
        SCOPED_TRACE(resolute);
        ASSERT_NO_FATAL_FAILURE(SetResolute(resolute));
        EXPECT_TRUE(search(0));
        EXPECT_EQ(vars.Value("island"), kIsland);
        EXPECT_EQ(vars.Value("x"), static_cast<int32>(homeOwnA.m_x));
        EXPECT_EQ(vars.Value("z"), static_cast<int32>(homeOwnA.m_z));
        EXPECT_EQ(vars.Value("dir"), 180);
    }
    // The island given limits the search.
    ASSERT_NO_FATAL_FAILURE(SetResolute(true));
    EXPECT_TRUE(search(kForeignIsland));
    EXPECT_EQ(vars.Value("island"), kForeignIsland);
    ASSERT_NO_FATAL_FAILURE(SetResolute(false));
}

TEST_F(AIFarmAreaWorldTest, TheDepositSearchTakesTheResourceRatingAndRaisesItBy50)
{
    int32 vein = 0;
    for (const CBaseObject* object : AllObjects(*m_World))
        if (object->m_GUID == kVein)
            vein = object->m_ID;
    ASSERT_GT(vein, 0);
    ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
    CScriptVariables vars(m_Engine->GetKIControlEngine(), kPlayer, {{"island", 0}, {"hid", 0}});
    const CAIScriptReference island {&vars.Module(), vars.Reference("island")};
    const CAIScriptReference hid {&vars.Module(), vars.Reference("hid")};
    struct SCase {
        int32 entry;
        int32 after;
    };
    const SCase cases[] = {{-120, -70}, {-30, 0}, {40, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.entry);
        Builder().m_ResourceRatings.clear();
        Builder().AddResourceRating(vein, c.entry);
        ASSERT_TRUE(island.Write(kIsland));
        EXPECT_TRUE(Builder().FindNewMine(kVeinMine, kVein, island, hid));
        EXPECT_EQ(vars.Value("hid"), vein);
        EXPECT_EQ(Builder().m_ResourceRatings[vein], c.after);
    }
    // A deposit without an entry gets one of 0.
    Builder().m_ResourceRatings.clear();
    ASSERT_TRUE(island.Write(kIsland));
    EXPECT_TRUE(Builder().FindNewMine(kVeinMine, kVein, island, hid));
    ASSERT_EQ(Builder().m_ResourceRatings.count(vein), 1u);
    EXPECT_EQ(Builder().m_ResourceRatings[vein], 0);
}

TEST_F(AIFarmAreaWorldTest, AnExpansionSpotMustBeTenTilesCloserToTheTargetThanTheNearestOwnBuilding)
{
    const CHandle* kontor = GetHandleByHID(Kontor(), m_World);
    ASSERT_NE(kontor, nullptr);
    const CFixedVector3 k = kontor->m_Position;
    // The candidate 22 tiles south of the Kontor, on unowned land of the
    // farm corner; targets on the line between them.
    const CFixedVector3 candidate(k.m_x, 0, k.m_z + 22 * kTile);
    ASSERT_EQ(m_World->GetTerritoryOwner(candidate, 0, 0, 0), -1);
    struct SCase {
        const char* name;
        int64 target;  // 20.12 units south of the Kontor
        int64 candidateShift;
        int32 guid;
        bool rated;
    };
    const SCase cases[] = {
        {"ten tiles closer", 16 * kTile, 0, kWideReach, true},
        {"only nine tiles closer", 16 * kTile - 2048, 0, kWideReach, false},
        {"a candidate on own ground", 16 * kTile, -10 * kTile, kWideReach, false},
        {"no own building within twice the reach", 16 * kTile, 0, kCentralBuilding, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int64 cz = candidate.m_z + c.candidateShift;
        const int32 tz = static_cast<int32>(k.m_z + c.target);
        const int32 rating = Builder().RateExpansionPosition(static_cast<int32>(k.m_x), tz, candidate.m_x, cz,
                                                             kIsland, c.guid);
        if (c.rated)
            EXPECT_EQ(rating, 999999 - static_cast<int32>(cz - tz));
        else
            EXPECT_EQ(rating, 0);
    }
    EXPECT_EQ(Builder().RateExpansionPosition(static_cast<int32>(k.m_x), static_cast<int32>(k.m_z + 16 * kTile),
                                              candidate.m_x, candidate.m_z, 99, kWideReach),
              0)
        << "no island";
}

TEST_F(AIFarmAreaWorldTest, AFarmIsFoundInefficientOnlyAfterFiveMinutesAndGoesAtTheSecondFinding)
{
    // A node whose first element is elsewhere: the farm stands in its
    // second, so the check goes on to the efficiency whether or not a
    // warehouse serves it. The Kontor lies within 5 tiles.
    SPatternTree tree;
    MakeTree(tree, 4, {{2, RECT {11, 11, 14, 14}}, {1, RECT {0, 0, 8, 8}}});
    CAIFarmPositions& area = AddArea(tree, kIsland);
    area.m_CurrentNode = tree.m_Child;
    const CFixedVector3 at = TileCentre3(74, 96);
    ASSERT_TRUE(Inside(WorldRect(tree, area, 1), at));
    const CHandle* kontor = GetHandleByHID(Kontor(), m_World);
    ASSERT_LT(GroundDistanceTiles(kontor->m_Position, at), 5);
    const int32 farm = Create(kFarm, at);
    ASSERT_GT(farm, 0);
    const int32 born = GetHandleByHID(farm, m_World)->m_BirthTime;
    m_World->AdvanceGameTime(300000 - 100 - (m_World->GetGameTime() - born));
    Builder().UpdateFarmConnection(farm);
    EXPECT_TRUE(Builder().m_UnefficientFarmBuilding.empty()) << "younger than five minutes";
    m_World->AdvanceGameTime(100);
    Builder().UpdateFarmConnection(farm);
    ASSERT_EQ(Builder().m_UnefficientFarmBuilding, (std::vector<int32> {farm}));
    ASSERT_NE(GetHandleByHID(farm, m_World), nullptr);
    Builder().UpdateFarmConnection(farm);
    EXPECT_TRUE(Builder().m_UnefficientFarmBuilding.empty());
    m_World->AdvanceGameTime(100);
    EXPECT_EQ(GetHandleByHID(farm, m_World), nullptr) << "demolished at the second finding";
}

TEST_F(AIFarmAreaWorldTest, ASavedFarmBuilderComesBackWithItsAreasNodesAndAlternatives)
{
    // Two areas on the loaded farm pattern: one moved down to a child with
    // another child waiting, one on its main node with two waiting.
    CAIFarmPositions first(CFixedVector3(kFreeX * kTile, 0, kFreeZ * kTile), kIsland);
    first.SetDefaultFarmPattern();
    ASSERT_NE(first.m_Pattern, nullptr);
    const CAIPatternNode* main = first.m_Pattern->m_MainPattern;
    ASSERT_NE(main, nullptr);
    ASSERT_GE(main->m_Childs.size(), 3u);
    first.m_CurrentNode = main->m_Childs[0];
    first.m_AlternativePatternChilds = {main->m_Childs[2]};
    first.m_ID = 4;
    CAIFarmPositions second(CFixedVector3((kFreeX + 30) * kTile, 0, (kFreeZ + 20) * kTile), kIsland);
    second.SetDefaultFarmPattern();
    second.m_AlternativePatternChilds = {main->m_Childs[1], main->m_Childs[0]};
    second.m_ID = 9;
    Builder().m_FarmAreas = {first, second};
    Builder().m_UnefficientFarmBuilding = {31};
    Builder().m_SpecialFactory = {32, 33};
    Builder().m_IgnoreClime = {kFarm};
    Builder().m_LastRebuildTime = 70000;
    Builder().AddResourceRating(5, -40);
    const std::string text = SaveFarmBuilder(Builder());

    CAIComputer other(kPlayer);
    other.LinkComponents();
    LoadFarmBuilder(other.m_FarmBuilder, text);
    const CAIFarmBuilder& loaded = other.m_FarmBuilder;
    ASSERT_EQ(loaded.m_FarmAreas.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CAIFarmPositions& was = Builder().m_FarmAreas[i];
        const CAIFarmPositions& is = loaded.m_FarmAreas[i];
        EXPECT_EQ(is.m_Pattern, was.m_Pattern);
        EXPECT_EQ(is.m_CurrentNode, was.m_CurrentNode);
        EXPECT_EQ(is.m_AlternativePatternChilds, was.m_AlternativePatternChilds);
        EXPECT_EQ(is.m_ID, was.m_ID);
        EXPECT_EQ(is.m_IslandID, was.m_IslandID);
        EXPECT_EQ(is.m_loc.m_x, was.m_loc.m_x);
        EXPECT_EQ(is.m_loc.m_z, was.m_loc.m_z);
    }
    EXPECT_EQ(loaded.m_FarmAreas[1].m_CurrentNode, main);
    EXPECT_EQ(loaded.m_UnefficientFarmBuilding, (std::vector<int32> {31}));
    EXPECT_EQ(loaded.m_SpecialFactory, (std::vector<int32> {32, 33}));
    EXPECT_EQ(loaded.m_IgnoreClime, (std::vector<int32> {kFarm}));
    EXPECT_EQ(loaded.m_LastRebuildTime, 70000);
    EXPECT_TRUE(loaded.m_ResourceRatings.empty()) << "the scripts give the ratings again";
}

} // namespace
