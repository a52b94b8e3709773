// The computer player's farms in the program's game: on the bundled map,
// after its village centre player 1's AIMain lays a farm area on island 2
// from the farm pattern, builds a wheat farm into the area's farm
// reservation and an iron smelter into its production reservation, paid
// from the island's stock, and the farm gets its fields and, on its dry
// corner, a noria; a mine stands on the corner's iron vein; two games of the
// same map end alike, and a game saved with its farm area goes on alike.
// A script that demolishes the new farm gives its node back: the area's
// current node moves up and the script's next farm build takes the node
// again.

#include "Components2/GOP/PropertyBlockingServices.h"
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
#include "RestoredFile.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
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
    // After its start support the player pays for what it builds, from the
    // money the support granted and the island's stock; without its party's
    // wares the stock changes by the builds alone.
    void GiveMeans(bool withoutParty)
    {
        CPlayer* player = m_Control->m_GameEngine->GetPlayer(kPlayer);
        if (CKIProfile* ki = player->m_KIProfile; ki && withoutParty) {
            delete ki->m_ThirdPartyData;
            ki->m_ThirdPartyData = new CThirdPartyData();
        }
        ASSERT_TRUE(AwaitStartSupport());
        // The support grants the goods of reached levels only: the stone,
        // but neither wood nor tools at the start, which are still written here.
        Island()->GetWarehouse(kPlayer)->ChangeStock(ProductFromName("Wood", 0), 40000);
        Island()->GetWarehouse(kPlayer)->ChangeStock(ProductFromName("Tools", 0), 40000);
        Computer()->DisableAutomaticBuild();
    }
    static bool HasStreetNodeOnTile(int32 x, int32 z)
    {
        CAreaShape shape;
        const int64 x0 = int64 {x} << 12;
        const int64 z0 = int64 {z} << 12;
        shape.SetPolygon({CFixedVector2(x0, z0), CFixedVector2(x0, z0 + 4095), CFixedVector2(x0 + 4095, z0 + 4095),
                          CFixedVector2(x0 + 4095, z0)});
        std::vector<int32> nodes;
        CollectStreetNodesInRect(shape, nodes);
        return !nodes.empty();
    }
    std::vector<int32> OwnOf(int32 guid) const
    {
        std::vector<int32> hids;
        for (const CBaseObject* object : AllObjects(*World()))
            if (object->m_GUID == guid && object->m_PlayerID == kPlayer)
                hids.push_back(object->m_ID);
        return hids;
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
    // The main node's street runs stand, a street node on every tile.
    int32 streetTiles = 0;
    for (const CAIPatternElement& element : area.m_Pattern->m_MainPattern->m_Elements) {
        if (element.m_Type != 6)
            continue;
        const RECT& e = element.m_Rect;
        const RECT r = CAIPatternBuilder::GetElementWorldRect(area.m_Pattern, area.m_loc, e.left, e.top, e.right,
                                                              e.bottom);
        for (int32 x = r.left >> 12; x < r.right >> 12; ++x)
            for (int32 z = r.top >> 12; z < r.bottom >> 12; ++z) {
                EXPECT_TRUE(HasStreetNodeOnTile(x, z)) << x << " " << z;
                ++streetTiles;
            }
    }
    EXPECT_GT(streetTiles, 0);
    EXPECT_TRUE(Computer()->m_PatternBuilder.m_ProblemPatterns.empty()) << "no street run was refused";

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
    // Its fort recruits land units from the same stock (the player has none
    // at the start): each paid its goods when it was ordered.
    for (const CBaseObject* object : AllObjects(*World()))
        if (object->m_PlayerID == kPlayer && object->GetProperty(PROPERTYTYPE_MILITARYOBJECT) &&
            object->GetProperty(PROPERTYTYPE_WALKING))
            if (const CPropertyDataBuildCost* cost = Cost(object->m_GUID))
                for (int32 product = 1; product < 68; ++product)
                    expected[static_cast<size_t>(product)] -= cost->GetProductCost(product, SFeatureList());
    // Once its barracks recruits, the player walls its city from the same
    // stock: a call that lays blocks pays a tonne of stone a block, at most
    // 15, and the bundled ring lays more than that in its first call.
    const size_t wallBlocks = Computer()->m_WallBuilder.m_WallTileList.size();
    if (wallBlocks > 0)
        expected[static_cast<size_t>(ProductFromName("Stone", 0))] -= static_cast<int32>(std::min<size_t>(wallBlocks, 15)) * 1000;
    // Once it holds its second island its trade ship buys bread at player 0's
    // North Kontor and unloads it at home: whole tonnes, more than five.
    const size_t bread = static_cast<size_t>(ProductFromName("Bread", 0));
    const int32 boughtBread = Goods()[bread] - goodsBefore[bread];
    EXPECT_TRUE(boughtBread == 0 || (boughtBread > 5000 && boughtBread % 1000 == 0)) << boughtBread;
    expected[bread] += boughtBread;
    // The player's city has its economy (Kontor.csl runs for the computer
    // players, who are of the players' nation): its peasants eat salt fish and
    // drink cider from the same stock, never adding to it.
    for (const char* eaten : {"SaltFish", "Cider"}) {
        const size_t ware = static_cast<size_t>(ProductFromName(eaten, 0));
        EXPECT_LE(Goods()[ware], goodsBefore[ware]) << eaten;
        expected[ware] = Goods()[ware];
    }
    // What its new farm, mine and smelter make their carriers bring into
    // the same stock (the smelter takes its ore from there).
    for (const char* made : {"Wheat", "IronOre", "Iron"}) {
        const size_t ware = static_cast<size_t>(ProductFromName(made, 0));
        EXPECT_GE(Goods()[ware], expected[ware]) << made;
        expected[ware] = Goods()[ware];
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
        // Its start builds the farm area as an automatic player; until the
        // mine beside the smelter stands (at most five minutes).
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

// The farm's removal by a script of the player, while the farm's node is
// the area's current node: the node goes back up to the main node and the
// script's next farm build stands in the same reservation. The noria built
// beside the farm stands on the farm's ground (the spiral's first free
// cell), so the script demolishes it too before it builds.
const char* const kFarmRebuildScript = R"(module FarmRebuild(farm, noria)
{
    var rebuilt = 0
    _AIDemolishObject(farm)
    _AIDemolishObject(noria)
    while (_ObjectExists(farm))
    {
        _Sleep(100)
    }
    while (_ObjectExists(noria))
    {
        _Sleep(100)
    }
    _Sleep(300)
    rebuilt = _AIBuildFarm(103001, 0)
    _DebugPrintValue("farm rebuilt", rebuilt)
}
)";

TEST_F(ComputerPlayerFarmPathTest, AFarmDemolishedByAScriptGivesItsNodeBackAndTheNextFarmBuildTakesItAgain)
{
    // The process's later tests find the AI folder as bundled.
    const QuorTest::CRestoredFile script("data/ai/FarmRebuild.csl");
    std::ofstream("data/ai/FarmRebuild.csl") << kFarmRebuildScript;
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    GiveMeans(true);
    // Until AIMain's farm stands (its smelter follows a round later).
    int32 farm = 0;
    for (int32 tick = 0; tick < kTicksOfTenMinutes && farm == 0; ++tick) {
        ASSERT_TRUE(Tick()) << tick;
        const std::vector<int32> farms = OwnOf(kFarm);
        if (!farms.empty())
            farm = farms.front();
    }
    ASSERT_GT(farm, 0);
    ASSERT_TRUE(OwnOf(kSmelter).empty());
    CAIFarmBuilder& builder = Computer()->m_FarmBuilder;
    ASSERT_EQ(builder.m_FarmAreas.size(), 1u);
    const CAIFarmPositions& area = builder.m_FarmAreas[0];
    const CAIPatternNode* main = area.m_Pattern->m_MainPattern;
    const CAIPatternNode* farmNode = area.m_CurrentNode;
    ASSERT_NE(farmNode, main);
    EXPECT_EQ(farmNode->m_ChildType, 4);
    const CFixedVector3 first = GetHandleByHID(farm, World())->m_Position;
    const CAIAreaReservation reservation = *ReservationAt(first, 1);
    const std::vector<int32> norias = OwnOf(kNoria);
    ASSERT_EQ(norias.size(), 1u);
    EXPECT_NE(ReservationAt(GetHandleByHID(norias[0], World())->m_Position, 1), nullptr)
        << "the noria stands on the farm's ground";

    CKIControlEngine* ai = m_Control->m_GameEngine->GetKIControlEngine();
    const std::string call = "FarmRebuild(" + std::to_string(farm) + "," + std::to_string(norias[0]) + ")";
    ASSERT_GT(ai->StartKIModuleFromString(call.c_str(), kPlayer, -1), 0);
    bool movedUp = false;
    int32 again = 0;
    for (int32 tick = 0; tick < 100 && again == 0; ++tick) {
        ASSERT_TRUE(Tick()) << tick;
        if (GetHandleByHID(farm, World()) == nullptr && area.m_CurrentNode == main)
            movedUp = true;
        for (const int32 hid : OwnOf(kFarm))
            if (hid != farm)
                again = hid;
    }
    EXPECT_TRUE(movedUp) << "the farm's node was the current node";
    EXPECT_TRUE(area.m_AlternativePatternChilds.empty());
    ASSERT_GT(again, 0) << "the script's farm build";
    EXPECT_EQ(GetHandleByHID(farm, World()), nullptr);
    EXPECT_EQ(area.m_CurrentNode, farmNode) << "the same node again";
    const CFixedVector3 at = GetHandleByHID(again, World())->m_Position;
    const RECT& r = reservation.m_FarmRect;
    EXPECT_TRUE(r.left <= at.m_x && at.m_x < r.right && r.top <= at.m_z && at.m_z < r.bottom);
    EXPECT_EQ(at.m_x, first.m_x);
    EXPECT_EQ(at.m_z, first.m_z);
    // The new farm is watered again; a later round of AIMain builds its
    // smelter below the farm's node (within half a minute).
    EXPECT_EQ(OwnOf(kNoria).size(), 1u);
    for (int32 tick = 0; tick < 300 && OwnOf(kSmelter).empty(); ++tick)
        ASSERT_TRUE(Tick());
    ASSERT_EQ(OwnOf(kSmelter).size(), 1u);
    EXPECT_EQ(area.m_CurrentNode->m_Parent, farmNode);
}

} // namespace
