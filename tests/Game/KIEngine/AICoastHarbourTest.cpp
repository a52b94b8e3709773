// The computer player's shore builders in the bundled world: the coast
// positions chosen and rated for a type, the coastal warehouse sites, the
// water spot off a coast position and the warehouse registry; the harbour's
// quay plan in front of the trading post, its steps, its requests for harbour
// buildings and its savegame form.

#include "tests/Game/KIEngine/AIPlayerInterface/AIStreetWorldTestSupport.h"

#include "Components2/GOP/IslandRecord.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "engine/base/FixedPoint.h"
#include "engine/base/InOut.h"
#include "tests/Game/KIEngine/ScriptVariablesTestSupport.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace AIStreetTest;

namespace
{

// One tile in the world's fixed-point units. Half a tile is therefore 2048, the number used
// throughout these tests.
constexpr int64 kTile = 4096;
constexpr int32 kKontorGUID = 101001;
constexpr int32 kWideGUID = 35101;

// An inland building whose influence radius is 8 tiles.
const char* kCoastAssets = R"(<Assets>
<Asset><Template>Building</Template><Values><Standard><Name>wide centre</Name><GUID>35101</GUID></Standard>
<Object><Variations><Item><Filename>data/graphics/buildings/iron_smelter_01.cfg</Filename></Item></Variations></Object>
<Building><BuildingLevel>Peasant</BuildingLevel></Building>
<Influence><InfluenceRadius>8</InfluenceRadius><InfluenceRadiusType>Production</InfluenceRadiusType></Influence>
</Values></Asset>
</Assets>)";

// Gives the middle of a tile, not its corner: At(4, 4) has x = 4 * 4096 + 2048 = 18432. Tests that
// need the corner multiply by kTile themselves.
CFixedVector3 At(int64 x, int64 z)
{
    return CFixedVector3(x * kTile + 2048, 0, z * kTile + 2048);
}

// Gives each test a fresh world with the extra asset loaded and the player's trading post at hand.
// Tests then replace the island's coast positions and move the trading post by writing its
// position, so that distances come out exact.
class AICoastHarbourTest : public CStreetWorld {
protected:
    void SetUp() override
    {
        // The base has to run first: the asset file, the island and the trading post's handle
        // below all depend on the world it sets up.
        CStreetWorld::SetUp();
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before the next line loads it.
        std::ofstream("mod/Coast.xml") << kCoastAssets;
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Coast.xml").c_str()));
        // Takes the first trading post of the player; front() needs a list that is not empty, so
        // the base world must hold one on this island.
        m_Kontor = GetHandleByHID(Island().GetBuildingList(CIsland::CATEGORY_KONTOR, kPlayer).front(), m_World);
        ASSERT_NE(m_Kontor, nullptr);
    }
    // The record holds the raw object positions and AI points, while Island() below gives the
    // object with the building lists. Both dereference the result untested, so they suit only an
    // island that exists.
    CIslandRecord& Record() { return *m_World->GetIsland(kIsland, false); }
    CIsland& Island() { return *m_World->GetIsland(kIsland); }
    // The island's coast positions become these, in this order.
    void SetCoast(const std::vector<CFixedVector3>& positions, int64 direction = 0)
    {
        // Only entries of position type 5 are removed, and the new ones go to the end in the given
        // order. Objects of other types stay, so coast index k in a test means the k-th position
        // passed in, not the k-th entry of this list.
        auto& list = Record().m_ObjectPositions;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const CIslandObjectPosition& entry) { return entry.m_PositionType == 5; }),
                   list.end());
        for (const CFixedVector3& position : positions)
            list.push_back(CIslandObjectPosition {5, position, direction});
    }
    // Coast positions 1.5 tiles apart along x through the trading post, the
    // one at index start standing on it; a gap of 2 tiles before index gap.
    void SetQuayLine(int32 count, int32 start, int32 gap = -1)
    {
        // The positions share the trading post's z, so every distance along the quay is a plain
        // difference in x.
        std::vector<CFixedVector3> positions;
        const CFixedVector3 t = m_Kontor->m_Position;
        for (int32 k = 0; k < count; ++k) {
            // 6144 is 1.5 tiles. With start 4, index 3 gets -6144, index 4 gets 0 and index 7 gets
            // 18432.
            int64 offset = (k - start) * 6144;
            if (gap >= 0 && k >= gap)
                offset += 2048;
            // From index gap on, each position is moved by another half tile, which widens just
            // one step. With gap 8, index 7 is at 18432 and index 8 at 24576 + 2048 = 26624, so
            // 8192 units or 2 tiles lie between them.
            positions.push_back(CFixedVector3(t.m_x + offset, 0, t.m_z));
        }
        SetCoast(positions);
    }
    // The x offsets of the quay in half tiles from the trading post.
    std::vector<int64> QuayOffsets()
    {
        // Dividing by 2048 turns the 1.5 tile spacing into whole numbers: 6144 becomes 3. The
        // order is the one in which the planner stored the positions, so a comparison checks the
        // sequence as well as the set.
        std::vector<int64> offsets;
        // The index operator creates an empty harbour if none was planned, so the result is then
        // an empty list.
        for (const CIslandObjectPosition& entry : m_Computer.m_HarbourBuilder.m_Harbour[kIsland].m_IslandCoastIndizes)
            offsets.push_back((entry.m_Position.m_x - m_Kontor->m_Position.m_x) / 2048);
        return offsets;
    }
    // Points to the building in the world; the fixture does not delete it. Writing m_Position
    // through it moves the post for the code under test.
    CHandle* m_Kontor = nullptr;
};

