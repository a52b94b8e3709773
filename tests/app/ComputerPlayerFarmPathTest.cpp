// The computer player's farms in the program's game: on the bundled map,
// after its village centre player 1's AIMain lays a farm area on island 2
// from the farm pattern, builds a wheat farm into the area's farm
// reservation and an iron smelter into its production reservation, paid
// from the island's stock, and the farm gets its fields and, on its dry
// corner, a noria; a mine stands on the corner's iron vein; two games of the
// same map end alike, and a game saved with its farm area goes on alike.

#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/KIEngine/KIProfile.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/EnumNames.h"

#include "ComputerPlayerPathSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>
#include <vector>

namespace
{

constexpr int32 kFarm = 103001;
constexpr int32 kSmelter = 103102;
constexpr int32 kCentralBuilding = 35100;
constexpr int32 kVein = 109702;
constexpr int32 kVeinMine = 109703;
constexpr int32 kNoria = 34021;
constexpr int32 kTicksOfTenMinutes = 6000;

class ComputerPlayerFarmPathTest : public CComputerPlayerPathFixture {
protected:
    // After its start support the player pays for what it builds, from money
    // and the island's stock; without its party's wares the stock changes by
    // the builds alone.
    void GiveMeans(bool withoutParty)
    {
        CPlayer* player = m_Control->m_GameEngine->GetPlayer(kPlayer);
        if (CKIProfile* ki = player->m_KIProfile; ki && withoutParty) {
            delete ki->m_ThirdPartyData;
            ki->m_ThirdPartyData = new CThirdPartyData();
        }
        ASSERT_TRUE(AwaitStartSupport());
        player->SetResource(0, 20000);
        Island()->GetWarehouse(kPlayer)->ChangeStock(ProductFromName("Wood", 0), 40000);
        Island()->GetWarehouse(kPlayer)->ChangeStock(ProductFromName("Tools", 0), 40000);
        Island()->GetWarehouse(kPlayer)->ChangeStock(ProductFromName("Stone", 0), 40000);
        Computer()->DisableAutomaticBuild();
    }
    // The reservation of the kind whose rectangle holds the position.
    const CAIAreaReservation* ReservationAt(const CFixedVector3& at, int32 kind) const
    {
        for (const CAIAreaReservation& reservation : Computer()->m_PatternBuilder.m_AIAreas) {
            const RECT& r = reservation.m_FarmRect;
            if (reservation.m_Type == kind && r.left <= at.m_x && at.m_x < r.right && r.top <= at.m_z &&
                at.m_z < r.bottom)
                return &reservation;
        }
        return nullptr;
    }
};

TEST_F(ComputerPlayerFarmPathTest, TheBundledPlayerLaysAFarmAreaAndBuildsAPaidFarmWithFieldsAndASmelter)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_NE(Computer(), nullptr);
    GiveMeans(true);
    const std::set<int32> farmsBefore = Own(CIsland::CATEGORY_FARM);
    const std::set<int32> factoriesBefore = Own(CIsland::CATEGORY_FACTORY);
    std::set<int32> before;
    for (int32 category = 0; category < CIsland::CATEGORY_COUNT; ++category)
        for (const int32 hid : Own(category))
            before.insert(hid);
    const std::vector<int32> goodsBefore = Goods();
    for (int32 tick = 0; tick < kTicksOfTenMinutes; ++tick)
        ASSERT_TRUE(Tick()) << tick;

    // One farm area on island 2 with its central building standing.
    CAIFarmBuilder& builder = Computer()->m_FarmBuilder;
    ASSERT_EQ(builder.m_FarmAreas.size(), 1u);
    const CAIFarmPositions& area = builder.m_FarmAreas[0];
    EXPECT_EQ(area.m_IslandID, kIsland);
    ASSERT_NE(area.m_Pattern, nullptr);
    EXPECT_EQ(area.m_Pattern->m_Name, "Farm3");
    int32 centralBuildings = 0;
    for (const CBaseObject* object : AllObjects(*World()))
        if (object->m_GUID == kCentralBuilding && object->m_PlayerID == kPlayer)
            ++centralBuildings;
    EXPECT_EQ(centralBuildings, 1);

