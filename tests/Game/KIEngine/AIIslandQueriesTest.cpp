// The island queries of a computer player in the bundled world: the AI
// points the scripts walk, the trading posts of an island and of the main
// island, the Orient islands, the player's own warehouses near a spot and
// the island kept for a GUID; the choice of the next island to settle; a
// lost village centre built again on its site.

#include "tests/Game/KIEngine/AIPlayerInterface/AIStreetWorldTestSupport.h"

#include "Components2/GOP/IslandRecord.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/Player.h"
#include "data/ProfileDefinitions.h"
#include "tests/Game/KIEngine/ScriptVariablesTestSupport.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

using namespace WalkingTest;

namespace
{

using AIStreetTest::CComputerAI;
using AIStreetTest::kForeignIsland;
using AIStreetTest::kIsland;
using AIStreetTest::kPlayer;
constexpr int32 kEmptyIsland = 3;
constexpr int32 kKontor = 101001;

class AIIslandQueriesTest : public CWalkingWorld {
protected:
    void SetUp() override
    {
        CWalkingWorld::SetUp();
        m_Engine->ReplaceKIControlEngine(new CComputerAI(m_Engine.get(), &m_Computer));
        m_Computer.LinkComponents();
        // No Orient island unless a test makes one.
        for (const auto& [id, island] : m_World->GetIslands())
            if (CIslandRecord* record = m_World->GetIsland(id, false))
                record->Clime = 0;
    }
    CIslandRecord& Record(int32 island) { return *m_World->GetIsland(island, false); }
    int32 KontorOf(int32 island, int32 player)
    {
        const std::vector<int32>& kontors = m_World->GetIsland(island)->GetBuildingList(CIsland::CATEGORY_KONTOR, player);
        return kontors.empty() ? -1 : kontors.front();
    }
    CAIComputer m_Computer {kPlayer};
};

TEST_F(AIIslandQueriesTest, TheScriptsWalkTheAIPointsOfKindsTwoAndFiveInListOrder)
{
    CIslandAIPoint point;
    std::vector<CIslandAIPoint> points;
    for (const auto& [kind, x, z] : {std::tuple {1, 5, 6}, {2, 10, 11}, {3, 7, 7}, {5, 20, 21}, {2, 30, 31}}) {
        point.m_AIPointID = kind;
        point.m_RasterPosition = POINT {x, z};
        points.push_back(point);
    }
    Record(kIsland).AIPoints = points;
    EXPECT_EQ(m_Computer.CountIslandAIPoints(kIsland), 3);
    EXPECT_EQ(m_Computer.CountIslandAIPoints(9999), 0);

    CScriptVariables vars(m_Engine->GetKIControlEngine(), kPlayer, {{"x", -7}, {"z", -7}});
    const CAIScriptReference x {&vars.Module(), vars.Reference("x")};
    const CAIScriptReference z {&vars.Module(), vars.Reference("z")};
    struct SCase {
        int32 m_Index;
        int32 m_X;
        int32 m_Z;
    };
    for (const SCase& c : {SCase {0, 10, 11}, SCase {1, 20, 21}, SCase {2, 30, 31}}) {
        ASSERT_TRUE(m_Computer.GetIslandAIPoint(kIsland, c.m_Index, x, z)) << c.m_Index;
        EXPECT_EQ(vars.Value("x"), c.m_X * 4096) << c.m_Index;
        EXPECT_EQ(vars.Value("z"), c.m_Z * 4096) << c.m_Index;
    }
    // Past either end of the list, or on no island: nothing is written.
    for (const auto& [island, index] : {std::pair {kIsland, 3}, {kIsland, -1}, {9999, 0}}) {
        ASSERT_TRUE(x.Write(-7) && z.Write(-7));
        EXPECT_FALSE(m_Computer.GetIslandAIPoint(island, index, x, z)) << island << " " << index;
        EXPECT_EQ(vars.Value("x"), -7);
        EXPECT_EQ(vars.Value("z"), -7);
    }
}

TEST_F(AIIslandQueriesTest, TradingPostsAreFoundOnTheMainIslandAndForTheFirstPlayerThatHasOne)
{
    const int32 own = KontorOf(kIsland, kPlayer);
    const int32 foreign = KontorOf(kForeignIsland, 0);
    ASSERT_GT(own, 0);
    ASSERT_GT(foreign, 0);
    EXPECT_EQ(m_Computer.GetKontorOnMainIsland(), 0) << "no main island yet";
    m_Computer.m_CityPlaner.m_MainIslandID = kForeignIsland;
    EXPECT_EQ(m_Computer.GetKontorOnMainIsland(), 0) << "none of its own there";
    m_Computer.m_CityPlaner.m_MainIslandID = kIsland;
    EXPECT_EQ(m_Computer.GetKontorOnMainIsland(), own);

    EXPECT_EQ(m_Computer.GetFirstKontorOnIsland(kIsland), own);
    EXPECT_EQ(m_Computer.GetFirstKontorOnIsland(kForeignIsland), foreign);
    EXPECT_EQ(m_Computer.GetFirstKontorOnIsland(kEmptyIsland), -1);
    EXPECT_EQ(m_Computer.GetFirstKontorOnIsland(9999), -1);
}

TEST_F(AIIslandQueriesTest, OrientIslandsAreKnownByClimeAndTypeAndExploredAtStatusTen)
{
    EXPECT_EQ(m_Computer.FindFirstOrientIsland(), -1);
    EXPECT_FALSE(m_Computer.HasExploredOrientIsland());
    // Clime 1 alone is not enough; the first island of type 1 by id wins.
    Record(kForeignIsland).Clime = 1;
    Record(kForeignIsland).SetType(0);
    Record(kIsland).Clime = 1;
    Record(kIsland).SetType(1);
    Record(kEmptyIsland).Clime = 1;
    Record(kEmptyIsland).SetType(1);
    EXPECT_EQ(m_Computer.FindFirstOrientIsland(), kIsland);

    Record(kEmptyIsland).SetType(2);
    CGOPManager* manager = CGOPManager::GetInstance();
    manager->SetExplorationStatus(kEmptyIsland, kPlayer, 9);
    EXPECT_FALSE(m_Computer.HasExploredOrientIsland());
    manager->SetExplorationStatus(kEmptyIsland, kPlayer, 10);
    EXPECT_TRUE(m_Computer.HasExploredOrientIsland());
    Record(kEmptyIsland).Clime = 0;
    EXPECT_FALSE(m_Computer.HasExploredOrientIsland()) << "only an Orient island counts";
}

TEST_F(AIIslandQueriesTest, AnOwnWarehouseCountsWhenItLiesStrictlyWithinTheRadius)
{
    const int32 own = KontorOf(kIsland, kPlayer);
    const CHandle* kontor = GetHandleByHID(own, m_World);
    ASSERT_NE(kontor, nullptr);
    const int32 x = static_cast<int32>(kontor->m_Position.m_x);
    const int32 z = static_cast<int32>(kontor->m_Position.m_z);
    EXPECT_EQ(m_Computer.FindOwnBuildingNear(x, z, 13), own);
    // Toward the island's far side, which stays on the island.
    EXPECT_EQ(m_Computer.FindOwnBuildingNear(x + 13 * 4096 - 1, z, 13), own);
    EXPECT_EQ(m_Computer.FindOwnBuildingNear(x + 13 * 4096, z, 13), 0);
    // Another player's trading post is none of its own.
    const CHandle* foreign = GetHandleByHID(KontorOf(kForeignIsland, 0), m_World);
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(m_Computer.FindOwnBuildingNear(static_cast<int32>(foreign->m_Position.m_x),
                                             static_cast<int32>(foreign->m_Position.m_z), 13),
              0);

    // In influence: within twice the trading post's influence radius.
    int32 radius = 0;
    ASSERT_TRUE(m_World->GetInfluenceRadius(kKontor, kIsland, kPlayer, radius));
    ASSERT_LT(2 * radius, 40) << "the spot stays on island 2";
    EXPECT_TRUE(m_Computer.IsOwnBuildingInInfluence(x + 2 * radius * 4096 - 1, z, kIsland, kKontor));
    EXPECT_FALSE(m_Computer.IsOwnBuildingInInfluence(x + 2 * radius * 4096, z, kIsland, kKontor));
    EXPECT_FALSE(m_Computer.IsOwnBuildingInInfluence(x, z, kIsland, 123456789)) << "no influence, no reach";
}

TEST_F(AIIslandQueriesTest, AGuidWithoutIslandTakesTheFirstColonisedOne)
{
    EXPECT_EQ(m_Computer.GetIslandOfGuid(kKontor), -1);
    EXPECT_TRUE(m_Computer.m_GuidIslandMap.empty());
    m_Computer.m_ColonizedIslandOrder = {kIsland, kForeignIsland};
    EXPECT_EQ(m_Computer.GetIslandOfGuid(kKontor), kIsland);
    EXPECT_EQ(m_Computer.m_GuidIslandMap.at(kKontor), kIsland);
    m_Computer.m_GuidIslandMap[kKontor] = kForeignIsland;
    EXPECT_EQ(m_Computer.GetIslandOfGuid(kKontor), kForeignIsland);
}

} // namespace