// The cases separate three outcomes: a run whose middle candidate beats its neighbours, a coast
// without a run where the score falls with the index, and no usable position at all. In the second
// case index 0 scores 9999 and index 2 scores 9997, so index 0 stays.
TEST_F(AICoastHarbourTest, TheCoastRunsScoreTheEvenPositionsAndOnlyAStrictlyHigherScoreWins)
{
    struct SCase {
        const char* m_Name;
        std::vector<CFixedVector3> m_Coast;
        int32 m_GUID;
        int32 m_Expected;
    };
    const SCase cases[] = {
        // The run (0, 4): candidates 0, 2 and 4 score 10398, 10400 and 10398.
        {"one run", {At(76, 100), At(77, 100), At(78, 100), At(79, 100), At(176, 100), At(177, 100)}, 35100, 2},
        // No second large step closes a run: 10000 - (c + 1), the first wins.
        {"no run", {At(76, 100), At(77, 100), At(78, 100), At(79, 100), At(80, 100)}, 35100, 0},
        // A trading post needs its harbour on the water: inland it stands nowhere.
        {"a type that stands nowhere there", {At(76, 100), At(77, 100), At(78, 100)}, kKontorGUID, -1},
        {"no coast position", {}, 35100, -1},
    };
    for (const SCase& c : cases) {
        // SetCoast replaces the positions of the case before, so the cases do not depend on their
        // order.
        SetCoast(c.m_Coast);
        EXPECT_EQ(m_Computer.m_CoastBuilding.FindCoastBuildingPosition(kIsland, c.m_GUID), c.m_Expected) << c.m_Name;
        // The count covers all coast positions, whether or not the type could stand on one of
        // them.
        EXPECT_EQ(m_Computer.m_CoastBuilding.CountIslandCoastPositions(kIsland), static_cast<int32>(c.m_Coast.size()));
    }
    // An unknown island gives the same -1 as an unsuitable coast, and a count of 0.
    EXPECT_EQ(m_Computer.m_CoastBuilding.FindCoastBuildingPosition(9999, 35100), -1);
    EXPECT_EQ(m_Computer.m_CoastBuilding.CountIslandCoastPositions(9999), 0);
}

// Only whole tiles count: at 11.5 tiles the rating is 12 - 11 = 1, at 3 tiles 12 - 3 = 9, and at
// exactly 12 tiles nothing is left.
TEST_F(AICoastHarbourTest, ACoastPositionRatesTwelveLessTheWholeTilesToTheTradingPostWithinTwelveTiles)
{
    const CFixedVector3 q = At(78, 100);
    // A single position makes index 0 the only valid one, which the two checks after the loop rely
    // on.
    SetCoast({q});
    struct SCase {
        int64 m_Distance;
        int32 m_Expected;
    };
    for (const SCase& c : {SCase {12 * kTile, 0}, SCase {11 * kTile + 2048, 1}, SCase {3 * kTile, 9}, SCase {0, 12}}) {
        // The post moves and the coast position stays. Only x differs, so the distance is exactly
        // the case's number.
        m_Kontor->m_Position = CFixedVector3(q.m_x + c.m_Distance, q.m_y, q.m_z);
        EXPECT_EQ(m_Computer.m_CoastBuilding.RateCoastPosition(kIsland, 35100, 0), c.m_Expected) << c.m_Distance;
    }
    // The last case left the post on the position itself, where index 0 rates 12. The 0 for the
    // indices 1 and -1 thus comes from the index being outside the list and not from the distance.
    EXPECT_EQ(m_Computer.m_CoastBuilding.RateCoastPosition(kIsland, 35100, 1), 0) << "past the list";
    EXPECT_EQ(m_Computer.m_CoastBuilding.RateCoastPosition(kIsland, 35100, -1), 0);
}