    // A new farm in a farm reservation, with fields; a new smelter in a production reservation.
    std::vector<int32> farms;
    for (const int32 hid : Own(CIsland::CATEGORY_FARM))
        if (!farmsBefore.count(hid) && GetHandleByHID(hid, World())->m_GUID == kFarm)
            farms.push_back(hid);
    ASSERT_EQ(farms.size(), 1u);
    CHandle* farm = GetHandleByHID(farms[0], World());
    EXPECT_NE(ReservationAt(farm->m_Position, 1), nullptr);
    auto* farmProperty = dynamic_cast<CPropertyFarm*>(farm->GetProperty(PROPERTYTYPE_FARM));
    ASSERT_NE(farmProperty, nullptr);
    EXPECT_GE(farmProperty->GetFieldCount(false), 1);
    std::vector<int32> smelters;
    for (const int32 hid : Own(CIsland::CATEGORY_FACTORY))
        if (!factoriesBefore.count(hid) && GetHandleByHID(hid, World())->m_GUID == kSmelter)
            smelters.push_back(hid);
    ASSERT_EQ(smelters.size(), 1u);
    EXPECT_NE(ReservationAt(GetHandleByHID(smelters[0], World())->m_Position, 2), nullptr);

    // The map's iron vein (the player's once in its territory) got a mine
    // snapped onto it.
    int32 vein = 0;
    for (const CBaseObject* object : AllObjects(*World()))
        if (object->m_GUID == kVein)
            vein = object->m_ID;
    ASSERT_GT(vein, 0);
    std::vector<int32> mines;
    for (const int32 hid : Own(CIsland::CATEGORY_FARM))
        if (GetHandleByHID(hid, World())->m_GUID == kVeinMine)
            mines.push_back(hid);
    ASSERT_EQ(mines.size(), 1u);
    EXPECT_EQ(World()->GetSnapPartner(mines[0]), vein);
    // The farm stands on the dry corner: a noria waters it from within its reach.
    int32 norias = 0;
    int32 noria = 0;
    for (const CBaseObject* object : AllObjects(*World()))
        if (object->m_GUID == kNoria && object->m_PlayerID == kPlayer) {
            ++norias;
            noria = object->m_ID;
            int32 reach = 0;
            World()->GetInfluenceRadius(kFarm, kIsland, kPlayer, reach);
            const CFixedVector3& at = object->m_Position;
            const int64 dx = at.m_x - farm->m_Position.m_x;
            const int64 dz = at.m_z - farm->m_Position.m_z;
            EXPECT_LT(dx * dx + dz * dz, (int64 {reach} << 12) * (int64 {reach} << 12));
        }
    EXPECT_EQ(norias, 1);

    // Paid from the island's stock: every new building's goods but the
    // mine's, which is built beside its vein without a payment.
    std::vector<int32> expected = goodsBefore;
    for (int32 category = 0; category < CIsland::CATEGORY_COUNT; ++category)
        for (const int32 hid : Own(category)) {
            if (before.count(hid))
                continue;
            const int32 guid = GetHandleByHID(hid, World())->m_GUID;
            if (guid == kVeinMine)
                continue;
            if (const CPropertyDataBuildCost* cost = Cost(guid))
                for (int32 product = 1; product < 68; ++product)
                    expected[static_cast<size_t>(product)] -= cost->GetProductCost(product, SFeatureList());
        }
    EXPECT_EQ(Goods(), expected);
    EXPECT_LT(Goods()[static_cast<size_t>(ProductFromName("Tools", 0))], 40000) << "the farm and smelter took tools";