namespace
{

class AIIslandChoiceTest : public AIIslandQueriesTest {
protected:
    void SetUp() override
    {
        AIIslandQueriesTest::SetUp();
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        ASSERT_NE(m_Computer.GetOwnBuildProfile(), nullptr);
        // Only the points a test sets; the east island grows fertility 2.
        for (const int32 island : {kForeignIsland, kIsland, kEmptyIsland})
            Record(island).AIPoints.clear();
        Record(kEmptyIsland).m_FertilityV2 = {CIslandFertility {2, 0}};
    }
    // A point of the kind on a world tile.
    void AddPoint(int32 island, int32 kind, int32 x, int32 z)
    {
        CIslandAIPoint point;
        point.m_AIPointID = kind;
        point.m_RasterPosition = POINT {x, z};
        Record(island).AIPoints.push_back(point);
    }
    bool IsFree(int32 x, int32 z)
    {
        const int32 owner = m_World->GetTerritoryOwner(CFixedVector3(int64(x) * 4096, 0, int64(z) * 4096), 0, 0, 0);
        return owner < 0 || owner > 8;
    }
    int32 Draws() const { return m_Engine->GetAIRandomIndex(); }
    // A free tile of the east island and one of the north island outside
    // player 0's areas.
    static constexpr int32 kEastX = 104, kEastZ = 30;
    static constexpr int32 kNorthX = 18, kNorthZ = 18;
};

TEST_F(AIIslandChoiceTest, WithoutAPointOfTheKindNoIslandIsChosenAndNothingIsDrawn)
{
    m_Computer.m_FarmBuilder.m_IsLockedFillFarmFields = true;
    const int32 draws = Draws();
    EXPECT_EQ(m_Computer.ChooseNextIsland(0, 0, 0), -1);
    EXPECT_EQ(Draws(), draws);
    EXPECT_FALSE(m_Computer.m_FarmBuilder.m_IsLockedFillFarmFields) << "released whatever the outcome";
    // Points of the other kind do not count.
    AddPoint(kEmptyIsland, 1, kEastX, kEastZ);
    EXPECT_EQ(m_Computer.ChooseNextIsland(0, 0, 0), -1);
    EXPECT_EQ(Draws(), draws);
}

TEST_F(AIIslandChoiceTest, TheFreeIslandIsChosenWithOneDrawAndItsPriorityDecays)
{
    ASSERT_TRUE(IsFree(kEastX, kEastZ));
    AddPoint(kEmptyIsland, 2, kEastX, kEastZ);
    // The own island scores no matter how many points and how much priority.
    for (int32 i = 0; i < 4; ++i)
        AddPoint(kIsland, 2, 100, 110 + i);
    m_Computer.m_IslandPriority[kIsland] = 1000000;
    m_Computer.m_IslandPriority[kEmptyIsland] = 1000;
    const int32 draws = Draws();
    EXPECT_EQ(m_Computer.ChooseNextIsland(0, 0, 0), kEmptyIsland);
    EXPECT_EQ(Draws(), draws + 1) << "one island reached the draw";
    EXPECT_EQ(m_Computer.m_IslandPriority[kEmptyIsland], 909);
    EXPECT_EQ(m_Computer.m_IslandPriority[kIsland], 1000000) << "skipped before its share";
    EXPECT_EQ(m_Computer.ChooseNextIsland(0, 0, 0), kEmptyIsland);
    EXPECT_EQ(m_Computer.m_IslandPriority[kEmptyIsland], 826);
    // The fertility choice keeps the main island.
    EXPECT_EQ(m_Computer.m_CityPlaner.m_MainIslandID, -1);
    // A fertility the island lacks.
    EXPECT_EQ(m_Computer.ChooseNextIsland(0, 5, 0), -1);
}

TEST_F(AIIslandChoiceTest, AnIslandSharedWithAnotherPlayerIsPassedOver)
{
    ASSERT_TRUE(IsFree(kNorthX, kNorthZ));
    AddPoint(kForeignIsland, 2, kNorthX, kNorthZ);
    const int32 draws = Draws();
    EXPECT_EQ(m_Computer.ChooseNextIsland(0, 0, 0), -1) << "the profile is not resolute";
    EXPECT_EQ(Draws(), draws + 1) << "it still drew for it";
    // Point in player 0's area: no free point, no draw.
    Record(kForeignIsland).AIPoints.clear();
    const CHandle* kontor = GetHandleByHID(KontorOf(kForeignIsland, 0), m_World);
    ASSERT_NE(kontor, nullptr);
    const int32 x = static_cast<int32>(kontor->m_Position.m_x >> 12);
    const int32 z = static_cast<int32>(kontor->m_Position.m_z >> 12);
    ASSERT_FALSE(IsFree(x, z));
    AddPoint(kForeignIsland, 2, x, z);
    EXPECT_EQ(m_Computer.ChooseNextIsland(0, 0, 0), -1);
    EXPECT_EQ(Draws(), draws + 1);
}

TEST_F(AIIslandChoiceTest, TheKindChoiceNeedsItsFertilitiesAndStoresTheMainIsland)
{
    AddPoint(kEmptyIsland, 1, kEastX, kEastZ);
    EXPECT_EQ(m_Computer.ChooseNextIsland(1, 0, 0), -1) << "without fertilities 5 and 6";
    Record(kEmptyIsland).m_FertilityV2 = {CIslandFertility {5, 0}, CIslandFertility {6, 0}};
    EXPECT_EQ(m_Computer.ChooseNextIsland(1, 0, 0), kEmptyIsland);
    EXPECT_EQ(m_Computer.m_CityPlaner.m_MainIslandID, kEmptyIsland);
    EXPECT_EQ(m_Computer.m_CityPlaner.m_OrientMainIsland, -1);

    // The Orient choice: clime 1 and fertility 3.
    m_Computer.m_CityPlaner.m_MainIslandID = kIsland;
    EXPECT_EQ(m_Computer.ChooseNextIsland(1, 0, 1), -1) << "clime 0";
    Record(kEmptyIsland).Clime = 1;
    EXPECT_EQ(m_Computer.ChooseNextIsland(1, 0, 1), -1) << "without fertility 3";
    Record(kEmptyIsland).m_FertilityV2.push_back(CIslandFertility {3, 0});
    EXPECT_EQ(m_Computer.ChooseNextIsland(1, 0, 1), kEmptyIsland);
    EXPECT_EQ(m_Computer.m_CityPlaner.m_OrientMainIsland, kEmptyIsland);
    EXPECT_EQ(m_Computer.m_CityPlaner.m_MainIslandID, kIsland);
}

TEST_F(AIIslandChoiceTest, APlayerWithoutItsOwnProfileChoosesNothing)
{
    AddPoint(kEmptyIsland, 2, kEastX, kEastZ);
    CPlayer* player = m_Engine->GetPlayer(kPlayer);
    ASSERT_NE(player->m_KIProfile, nullptr);
    player->m_KIProfile->m_ProfileGUID = 0;
    m_Computer.m_FarmBuilder.m_IsLockedFillFarmFields = true;
    EXPECT_EQ(m_Computer.ChooseNextIsland(0, 0, 0), -1);
    EXPECT_FALSE(m_Computer.m_FarmBuilder.m_IsLockedFillFarmFields);
}

} // namespace