// The site comes from the island's AI points and the distance to the trading post decides. With
// the asset's radius of 8 tiles the upper bound is 2 * 8 = 16 tiles, itself excluded, and the
// lower bound is 15 tiles, itself included.
TEST_F(AICoastHarbourTest, ACoastalWarehouseSiteLiesFromFifteenTilesToBelowTwiceItsRadius)
{
    CIslandAIPoint site;
    site.m_AIPointID = 3;
    site.m_RasterPosition = POINT {78, 100};
    // Replaces all AI points of the island, so no other point can offer a site and blur the
    // result.
    Record().AIPoints = {site};
    // The raster position counts whole tiles, so this is the tile's corner without the half tile
    // that At() adds. The distances below are measured from here.
    const CFixedVector3 p(78 * kTile, 0, 100 * kTile);
    // Later checks compare with this count, so they hold whatever the world contains at the start.
    const size_t before = CountOwn(kWideGUID);
    // 16 tiles is not below 2R; 14 tiles is too close; 15 is neither.
    for (const int64 distance : {16, 14}) {
        // The post is moved away from the fixed site along z, which sets the tested distance
        // exactly.
        m_Kontor->m_Position = CFixedVector3(p.m_x, 0, p.m_z + distance * kTile);
        EXPECT_EQ(m_Computer.m_CoastBuilding.BuildCoastWaterWarehouse(kIsland, kWideGUID), 0) << distance;
    }
    // A refused site must leave no trace: neither a building nor an entry in the registry.
    EXPECT_EQ(CountOwn(kWideGUID), before);
    EXPECT_TRUE(m_Computer.m_CoastBuilding.m_ConnectedCoastBuilding.empty());
    m_Kontor->m_Position = CFixedVector3(p.m_x, 0, p.m_z + 15 * kTile);
    // On success the result is the new building's id, which is above 0; 0 means that nothing was
    // built.
    const int32 hid = m_Computer.m_CoastBuilding.BuildCoastWaterWarehouse(kIsland, kWideGUID);
    ASSERT_GT(hid, 0);
    EXPECT_EQ(CountOwn(kWideGUID), before + 1);
    const CHandle* warehouse = GetHandleByHID(hid, m_World);
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(warehouse->m_Position.m_y, 2867);
    // Building also registers the warehouse, without a separate call to RegisterCoastWarehouse.
    EXPECT_EQ(m_Computer.m_CoastBuilding.m_ConnectedCoastBuilding.size(), 1u) << "registered";
    EXPECT_EQ(m_Computer.m_CoastBuilding.BuildCoastWaterWarehouse(9999, kWideGUID), 0);
}

// The registry orders its keys by x + z alone. Here 10 + 20 and 20 + 10 tiles both give 30, so the
// second warehouse counts as already present and the first one's coordinates stay as the key.
TEST_F(AICoastHarbourTest, TwoWarehousesOfEqualCoordinateSumShareTheFirstOnesEntry)
{
    // The trading posts are collected first, so own[0] is m_Kontor and own[1] can serve as the
    // second building. Its category does not matter, since only its position is used.
    std::vector<int32> own;
    for (const int32 category : {CIsland::CATEGORY_KONTOR, CIsland::CATEGORY_MARKETHOUSE, CIsland::CATEGORY_RESIDENCE})
        for (const int32 hid : Island().GetBuildingList(category, kPlayer))
            own.push_back(hid);
    ASSERT_GE(own.size(), 2u);
    CHandle* second = GetHandleByHID(own[1], m_World);
    ASSERT_NE(second, nullptr);
    // Both positions are written before the registration, because the key is taken from where the
    // building stands at that moment.
    m_Kontor->m_Position = CFixedVector3(10 * kTile, 0, 20 * kTile);
    second->m_Position = CFixedVector3(20 * kTile, 0, 10 * kTile);
    auto& registry = m_Computer.m_CoastBuilding.m_ConnectedCoastBuilding;
    m_Computer.m_CoastBuilding.RegisterCoastWarehouse(m_Kontor->m_ID);
    m_Computer.m_CoastBuilding.RegisterCoastWarehouse(second->m_ID);
    // Ids of 0 or below and an id without a building are ignored and add no entry.
    for (const int32 nothing : {0, -1, 987654})
        m_Computer.m_CoastBuilding.RegisterCoastWarehouse(nothing);
    ASSERT_EQ(registry.size(), 1u);
    EXPECT_EQ(registry.begin()->first.m_x, 10 * kTile);
    EXPECT_EQ(registry.begin()->first.m_z, 20 * kTile);
    EXPECT_EQ(registry.begin()->second, 0);

    // A building farther than 13 tiles from the registered warehouse is not joined.
    const size_t streets = StreetTiles(kIsland);
    // One unit past the limit: 13 * 4096 + 1 = 53249 units in x and the same z.
    second->m_Position = CFixedVector3(10 * kTile + 13 * kTile + 1, 0, 20 * kTile);
    m_Computer.m_CoastBuilding.ConnectToCoastWarehouse(second->m_ID);
    EXPECT_EQ(StreetTiles(kIsland), streets);
}

