// The farm builder on the bundled map's island 2, where player 1 owns the
// ground around its Kontor: the farm and production builds with their
// result codes and payment, the ring search beside a resource, the rebuild
// delay with a profile, the farm area on the island's site, and a removed
// farm giving its node back for the next build; the map's iron vein found
// for a mine until one stands on it.

#include "tests/Game/KIEngine/AIPlayerInterface/AIFarmWorldTestSupport.h"
#include "tests/Game/KIEngine/ScriptVariablesTestSupport.h"

#include "Game/GameObjectProperty.h"
#include "tests/Game/StoredFormSupport.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyResource.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/Player.h"
#include "data/ProfileDataEconomy.h"
#include "data/ProfileDefinitions.h"
#include "engine/base/EnumNames.h"

#include <gtest/gtest.h>

using namespace AIStreetTest;
using namespace AIFarmTest;

namespace
{

class AIFarmBuilderWorldTest : public CFarmWorld {
protected:
    // A world rectangle of the size in tiles whose centre is the tile centre.
    static RECT RectAround(int32 x, int32 z, int32 half)
    {
        const LONG cx = x * 4096 + 2048;
        const LONG cz = z * 4096 + 2048;
        return RECT {cx - half * 4096, cz - half * 4096, cx + half * 4096, cz + half * 4096};
    }
    // The production territory the farms need, from a pattern centre.
    void ClaimProductionGround(int32 x, int32 z)
    {
        const CFixedVector3 at(x * 4096 + 2048, 0, z * 4096 + 2048);
        ASSERT_GT(m_World->CreateObjectHID("test", 0, "test", kPlayer, &at, 0, 35100, 0, 0), 0);
    }
    size_t Count(int32 guid) { return CountOwn(guid); }
};

TEST_F(AIFarmBuilderWorldTest, AProductionBuildingOnBlockedGroundIsRefusedAndNothingIsBuilt)
{
    GiveMeans();
    // Open sea far from every island: all five positions fail.
    const size_t before = Count(kSmelter);
    EXPECT_EQ(Builder().BuildProductionInRect(RectAround(4, 4, 2), kSmelter, kIsland), CAIFarmBuilder::kNotPlaceable);
    EXPECT_EQ(Count(kSmelter), before);
    EXPECT_EQ(m_Computer.m_GuidIslandMap[kSmelter], kIsland) << "the island is recorded before the test";
}

TEST_F(AIFarmBuilderWorldTest, AFarmWithoutMeansIsRefusedWithMinus4AndWithMeansItStandsPaid)
{
    const RECT rect = RectAround(kFreeX, kFreeZ, 3);
    const size_t before = Count(kFarm);
    EXPECT_EQ(Builder().BuildFarmInRect(rect, kFarm, kIsland, 270, 0, 0), CAIFarmBuilder::kCostsRefused);
    EXPECT_EQ(Count(kFarm), before);
    GiveMeans();
    const int32 tools = Island()->GetWarehouse(kPlayer)->GetStock(ProductFromName("Tools", 0));
    const int32 hid = Builder().BuildFarmInRect(rect, kFarm, kIsland, 270, 0, 0);
    ASSERT_GT(hid, 0);
    const CHandle* farm = GetHandleByHID(hid, m_World);
    ASSERT_NE(farm, nullptr);
    // Direction 270 keeps the rectangle's centre.
    EXPECT_EQ(farm->m_Position.m_x, (static_cast<int64>(rect.left) + rect.right) / 2);
    EXPECT_EQ(farm->m_Position.m_z, (static_cast<int64>(rect.top) + rect.bottom) / 2);
    EXPECT_LT(Island()->GetWarehouse(kPlayer)->GetStock(ProductFromName("Tools", 0)), tools);
    EXPECT_EQ(Island()->GetBuildingTimeStamp(), m_World->GetGameTime());
}

TEST_F(AIFarmBuilderWorldTest, Directions90And180MoveTheCentreOneTileTowardMinusZAndMinusX)
{
    GiveMeans();
    struct SCase {
        int32 direction, dx, dz;
    };
    for (const SCase c : {SCase {90, 0, -1}, SCase {180, -1, 0}}) {
        const RECT rect = RectAround(kFreeX, kFreeZ, 3);
        const int32 hid = Builder().BuildFarmInRect(rect, kFarm, kIsland, c.direction, 0, 0);
        ASSERT_GT(hid, 0) << c.direction;
        const CHandle* farm = GetHandleByHID(hid, m_World);
        EXPECT_EQ(farm->m_Position.m_x, (static_cast<int64>(rect.left) + rect.right) / 2 + c.dx * 4096) << c.direction;
        EXPECT_EQ(farm->m_Position.m_z, (static_cast<int64>(rect.top) + rect.bottom) / 2 + c.dz * 4096) << c.direction;
        m_World->RemoveObject(GetHandleByHID(hid, m_World));
        m_World->AdvanceGameTime(100);
    }
}

TEST_F(AIFarmBuilderWorldTest, TheRingSearchNeverTriesTheCellsOnThePlusSidesAndTakesRing4First)
{
    // A reference building; the centre is halfway to (x, z).
    ClaimProductionGround(kFreeX, kFreeZ);
    int32 reference = 0;
    for (const CBaseObject* object : AllObjects(*m_World))
        if (object->m_GUID == 35100)
            reference = object->m_ID;
    ASSERT_GT(reference, 0);
    const CHandle* centre = GetHandleByHID(reference, m_World);
    const size_t before = Count(kSmelter);
    Builder().BuildRadiusRessource(static_cast<int32>(centre->m_Position.m_x), static_cast<int32>(centre->m_Position.m_z),
                                   kSmelter, reference);
    ASSERT_EQ(Count(kSmelter), before + 1);
    ASSERT_EQ(Builder().m_SpecialFactory.size(), 1u);
    const CHandle* built = GetHandleByHID(Builder().m_SpecialFactory[0], m_World);
    ASSERT_NE(built, nullptr);
    const int64 dx = (built->m_Position.m_x - centre->m_Position.m_x) / 4096;
    const int64 dz = (built->m_Position.m_z - centre->m_Position.m_z) / 4096;
    EXPECT_TRUE(dx == -4 || dz == -4) << dx << " " << dz;
    EXPECT_LT(dx, 4);
    EXPECT_LT(dz, 4);
}

TEST_F(AIFarmBuilderWorldTest, TheRebuildWaitsTheProfilesDelayRaisedToAMinute)
{
    EXPECT_EQ(CAIFarmBuilder::RebuildDelay(30000), 60000);
    EXPECT_EQ(CAIFarmBuilder::RebuildDelay(90000), 90000);
    ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
    const CProfileDataBuild* build = m_Computer.GetBuildProfile();
    ASSERT_NE(build, nullptr) << "player 1 has its build profile";
    ASSERT_EQ(build->GetMarketHouseRebuildDelay(), 30000);
    m_World->AdvanceGameTime(200000);
    EXPECT_TRUE(Builder().IsRebuildDue());
    EXPECT_FALSE(Builder().IsRebuildDue()) << "twice in one tick";
    m_World->AdvanceGameTime(60000);
    EXPECT_FALSE(Builder().IsRebuildDue()) << "30000 waits 60000";
    m_World->AdvanceGameTime(100);
    EXPECT_TRUE(Builder().IsRebuildDue());
}


// The desert of island 2 covers world tiles x 75..81, z 99..105.
constexpr int32 kDesertX = 79;
constexpr int32 kDesertZ = 102;

// The noria that CheckBuildNoria built, checked to stand in the farm's reach.
void ExpectOneNoriaNear(CWorldManager* world, const CFixedVector3& farm)
{
    int32 norias = 0;
    for (const CBaseObject* object : AllObjects(*world))
        if (object->m_GUID == CAIFarmBuilder::kNoriaGUID) {
            ++norias;
            const int64 dx = object->m_Position.m_x - farm.m_x;
            const int64 dz = object->m_Position.m_z - farm.m_z;
            EXPECT_LT(FixedSqrt64((dx * dx + dz * dz) >> 12), 10 * 4096) << "within the farm's reach";
        }
    EXPECT_EQ(norias, 1);
}

TEST_F(AIFarmBuilderWorldTest, ADryFarmGetsANoriaInItsReachAndItsChargeIsPaid)
{
    GiveMeans();
    CPlayer* player = m_Engine->GetPlayer(kPlayer);
    const int32 before = player->GetResource(0);
    const CFixedVector3 at(kDesertX * 4096 + 2048, 0, kDesertZ * 4096 + 2048);
    const int32 farm = m_World->CreateObjectHID("test", 0, "test", kPlayer, &at, 0, kFarm, 0, 0);
    ASSERT_GT(farm, 0);
    Builder().CheckBuildNoria(farm, RectAround(kDesertX, kDesertZ, 3));
    ExpectOneNoriaNear(m_World, at);
    EXPECT_EQ(player->GetResource(0), before - 300);
}

TEST_F(AIFarmBuilderWorldTest, ADryFarmGetsItsNoriaEvenWhenTheChargeCannotBePaid)
{
    CPlayer* player = m_Engine->GetPlayer(kPlayer);
    player->SetResource(0, 0);
    const CFixedVector3 at(kDesertX * 4096 + 2048, 0, kDesertZ * 4096 + 2048);
    const int32 farm = m_World->CreateObjectHID("test", 0, "test", kPlayer, &at, 0, kFarm, 0, 0);
    ASSERT_GT(farm, 0);
    Builder().CheckBuildNoria(farm, RectAround(kDesertX, kDesertZ, 3));
    ExpectOneNoriaNear(m_World, at);
    EXPECT_EQ(player->GetResource(0), 0);
}

TEST_F(AIFarmBuilderWorldTest, AFarmOutsideTheDesertGetsNoNoria)
{
    GiveMeans();
    const CFixedVector3 at(kDesertX * 4096 + 2048, 0, (kDesertZ - 6) * 4096 + 2048);
    const int32 farm = m_World->CreateObjectHID("test", 0, "test", kPlayer, &at, 0, kFarm, 0, 0);
    ASSERT_GT(farm, 0);
    const int32 before = m_Engine->GetPlayer(kPlayer)->GetResource(0);
    Builder().CheckBuildNoria(farm, RectAround(kDesertX, kDesertZ - 6, 3));
    EXPECT_EQ(Count(CAIFarmBuilder::kNoriaGUID), 0u);
    EXPECT_EQ(m_Engine->GetPlayer(kPlayer)->GetResource(0), before);
}

TEST_F(AIFarmBuilderWorldTest, TheFillingBuildsAnswerTheirCodesWithoutAreasOrDefinitions)
{
    EXPECT_EQ(Builder().BuildFarm(0, 0), CAIFarmBuilder::kCreationFailed);
    EXPECT_EQ(Builder().BuildFarm(999999, 0), CAIFarmBuilder::kCreationFailed) << "no definition";
    EXPECT_EQ(Builder().BuildFarm(35100, 0), CAIFarmBuilder::kCreationFailed) << "no product";
    EXPECT_EQ(Builder().BuildFarm(kFarm, 0), CAIFarmBuilder::kNotPlaceable) << "no area";
    EXPECT_EQ(Builder().BuildProduction1P(0, 0, -1), CAIFarmBuilder::kCreationFailed);
    EXPECT_EQ(Builder().BuildProduction1P(kSmelter, 0, -1), CAIFarmBuilder::kNothingToTry);
    EXPECT_EQ(Builder().BuildProduction2x1(35100, kFarm, kFarm, 0), CAIFarmBuilder::kCreationFailed);
    EXPECT_EQ(Builder().BuildProduction2x1(kSmelter, kFarm, kFarm, 0), CAIFarmBuilder::kNothingToTry);
    // An area is tested for the costs first: without means it is refused.
    Builder().m_FarmAreas.emplace_back(CFixedVector3(kFreeX * 4096, 0, kFreeZ * 4096), kIsland);
    EXPECT_EQ(Builder().BuildProduction1P(kSmelter, 0, -1), CAIFarmBuilder::kCostsRefused);
    // With them, an area without a pattern has no current node and is passed over.
    GiveMeans();
    EXPECT_EQ(Builder().BuildProduction1P(kSmelter, 0, -1), CAIFarmBuilder::kNothingToTry);
}

TEST_F(AIFarmBuilderWorldTest, ABigFarmTakesOnlyTwelveTileFieldsAndASmallFarmNever)
{
    // A pattern of size 16 whose origin is the free ground: fields of 12 and
    // of 10 tiles north of it.
    // The pattern owns its tree.
    CAIPattern pattern;
    pattern.m_Type = 1;
    pattern.m_Size = 16;
    pattern.m_MainPattern = new CAIPatternNode;
    CAIPatternNode* main = pattern.m_MainPattern;
    CAIPatternNode* wide = new CAIPatternNode;
    CAIPatternNode* narrow = new CAIPatternNode;
    for (CAIPatternNode* node : {wide, narrow}) {
        node->m_ChildType = 4;
        node->m_Parent = main;
        main->m_Childs.push_back(node);
    }
    CAIPatternElement element;
    element.m_Type = 1;
    // Clear of the Kontor, the map's street and the trader's stall.
    element.m_Rect = RECT {4, 3, 16, 5};
    wide->m_Elements.push_back(element);
    element.m_Rect = RECT {5, 3, 15, 5};
    narrow->m_Elements.push_back(element);
    CAIFarmPositions area(CFixedVector3(kFreeX * 4096, 0, kFreeZ * 4096), kIsland);
    area.m_Pattern = &pattern;
    area.m_CurrentNode = main;
    EXPECT_TRUE(Builder().FitsPatternChild(area, wide, {}, true, 4));
    EXPECT_FALSE(Builder().FitsPatternChild(area, wide, {}, false, 4));
    EXPECT_TRUE(Builder().FitsPatternChild(area, narrow, {}, false, 4));
    EXPECT_FALSE(Builder().FitsPatternChild(area, narrow, {}, true, 4));
    // The choice: the first child of the type that fits.
    bool fromAlternatives = true;
    EXPECT_EQ(Builder().FindNextPatternChild(area, 4, false, fromAlternatives), narrow);
    EXPECT_FALSE(fromAlternatives);
    // A released node is offered first.
    area.m_AlternativePatternChilds.push_back(wide);
    EXPECT_EQ(Builder().FindNextPatternChild(area, 4, true, fromAlternatives), wide);
    EXPECT_TRUE(fromAlternatives);
    // A target too close to an element's centre keeps every child out.
    const std::vector<CFixedVector3> near {CFixedVector3((kFreeX + 2) * 4096, 0, (kFreeZ - 4) * 4096)};
    EXPECT_FALSE(Builder().FitsPatternChild(area, narrow, near, false, 4));
}

TEST_F(AIFarmBuilderWorldTest, TheMapsIronVeinIsFoundOnItsIslandUntilAMineTakesIt)
{
    int32 vein = 0;
    int32 kontor = 0;
    for (const CBaseObject* object : AllObjects(*m_World)) {
        if (object->m_GUID == kVein && object->m_PlayerID == 15)
            vein = object->m_ID;
        if (object->m_GUID == 101001 && object->m_PlayerID == kPlayer)
            kontor = object->m_ID;
    }
    ASSERT_GT(vein, 0) << "the map's vein";
    ASSERT_GT(kontor, 0);
    ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load()) << "the searches need the player's profile";
    CHandle* deposit = GetHandleByHID(vein, m_World);
    const auto* resource = dynamic_cast<const CPropertyResource*>(deposit->GetProperty(PROPERTYTYPE_RESOURCE));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetResourceKind(), 5) << "the map's value table";
    EXPECT_EQ(resource->GetAmount(), 60000);
    EXPECT_EQ(resource->GetMaxAmount(), 60000);
    CScriptVariables vars(m_Engine->GetKIControlEngine(), kPlayer, {{"island", 0}, {"hid", 0}});
    const CAIScriptReference island {&vars.Module(), vars.Reference("island")};
    const CAIScriptReference hid {&vars.Module(), vars.Reference("hid")};
    // The island given (0: every island) limits the search.
    const struct {
        int32 m_Island;
        bool m_Found;
    } cases[] = {{kIsland, true}, {1, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Island);
        ASSERT_TRUE(island.Write(c.m_Island));
        ASSERT_TRUE(hid.Write(0));
        EXPECT_EQ(Builder().FindNewMine(kVeinMine, kVein, island, hid), c.m_Found);
        if (c.m_Found) {
            EXPECT_EQ(vars.Value("hid"), vein);
            EXPECT_EQ(vars.Value("island"), kIsland);
        }
    }
    // Without production ground of its own there the mine is refused; with
    // a central building two tiles beside the vein it snaps onto the vein,
    // which is then taken.
    const CFixedVector3 at = deposit->m_Position;
    Builder().BuildMine(kVeinMine, static_cast<int32>(at.m_x), static_cast<int32>(at.m_z), kontor);
    EXPECT_EQ(Count(kVeinMine), 0u) << "outside the player's production ground";
    ClaimProductionGround(static_cast<int32>(at.m_x / 4096) - 2, static_cast<int32>(at.m_z / 4096));
    Builder().BuildMine(kVeinMine, static_cast<int32>(at.m_x), static_cast<int32>(at.m_z), kontor);
    ASSERT_EQ(Count(kVeinMine), 1u);
    int32 mine = 0;
    for (const CBaseObject* object : AllObjects(*m_World))
        if (object->m_GUID == kVeinMine && object->m_PlayerID == kPlayer)
            mine = object->m_ID;
    EXPECT_EQ(m_World->GetSnapPartner(mine), vein);
    ASSERT_TRUE(island.Write(kIsland));
    EXPECT_FALSE(Builder().FindNewMine(kVeinMine, kVein, island, hid)) << "taken by the mine";
}

} // namespace