namespace
{

// A village centre stands on the site the city builder stored; one within
// two units counts as standing there. The GUID follows the island's clime.
TEST_F(AIIslandQueriesTest, ALostVillageCentreIsBuiltAgainOnItsSiteByTheIslandsClime)
{
    constexpr int32 kCentre = 34000;
    constexpr int32 kMarketPlaceCategory = 11;
    auto centres = [&] {
        std::vector<int32> hids;
        m_World->CollectObjects(kPlayer, kMarketPlaceCategory, hids);
        return hids;
    };
    const size_t before = centres().size();
    const CFixedVector3 site(int64(AIStreetTest::kFreeX) * 4096, 0, int64(AIStreetTest::kFreeZ) * 4096);
    m_Computer.m_CityBuilder.m_VillageCenterPosition = {site};
    m_Computer.m_CityBuilder.m_VillageCenterDirection = {0};

    // Clime 0 takes the first GUID, which names nothing here.
    m_Computer.TryToRebuildVillagecenter(123456789, kCentre);
    EXPECT_EQ(centres().size(), before);
    Record(kIsland).Clime = 1;
    m_Computer.TryToRebuildVillagecenter(123456789, kCentre);
    const std::vector<int32> after = centres();
    ASSERT_EQ(after.size(), before + 1);
    const CHandle* centre = GetHandleByHID(after.back(), m_World);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->m_GUID, kCentre);
    const int64 dx = centre->m_Position.m_x - site.m_x;
    const int64 dz = centre->m_Position.m_z - site.m_z;
    ASSERT_LT(dx * dx + dz * dz, int64(2 * 4096) * (2 * 4096)) << "placed on its site";

    // Standing there now: nothing more is built.
    m_Computer.TryToRebuildVillagecenter(kCentre, kCentre);
    EXPECT_EQ(centres().size(), before + 1);
}

} // namespace