// The result goes into two script variables, the ground's z into the one named y. A valid index
// writes the spot, an index past the list writes zeros, and an unknown island writes nothing.
TEST_F(AICoastHarbourTest, TheWaterSpotLiesSixTilesOffTheCoastPositionOrIsZero)
{
    // Open sea at the world's corner, direction 90: the spot lies 6 tiles along x.
    SetCoast({At(4, 4)}, 90 * kTile);
    // The start value -7 differs from every expected result, so a variable that was never written
    // can be told from one set to 0.
    CScriptVariables vars(m_Engine->GetKIControlEngine(), kPlayer, {{"x", -7}, {"y", -7}});
    const CAIScriptReference x {&vars.Module(), vars.Reference("x")};
    const CAIScriptReference y {&vars.Module(), vars.Reference("y")};
    m_Computer.m_CoastBuilding.FindCoastSpot(kIsland, 0, x, y);
    // The direction of 90 degrees is turned to the angle 0 before the offset is taken. From x =
    // 18432 the spot lies 6 * 4096 = 24576 further, at 43008, while z stays at 18432.
    EXPECT_EQ(vars.Value("x"), static_cast<int32>(At(4, 4).m_x + 6 * FixedCos(0)));
    EXPECT_EQ(vars.Value("y"), static_cast<int32>(At(4, 4).m_z + 6 * FixedSin(0)));
    // The coast has one position, so index 1 is past the end.
    m_Computer.m_CoastBuilding.FindCoastSpot(kIsland, 1, x, y);
    EXPECT_EQ(vars.Value("x"), 0);
    EXPECT_EQ(vars.Value("y"), 0);
    // Without the island nothing is written.
    ASSERT_TRUE(x.Write(-7));
    // The variable was set back to -7 just before, since the previous call had left 0 in it.
    m_Computer.m_CoastBuilding.FindCoastSpot(9999, 0, x, y);
    EXPECT_EQ(vars.Value("x"), -7);
}

// The plan starts beside the trading post and takes one position backward, then one forward, as
// long as the next one is near enough. The post's own index is not part of the quay.
TEST_F(AICoastHarbourTest, TheQuayAlternatesAroundTheTradingPostAndAGapClosesOneSide)
{
    // Index 4 on the post; a 2-tile gap before index 8 closes the forward side.
    SetQuayLine(10, 4, 8);
    m_Computer.m_HarbourBuilder.PlanHarbour(kIsland);
    // In half tiles: -3, +3, -6, +6, -9, +9, -12 (index 0); index 9 behind 0
    // is far from it.
    EXPECT_EQ(QuayOffsets(), (std::vector<int64> {-3, 3, -6, 6, -9, 9, -12}));
    const AIHarbour& harbour = m_Computer.m_HarbourBuilder.m_Harbour[kIsland];
    EXPECT_EQ(harbour.m_CenterPosition.m_x, m_Kontor->m_Position.m_x);
    // -1 means that no step was taken yet. Each step adds 3, so the first one reaches index 2.
    EXPECT_EQ(harbour.m_lastUsedIndize, -1);
    EXPECT_TRUE(harbour.m_HarbourOutline.empty()) << "16 positions or fewer get no arm";
}

TEST_F(AICoastHarbourTest, ATradingPostAtTheFirstCoastPositionWalksBackwardFromTheListsEnd)
{
    // The backward neighbour of index 0 is the last position, never index -1.
    SetQuayLine(6, 0);
    m_Computer.m_HarbourBuilder.PlanHarbour(kIsland);
    EXPECT_EQ(QuayOffsets(), (std::vector<int64> {3, 6, 9, 12, 15}));
}

