// The computer player's farms in the program's game: on the bundled map,
// after its village centre player 1's AIMain lays a farm area on island 2
// from the farm pattern, builds a wheat farm into the area's farm
// reservation and an iron smelter into its production reservation, as the
// automatic player of its start (no goods from the island's stock; what it
// builds once its start has ended is paid from there), and the farm gets its
// fields and, on its dry corner, a noria; a mine stands on the corner's iron
// vein; two games of the same map end alike, and a game saved with its farm
// area goes on alike.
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
#include "Game/Player.h"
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
constexpr int32 kWallBlock = 39501;

class ComputerPlayerFarmPathTest : public CComputerPlayerPathFixture {
protected:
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

TEST_F(ComputerPlayerFarmPathTest, TheBundledPlayerLaysAFarmAreaInItsStartWithAFarmWithFieldsAndASmelterAndPaysOnlyOnceItHasEnded)
{
    ASSERT_TRUE(Start(u"data/maps/FirstIsles.www"));
    ASSERT_NE(Computer(), nullptr);
    const std::set<int32> farmsBefore = Own(CIsland::CATEGORY_FARM);
    const std::set<int32> factoriesBefore = Own(CIsland::CATEGORY_FACTORY);
    ASSERT_TRUE(AwaitStartSupport());
    ASSERT_TRUE(Computer()->m_IsAutomaticBuild);
    // Tick by tick, the island's stock changes by what the player pays for
    // its new buildings: nothing in its start, which it builds as an
    // automatic player (the farm area among them), their goods once its
    // first land unit has ended its start. Besides, only these move the
    // stock: its party's own wares (its profile's peasant level) refill 5 t
    // of wood while it holds less than 20 t and use up 2 t of tools at a
    // time; its transport route's ship loads and unloads tools a tonne at a
    // stop; once
    // paying it walls its city, a tonne of stone a block, at most 15 in the
    // call that lays the ring; its city's peasants (Kontor.csl runs for the
    // computer players, who are of the players' nation) eat salt fish and
    // drink cider; and what its farm, mines and smelter make their carriers
    // bring into the stock (the smelter takes its ore from there).
    std::set<int32> known;
    for (const CBaseObject* object : AllObjects(*World()))
        if (object->m_PlayerID == kPlayer)
            known.insert(object->m_ID);
    std::vector<int32> goods = Goods();
    const std::set<std::string> eaten {"SaltFish", "Cider"};
    const std::set<std::string> made {"Wheat", "IronOre", "Iron"};
    int32 freeBuilds = 0;
    bool paying = false;
    for (int32 tick = 0; tick < kTicksOfTenMinutes; ++tick) {
        const bool automatic = Computer()->m_IsAutomaticBuild;
        ASSERT_TRUE(Tick()) << tick;
        paying = paying || !automatic;
        std::vector<int32> cost(goods.size(), 0);
        int32 wallBlocks = 0;
        for (const CBaseObject* object : AllObjects(*World())) {
            if (object->m_PlayerID != kPlayer || object->IsEngineObject() || !known.insert(object->m_ID).second)
                continue;
            wallBlocks += object->m_GUID == kWallBlock ? 1 : 0;
            const CPropertyDataBuildCost* price = Cost(object->m_GUID);
            if (!price)
                continue;
            freeBuilds += automatic ? 1 : 0;
            for (int32 product = 1; product < 68 && !automatic; ++product)
                cost[static_cast<size_t>(product)] += price->GetProductCost(product, SFeatureList());
        }
        const std::vector<int32> now = Goods();
        for (size_t product = 1; product < now.size(); ++product) {
            const int32 rest = now[product] - goods[product] + cost[product];
            const std::string name = ProductToName(static_cast<int32>(product));
            if (name == "Wood") {
                EXPECT_TRUE(rest == 0 || rest == 5000) << "tick " << tick << ": wood " << rest;
            } else if (name == "Tools") {
                EXPECT_TRUE(rest == 0 || rest == -2000 || rest == 1000 || rest == -1000)
                    << "tick " << tick << ": tools " << rest;
            } else if (name == "Stone") {
                EXPECT_EQ(rest, paying ? -1000 * std::min(wallBlocks, 15) : 0) << "tick " << tick;
            } else if (eaten.count(name)) {
                EXPECT_LE(rest, 0) << "tick " << tick << ": " << name;
            } else if (!made.count(name)) {
                EXPECT_EQ(rest, 0) << "tick " << tick << ": " << name;
            }
        }
        goods = now;
    }
    EXPECT_TRUE(paying) << "its start ended with its first land unit";
    EXPECT_GT(freeBuilds, 0) << "its start built without paying goods";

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
    ASSERT_EQ(norias, 1);
    const CAIAreaReservation* farmGround = ReservationAt(farm->m_Position, 1);
    ASSERT_NE(farmGround, nullptr);
    EXPECT_EQ(ReservationAt(GetHandleByHID(noria, World())->m_Position, 1), farmGround)
        << "the noria stands inside the farm's reservation";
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
    ASSERT_TRUE(AwaitStartSupport());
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