    // A farm demolished from outside gives its node back, with its fields;
    // the next farm build takes that node again and stands in its reservation.
    const CAIAreaReservation reservation = *ReservationAt(farm->m_Position, 1);
    const std::vector<int32> fields = farmProperty->GetFarmfieldHIDs();
    World()->RemoveObject(farm);
    for (int32 tick = 0; tick < 5; ++tick)
        ASSERT_TRUE(Tick());
    for (const int32 field : fields)
        EXPECT_EQ(GetHandleByHID(field, World()), nullptr) << "the farm's fields went with it";
    ASSERT_EQ(area.m_AlternativePatternChilds.size(), 1u);
    EXPECT_EQ(area.m_AlternativePatternChilds[0]->m_ChildType, 4);
    // The noria, built beside the farm inside its reservation, stands on:
    // the released node does not fit while it blocks the farm's ground.
    CHandle* standing = GetHandleByHID(noria, World());
    ASSERT_NE(standing, nullptr);
    const CAIAreaReservation* under = ReservationAt(standing->m_Position, 1);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->m_ID, reservation.m_ID);
    EXPECT_EQ(builder.BuildFarm(kFarm, 0), CAIFarmBuilder::kNotPlaceable);
    EXPECT_EQ(area.m_AlternativePatternChilds.size(), 1u) << "the node waits";
    World()->RemoveObject(standing);
    for (int32 tick = 0; tick < 5; ++tick)
        ASSERT_TRUE(Tick());
    const int32 again = builder.BuildFarm(kFarm, 0);
    ASSERT_GT(again, 0);
    const CFixedVector3 at = GetHandleByHID(again, World())->m_Position;
    const RECT& r = reservation.m_FarmRect;
    EXPECT_TRUE(r.left <= at.m_x && at.m_x < r.right && r.top <= at.m_z && at.m_z < r.bottom);
}

TEST_F(ComputerPlayerFarmPathTest, TwoGamesBuildTheSameFarmAndASavedGameGoesOnAlike)
{
    std::vector<size_t> digests[2];
    std::vector<std::string> texts;
    // Every building of the player, by GUID and place.
    std::vector<std::set<std::tuple<int32, int64, int64>>> farms;
    for (int32 run = 0; run < 2; ++run) {
        g_GameCreateParameters = CGameCreateParameters();
        ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
        GiveMeans(false);
        // Until the mine beside the smelter stands (at most five minutes).
        const auto mined = [&] {
            for (const int32 hid : Own(CIsland::CATEGORY_FARM))
                if (GetHandleByHID(hid, World())->m_GUID == kVeinMine)
                    return true;
            return false;
        };
        for (int32 tick = 0; tick < 3000 && !mined(); ++tick)
            ASSERT_TRUE(Tick()) << tick;
        std::set<std::tuple<int32, int64, int64>> built;
        std::set<int32> guids;
        for (int32 category = 0; category < CIsland::CATEGORY_COUNT; ++category)
            for (const int32 hid : Own(category)) {
                const CHandle* object = GetHandleByHID(hid, World());
                built.insert({object->m_GUID, object->m_Position.m_x, object->m_Position.m_z});
                guids.insert(object->m_GUID);
            }
        for (const int32 guid : {kFarm, kSmelter, kVeinMine, kNoria})
            EXPECT_TRUE(guids.count(guid)) << guid;
        EXPECT_FALSE(Computer()->m_FarmBuilder.m_FarmAreas.empty());
        farms.push_back(built);
        digests[run].push_back(Digest());
        texts.push_back(m_LastDigestText);
        if (run == 1) {
            // Saved with its farm area; the loaded game goes on alike.
            std::filesystem::create_directories("savegames");
            ASSERT_TRUE(WriteSavegame("savegames/farm.sww", true));
            const CAIFarmPositions area = Computer()->m_FarmBuilder.m_FarmAreas[0];
            const std::string pattern = area.m_Pattern->m_Name;
            const size_t chain = area.GetNodeChain().size();
            std::vector<std::string> ranTexts;
            const std::vector<STickRecord> ran = RecordTicks(40, &ranTexts);
            End();
            ASSERT_TRUE(Start(u"savegames/farm.sww"));
            ASSERT_EQ(Computer()->m_FarmBuilder.m_FarmAreas.size(), 1u);
            const CAIFarmPositions& loaded = Computer()->m_FarmBuilder.m_FarmAreas[0];
            ASSERT_NE(loaded.m_Pattern, nullptr);
            EXPECT_EQ(loaded.m_Pattern->m_Name, pattern);
            EXPECT_EQ(loaded.GetNodeChain().size(), chain) << "the current node comes back";
            EXPECT_EQ(loaded.m_ID, area.m_ID);
            std::vector<std::string> loadedTexts;
            const std::vector<STickRecord> again = RecordTicks(40, &loadedTexts);
            ExpectSameTicksAfterLoad(ran, ranTexts, again, loadedTexts);
        }
        End();
    }
    EXPECT_EQ(farms[0], farms[1]);
    ExpectSameTicks(digests[0], digests[1], texts);
}

} // namespace