// CheckBuildHarbour is called once per step. The first call plans the quay and marks the harbour
// finished if none results; later calls move the index on by 3 until it passes the quay's end.
TEST_F(AICoastHarbourTest, AHarbourWithoutQuayIsFinishedAtOnceAndQuayStepsAdvanceByThree)
{
    // Every coast position beyond the trading distance: nothing is planned.
    SetCoast({At(4, 4), At(5, 4), At(6, 4)});
    EXPECT_TRUE(m_Computer.m_HarbourBuilder.CheckBuildHarbour(kIsland, kKontorGUID));
    EXPECT_TRUE(m_Computer.m_HarbourBuilder.m_Harbour[kIsland].m_IsFinished);
    EXPECT_TRUE(m_Computer.m_HarbourBuilder.m_Harbour[kIsland].m_IslandCoastIndizes.empty());
    // False is the answer for an unknown island; a harbour that ends without a quay still answers
    // true.
    EXPECT_FALSE(m_Computer.m_HarbourBuilder.CheckBuildHarbour(9999, kKontorGUID));

    // Seven quay positions in open sea, where no strip is laid: steps 2 and
    // 5 build nothing; the third call finds 8 past the end, no arm, and ends.
    AIHarbour& harbour = m_Computer.m_HarbourBuilder.m_Harbour[kIsland];
    // Assigning a new harbour clears the finished mark and sets the step index back to -1. The
    // reference stays valid, as the map's entry is overwritten and not replaced.
    harbour = AIHarbour();
    for (int32 k = 0; k < 7; ++k)
        harbour.m_IslandCoastIndizes.push_back(CIslandObjectPosition {5, At(4 + k, 4), 0});
    // Starting from -1 the index becomes 2 and then 5, both within the seven positions 0 to 6.
    for (const int32 step : {2, 5}) {
        EXPECT_TRUE(m_Computer.m_HarbourBuilder.CheckBuildHarbour(kIsland, kKontorGUID));
        EXPECT_EQ(harbour.m_lastUsedIndize, step);
        EXPECT_FALSE(harbour.m_IsFinished);
    }
    EXPECT_TRUE(m_Computer.m_HarbourBuilder.CheckBuildHarbour(kIsland, kKontorGUID));
    // The index keeps the value past the end, 5 + 3 = 8, and is not cut to the last position.
    EXPECT_EQ(harbour.m_lastUsedIndize, 8);
    EXPECT_EQ(harbour.m_lastUsedArmIndex, 0);
    EXPECT_TRUE(harbour.m_IsFinished);
    // Nothing was laid in open sea, so no place is connected and the builder's own mark stays
    // unset, although the harbour itself is finished.
    EXPECT_TRUE(harbour.m_ConnectedLocation.empty());
    EXPECT_FALSE(m_Computer.m_HarbourBuilder.m_IsHarbourBuild);
}

// The priority is 80 for each missing building plus the type's stored value plus 600. The stored
// value grows by 50 with each request, here 350, 400 and 450, so a request that stays unmet gains
// weight.
TEST_F(AICoastHarbourTest, AFinishedHarbourQueuesTheMissingBuildingsWithARisingPriority)
{
    auto& harbours = m_Computer.m_HarbourBuilder.m_Harbour;
    // Entered by hand without planning, this harbour shows that requests pass over unfinished
    // ones.
    harbours[kForeignIsland].m_IsFinished = false;
    harbours[kIsland].m_IsFinished = true;
    harbours[kIsland].m_CenterPosition = m_Kontor->m_Position;
    auto& pending = m_Computer.m_RessourcenManager.m_CurrentBuildingList.m_Pending;
    // The size and the chain number are noted first, so the checks hold whatever the manager
    // already contains.
    const size_t before = pending.size();
    const int32 chain = m_Computer.m_RessourcenManager.m_UniqueChainID;
    // One trading post stands there: 1 of 2 is missing.
    m_Computer.m_HarbourBuilder.RequestHarbourBuildings(kKontorGUID, 2);
    ASSERT_EQ(pending.size(), before + 1);
    EXPECT_EQ(pending.back().m_Kind, 12);
    EXPECT_EQ(pending.back().m_GUIDs, std::vector<int32> {kKontorGUID});
    // One of two is missing: 1 * 80 + 350 + 600 = 1030.
    EXPECT_EQ(pending.back().m_Priority, 80 + 350 + 600);
    EXPECT_EQ(pending.back().m_ChainID, chain + 1);
    // Uses count() because the index operator would create the very entry whose absence is
    // checked.
    EXPECT_EQ(harbours[kForeignIsland].m_GUIDProperty.count(kKontorGUID), 0u) << "unfinished: passed over";

    m_Computer.m_HarbourBuilder.RequestHarbourBuildings(kKontorGUID, 3);
    ASSERT_EQ(pending.size(), before + 2);
    // Three wanted less one standing gives two missing, or 160 + 400 + 600 = 1160. The request
    // still waiting from the first call is not subtracted.
    EXPECT_EQ(pending.back().m_Priority, 2 * 80 + 400 + 600);
    // Enough stand: the priority still rises, nothing is queued.
    m_Computer.m_HarbourBuilder.RequestHarbourBuildings(kKontorGUID, 1);
    EXPECT_EQ(pending.size(), before + 2);
    // The stored value rises before it matters whether anything is missing, so this call takes it
    // from 400 to 450 without an entry in the list.
    EXPECT_EQ(harbours[kIsland].m_GUIDProperty[kKontorGUID], 450);
}

// The harbour has four connected places but no arm. The failed search takes 50 off the stored
// priority, 300 to 250, the opposite of the rise that a request brings.
TEST_F(AICoastHarbourTest, WithoutArmsTheNearRuleFindsNoPlaceAndLowersThePriority)
{
    AIHarbour& harbour = m_Computer.m_HarbourBuilder.m_Harbour[kIsland];
    harbour.m_ConnectedLocation = {At(78, 100), At(79, 100), At(80, 100), At(81, 100)};
    harbour.m_GUIDProperty[35100] = 300;
    const size_t before = CountOwn(35100);
    m_Computer.m_HarbourBuilder.CheckBuildHarbourBuildings(35100, 1, 35100);
    EXPECT_EQ(harbour.m_GUIDProperty[35100], 250);
    EXPECT_EQ(CountOwn(35100), before);
}

// The builder needs no world here. The fields get different numbers, so that two swapped in the
// save would show up, and a second harbour with almost only default values checks the early phase.
TEST_F(AICoastHarbourTest, AHarbourReadsBackAsItWasSavedInEveryPhase)
{
    CAIHarbourBuilder builder;
    AIHarbour& harbour = builder.m_Harbour[7];
    harbour.m_IslandID = 7;
    harbour.m_lastUsedIndize = 5;
    harbour.m_lastUsedArmIndex = 1;
    harbour.m_IsFinished = true;
    harbour.m_IslandCoastIndizes = {CIslandObjectPosition {5, CFixedVector3(1, 2, 3), 4},
                                    CIslandObjectPosition {5, CFixedVector3(5, 6, 7), 8}};
    // The outline compares its keys by x + z. This key and the next both have the sum 30, so they
    // share one entry: the key stays (10, 0, 20) and the value becomes (12, 2, 22).
    harbour.m_HarbourOutline[CFixedVector3(10, 0, 20)] = CFixedVector3(11, 1, 21);
    // Equal ground sums are one key: the first stays, the value is the last.
    harbour.m_HarbourOutline[CFixedVector3(20, 0, 10)] = CFixedVector3(12, 2, 22);
    harbour.m_HarbourOutline[CFixedVector3(40, 0, 40)] = CFixedVector3(13, 3, 23);
    harbour.m_ConnectedLocation = {CFixedVector3(30, 31, 32)};
    harbour.m_GUIDProperty = {{35100, 250}, {35101, 400}};
    harbour.m_CenterPosition = CFixedVector3(40, 41, 42);
    harbour.m_MaxArmLocation = {CFixedVector3(50, 51, 52), CFixedVector3(53, 54, 55)};
    // The index operator creates harbour 3; apart from this field it keeps its defaults, among
    // them the missing finished mark.
    builder.m_Harbour[3].m_lastUsedIndize = 2;
    builder.m_IsHarbourBuild = true;
    ASSERT_EQ(harbour.m_HarbourOutline.size(), 2u);

    CTestMemoryFile file;
    {
        CInOut out;
        // Serialize works in both directions. The stream decides which: the second argument of
        // Open is false here for writing and true below for reading.
        ASSERT_TRUE(out.Open(&file, false, true, false));
        out.BeginElement("Harbours");
        EXPECT_TRUE(builder.Serialize(out));
        out.EndElement("Harbours");
    }
    CAIHarbourBuilder read;
    // Put in before loading to show that reading replaces the map. If it merged, the size below
    // would be 3.
    read.m_Harbour[99].m_IsFinished = true;
    CTestMemoryFile stored(file.Text());
    CInOut in;
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("Harbours"));
    EXPECT_TRUE(read.Serialize(in));
    in.EndElement("Harbours");

    ASSERT_EQ(read.m_Harbour.size(), 2u);
    EXPECT_TRUE(read.m_IsHarbourBuild);
    EXPECT_EQ(read.m_Harbour[3].m_lastUsedIndize, 2);
    EXPECT_FALSE(read.m_Harbour[3].m_IsFinished);
    const AIHarbour& back = read.m_Harbour[7];
    EXPECT_EQ(back.m_IslandID, 7);
    EXPECT_EQ(back.m_lastUsedIndize, 5);
    EXPECT_EQ(back.m_lastUsedArmIndex, 1);
    EXPECT_TRUE(back.m_IsFinished);
    ASSERT_EQ(back.m_IslandCoastIndizes.size(), 2u);
    EXPECT_EQ(back.m_IslandCoastIndizes[1].m_Position.m_y, 6);
    EXPECT_EQ(back.m_IslandCoastIndizes[1].m_Direction, 8);
    ASSERT_EQ(back.m_HarbourOutline.size(), 2u);
    // The first entry has the lower sum, 30 against 80. Its key is from the first assignment and
    // its value from the second.
    EXPECT_EQ(back.m_HarbourOutline.begin()->first.m_x, 10);
    EXPECT_EQ(back.m_HarbourOutline.begin()->second.m_z, 22);
    EXPECT_EQ(back.m_HarbourOutline.rbegin()->second.m_y, 3);
    EXPECT_EQ(back.m_ConnectedLocation.size(), 1u);
    EXPECT_EQ(back.m_GUIDProperty, harbour.m_GUIDProperty);
    EXPECT_EQ(back.m_CenterPosition.m_z, 42);
    ASSERT_EQ(back.m_MaxArmLocation.size(), 2u);
    EXPECT_EQ(back.m_MaxArmLocation[1].m_x, 53);
}

// The key with the higher sum, 60, goes in first, yet the entry with the sum 30 comes first after
// loading.
TEST_F(AICoastHarbourTest, TheWarehouseRegistryReadsBackInKeyOrder)
{
    CAICoastBuilding builder;
    builder.m_ConnectedCoastBuilding[CFixedVector2(30, 30)] = 5;
    builder.m_ConnectedCoastBuilding[CFixedVector2(10, 20)] = 0;
    CTestMemoryFile file;
    {
        CInOut out;
        ASSERT_TRUE(out.Open(&file, false, true, false));
        out.BeginElement("Coast");
        EXPECT_TRUE(builder.Serialize(out));
        out.EndElement("Coast");
    }
    CAICoastBuilding read;
    // The old entry must vanish: its sum of 2 would put it at the front and make the size 3.
    read.m_ConnectedCoastBuilding[CFixedVector2(1, 1)] = 1;
    CTestMemoryFile stored(file.Text());
    CInOut in;
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("Coast"));
    EXPECT_TRUE(read.Serialize(in));
    in.EndElement("Coast");
    ASSERT_EQ(read.m_ConnectedCoastBuilding.size(), 2u);
    EXPECT_EQ(read.m_ConnectedCoastBuilding.begin()->first.m_z, 20);
    EXPECT_EQ(read.m_ConnectedCoastBuilding.rbegin()->second, 5);
}

// Refused calls come first and must leave the island empty, so that the later count of one trading
// post belongs to BuildKontorAtBestCoast alone.
TEST_F(AICoastHarbourTest, ATradingPostOnAnotherIslandStandsOnItsBestCoastPositionWithItsFoundingGoods)
{
    constexpr int32 kEast = 3;
    CIslandRecord& east = *m_World->GetIsland(kEast, false);
    CIsland& city = *m_World->GetIsland(kEast);
    // The test needs an island on which the player owns nothing; otherwise the counts below would
    // prove nothing.
    ASSERT_EQ(city.CountObjects(kPlayer), 0);
    // The island's own coast positions give way to a row of eight.
    auto& list = east.m_ObjectPositions;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const CIslandObjectPosition& entry) { return entry.m_PositionType == 5; }),
               list.end());
    for (int32 k = 0; k < 8; ++k)
        list.push_back(CIslandObjectPosition {5, At(99 + k, 42), 0});
    ASSERT_EQ(m_Computer.m_CoastBuilding.CountIslandCoastPositions(kEast), 8);
    // The arguments are the coast index, the ship's id with 0 for no ship, the island, the type
    // and the flag for extra goods.
    EXPECT_FALSE(m_Computer.BuildKontorOnIsland(8, 0, kEast, kKontorGUID, 1)) << "past the list";
    EXPECT_FALSE(m_Computer.BuildKontorOnIsland(-1, 0, kEast, kKontorGUID, 1));
    EXPECT_EQ(city.CountObjects(kPlayer), 0);

    const int32 built = m_Computer.BuildKontorAtBestCoast(kEast);
    ASSERT_EQ(built, 1);
    const std::vector<int32>& posts = city.GetBuildingList(CIsland::CATEGORY_KONTOR, kPlayer);
    ASSERT_EQ(posts.size(), 1u);
    const CHandle* post = GetHandleByHID(posts.front(), m_World);
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->m_Position.m_y, 2867);
    const CWarehouse* warehouse = city.GetWarehouse(kPlayer);
    ASSERT_NE(warehouse, nullptr);
    // Without a ship the new post still receives a stock of the goods 1 and 2.
    EXPECT_GE(warehouse->GetStock(1), 10000);
    EXPECT_GE(warehouse->GetStock(2), 10000);
    EXPECT_EQ(warehouse->GetStock(11), 0) << "no extra goods asked";
    EXPECT_EQ(m_Computer.m_ColonizedIslandOrder.back(), kEast);
    // The key is looked up by the sum of the post's coordinates, so this shows that founding a
    // post also registers it as a coastal warehouse.
    EXPECT_EQ(m_Computer.m_CoastBuilding.m_ConnectedCoastBuilding.count(
                  CFixedVector2(post->m_Position.m_x, post->m_Position.m_z)),
              1u);
}

} // namespace

namespace
{

// A trading post founded on the eastern island from a ship of player 1
// that carries 30 t of good 20 and 5 t of good 1.
class AIFoundingShipTest : public AICoastHarbourTest {
protected:
    static constexpr int32 kEast = 3;
    // Prepares the coast, a loaded ship and the main island, then founds the post. It uses ASSERT
    // macros, which leave only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    void Found(bool mainIsland, int32 goodsFlag)
    {
        CIslandRecord& east = *m_World->GetIsland(kEast, false);
        auto& list = east.m_ObjectPositions;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const CIslandObjectPosition& entry) { return entry.m_PositionType == 5; }),
                   list.end());
        for (int32 k = 0; k < 8; ++k)
            list.push_back(CIslandObjectPosition {5, At(99 + k, 42), 0});
        // Nine tiles before the first coast position at tile 99, in the same row.
        const CFixedVector3 sea = At(90, 42);
        const int32 shipHid = m_World->CreateObjectHID("", 0, "", kPlayer, &sea, 0, 104001, 0, 0);
        CHandle* ship = GetHandleByHID(shipHid, m_World);
        ASSERT_NE(ship, nullptr);
        m_Cargo = dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
        ASSERT_NE(m_Cargo, nullptr);
        // Emptied first, so that the hold contains exactly the two loads added below.
        m_Cargo->ClearAll();
        ASSERT_EQ(m_Cargo->AddGoods(20, 30, false, 0), 0);
        ASSERT_EQ(m_Cargo->AddGoods(1, 5, false, 0), 0);
        // Must be set before the founding, because BuildKontorOnIsland handles the ship's cargo
        // differently on the main island.
        if (mainIsland)
            m_Computer.m_CityPlaner.m_MainIslandID = kEast;
        // Also guards the other case: with false, the eastern island must not already be the main
        // island.
        ASSERT_EQ(m_Computer.m_CityPlaner.m_MainIslandID == kEast, mainIsland);
        const int32 index = m_Computer.m_CoastBuilding.FindCoastBuildingPosition(kEast, kKontorGUID);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(m_Computer.BuildKontorOnIsland(index, shipHid, kEast, kKontorGUID, goodsFlag));
        // Looked up only now, after the founding, since the player's warehouse there comes with
        // the trading post.
        m_Warehouse = m_World->GetIsland(kEast)->GetWarehouse(kPlayer);
        ASSERT_NE(m_Warehouse, nullptr);
    }
    CPropertyTransport* m_Cargo = nullptr;
    const CWarehouse* m_Warehouse = nullptr;
};

// On the main island the cargo takes the place of the founding goods, while the goods flag works
// independently of both.
TEST_F(AIFoundingShipTest, OnTheMainIslandTheShipIsEmptiedIntoTheNewWarehouseInsteadOfTheFoundingGoods)
{
    ASSERT_NO_FATAL_FAILURE(Found(true, 1));
    EXPECT_TRUE(m_Cargo->IsEmpty());
    EXPECT_GT(m_Warehouse->GetStock(20), 0);
    EXPECT_GT(m_Warehouse->GetStock(1), 0);
    // The ship carried nothing of good 2, so a stock of 10000 could only have come from the
    // founding goods.
    EXPECT_LT(m_Warehouse->GetStock(2), 10000) << "no founding goods";
    // The goods flag adds its goods all the same.
    EXPECT_GE(m_Warehouse->GetStock(11), 20000);
    EXPECT_GE(m_Warehouse->GetStock(14), 20000);
}

// The same ship and coast as above, but another main island and no goods flag: the cargo stays
// aboard and the stock comes from the founding goods.
TEST_F(AIFoundingShipTest, OnAnotherIslandThePostGetsTheFoundingGoodsAndTheShipKeepsItsCargo)
{
    ASSERT_NO_FATAL_FAILURE(Found(false, 0));
    EXPECT_EQ(m_Cargo->GetAmountOf(20, 0), 30);
    EXPECT_EQ(m_Cargo->GetAmountOf(1, 0), 5);
    // Good 20 was aboard but is not among the founding goods, so any stock of it would mean that
    // cargo was unloaded.
    EXPECT_EQ(m_Warehouse->GetStock(20), 0);
    EXPECT_GE(m_Warehouse->GetStock(1), 10000);
    EXPECT_GE(m_Warehouse->GetStock(2), 10000);
    EXPECT_LT(m_Warehouse->GetStock(11), 20000) << "no extra goods without the flag";
}

} // namespace
