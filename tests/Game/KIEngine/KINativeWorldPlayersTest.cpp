// The natives of the islands and world rasters, the players and the third
// parties' merchant fleets: the interface description against the code's
// tables, the failure values without a world, and on the bundled map the
// islands' questions, construction records that build, the beggar offer
// through the command router, and the merchant fleets' targets, routes and
// trades with the stocks, the money and the trade log after them.

#include "KIEngineTestSupport.h"

#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/WarePrices.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/KIAPINatives.h"
#include "Game/KIEngine/MerchantFleetManager.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "csl/CSLDir.h"
#include "data/BalancingRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/InOut.h"
#include "tests/Game/Ablauf/TriggerLines.h"
#include "tests/engine/base/InOutTestStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr int64 kTile = 4096;
constexpr int32 kTree = 41;
constexpr int32 kStreet = 10;
constexpr int32 kWarehouse = 101001;
constexpr int32 kTradeShip = 104001;
constexpr int32 kShipyard = 109004;
constexpr int32 kTrader = 2;
constexpr int32 kCaravan = 3;

std::vector<CKIAPIFunctionInfo> Functions()
{
    std::vector<CKIAPIFunctionInfo> all = GetKIAPIIslandsFunctionTable();
    const auto& players = GetKIAPIPlayersFunctionTable();
    all.insert(all.end(), players.begin(), players.end());
    return all;
}

int32 IdOf(const char* name)
{
    for (const CKIAPIFunctionInfo& info : Functions())
        if (std::string(info.m_Name) == name)
            return info.m_Id;
    ADD_FAILURE() << "no function " << name;
    return 0;
}

bool OfTheseGroups(int32 group) { return group == 10 || group == 25 || group == 30; }

TEST(KINativeTableTest, TheInterfaceDescriptionListsEveryIslandPlayerAndTraderIdExactly)
{
    const std::string folder = std::string(QUOR_GAME_DIR) + "/data/ai";
    CCSLDir dir(folder.c_str(), (folder + "/cslapi.xml").c_str(), true);
    std::set<std::string> names;
    for (const CKIAPIFunctionInfo& info : Functions()) {
        const std::string name = std::string("_") + info.m_Name;
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second);
        EXPECT_TRUE(OfTheseGroups(info.m_Id >> 20));
        const int32 low = info.m_Id & 0xFFFFF;
        EXPECT_EQ(dir.GetAPIFunctionId(CZQString(name.c_str())), low);
        API record;
        ASSERT_TRUE(dir.GetAPIFunction(low, record));
        EXPECT_EQ(record.pathID, info.m_Id >> 20);
        EXPECT_EQ(record.Value, info.m_ParameterCount);
    }
    std::ifstream file(folder + "/cslapi.xml");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::regex folderPattern("<folder>\\s*<name>[^<]*</name>\\s*<pathID>(\\d+)</pathID>[\\s\\S]*?</folder>");
    const std::regex namePattern("<APIFunction><name>([^<]+)</name>");
    size_t listed = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), folderPattern); it != std::sregex_iterator(); ++it) {
        if (!OfTheseGroups(std::stoi((*it)[1])))
            continue;
        const std::string block = it->str();
        for (auto name = std::sregex_iterator(block.begin(), block.end(), namePattern); name != std::sregex_iterator();
             ++name) {
            EXPECT_TRUE(names.count((*name)[1])) << (*name)[1] << " is listed but not built";
            ++listed;
        }
    }
    EXPECT_EQ(listed, names.size());
}

// Without a world each function pops its arguments and answers its table's
// failure value.
TEST(KINativeTableTest, TheIslandPlayerAndTraderFunctionsFailSafelyWithoutAWorld)
{
    CKIAPI api(3);
    const std::map<std::string, int32> failure = {
        {"IslandExists", 0}, {"GetIslandCount", 0}, {"GetIslandPosition", 0}, {"IsSouthIsland", 0},
        {"GetSendExplorationMessage", -1}, {"GetIslandBounds", 0}, {"GetCoastBuildingLineCount", 0},
        {"CollectCoastLinePoints", 0}, {"CollectCoastLineDirections", 0}, {"GetConstructionRecordEntryCount", 0},
        {"BuildConstructionRecordEntry", -1}, {"AddIslandArea", -1}, {"PickRandomIsland", 5},
        {"GetWorldSetting", -1}, {"IsBlockedAt", 0}, {"IsBelowSeaLevel", 0}, {"IsIslandSettledBy", 0},
        {"GetWarehouseHID", -1}, {"GetResidents", 0}, {"GetIslandResidentCount", 0}, {"GetIslandCurLevel", 0},
        {"GetPlayerIslandValue", 0}, {"GetWareCoverage", 0}, {"GetBeggarSurplus", -1}, {"TakeBeggars", -1}, {"HoldTournament", -1}, {"FindPlayerOfNation", -1}, {"GetUsingPlayer", -1},
        {"IsHostileTo", 0}, {"GetHighestResidentLevel", 0}, {"MeetsResidentRequirement", 0},
        {"GetIslandIDOfObject", -1}, {"HasCataclysmOnIsland", 0}, {"OfferBeggarDeal", -1},
        {"GetFleetFirstRouteDelay", 0}, {"GetFleetSize", 0}, {"GetFleetNextRouteDelay", 0}, {"GetFleetShipType", 0},
        {"TradeWithKontor", -1}, {"CollectMerchantFleetTargets", -1}, {"PlanMerchantFleetRoute", -1},
        {"IsObjectInQuest", 0},
    };
    for (const CKIAPIFunctionInfo& info : Functions()) {
        SCOPED_TRACE(info.m_Name);
        CScriptStack stack{-77};
        for (int32 i = 0; i < info.m_ParameterCount; ++i)
            stack.push_back(5);
        EXPECT_TRUE(CKIAPI::Dispatch(&api, nullptr, info.m_Id, info.m_ParameterCount, false, stack));
        ASSERT_EQ(stack.size(), 2u);
        EXPECT_EQ(stack.front(), -77);
        const auto expected = failure.find(info.m_Name);
        if (expected != failure.end()) {
            EXPECT_EQ(stack.back(), expected->second);
        }
    }
}

// The bundled map: player 0 (human, warehouse and shipyard on the North
// island), player 1 (computer, South island) and a caravan third party in
// slot 2 that player 0 has met. A sleeping module for each of the three.
class KINativeWorldPlayersTest : public CBundledMapFixture {
protected:
    void SetUp() override
    {
        CBundledMapFixture::SetUp();
        std::ofstream("data/ai/Probe.csl")
            << "module Probe()\n{\n    var x\n    var z\n    var a\n    var b\n    var c\n    var d\n"
               "    while (1)\n    {\n        _Sleep(100000)\n    }\n}\n";
        CGameEngine* engine = StartBundledMap(m_Link);
        ASSERT_NE(engine, nullptr);
        m_World = engine->GetWorldManager();
        m_AI = engine->GetKIControlEngine();
        m_Trader = engine->GetPlayer(kTrader);
        ASSERT_NE(m_Trader, nullptr);
        m_Trader->m_NationID = kCaravan;
        m_Trader->m_IsPlayerActive = true;
        m_Trader->m_Type = PLAYERTYPE_NEUTRAL;
        CPlayer* human = engine->GetPlayer(0);
        human->m_FoundPlayer[kTrader] = 1;
        human->SetTreatyStatus(kTrader, TREATY_TRADETREATY);
        m_Kontor = GetHandleByHID(m_World->GetIslandObject(0), m_World);
        ASSERT_NE(m_Kontor, nullptr);
        m_Human = Start(0, m_Kontor->m_ID);
        m_Computer = Start(1, m_World->GetIslandObject(1));
        m_Third = Start(kTrader, -1);
        ASSERT_TRUE(m_Human && m_Computer && m_Third);
    }
    CKIModule* Start(int32 player, int32 hid) { return m_AI->FindModule(m_AI->StartKIModuleFromString("Probe()", player, hid)); }
    int32 Call(CKIModule* module, const char* name, std::vector<int32> args)
    {
        CScriptStack stack{-77};
        stack.insert(stack.end(), args.begin(), args.end());
        EXPECT_TRUE(CKIAPI::Dispatch(module, IdOf(name), static_cast<int32>(args.size()), false, stack)) << name;
        EXPECT_EQ(stack.size(), 2u) << name;
        return stack.back();
    }
    int32 Ref(CKIModule* module, const char* name) { return VariableReference(module, name); }
    CKIAPI* API(CKIModule* module) { return module->GetEngine()->GetAPI(); }
    CHandle* Make(int32 guid, int32 player, int64 x, int64 z)
    {
        const CFixedVector3 at(x * kTile + kTile / 2, 0, z * kTile + kTile / 2);
        return GetHandleByHID(m_World->CreateObjectHID("", 0, "", player, &at, 0, guid, 0, 0), m_World);
    }
    int32 CountOf(int32 guid)
    {
        int32 count = 0;
        // Trees are engine objects, which the game's look-up skips.
        for (int32 hid = 1; hid < m_World->PeekNextObjectID(); ++hid)
            if (const CBaseObject* object = m_World->FindObject(hid); object && object->m_GUID == guid)
                ++count;
        return count;
    }

    CRecordingMainControl m_Link;
    CWorldManager* m_World = nullptr;
    CKIControlEngine* m_AI = nullptr;
    CPlayer* m_Trader = nullptr;
    CHandle* m_Kontor = nullptr;
    CKIModule* m_Human = nullptr;
    CKIModule* m_Computer = nullptr;
    CKIModule* m_Third = nullptr;
};

TEST_F(KINativeWorldPlayersTest, IslandsPositionsAndRastersAnswerFromTheirRecords)
{
    CIslandRecord* north = m_World->GetIsland(1, false);
    ASSERT_NE(north, nullptr);
    EXPECT_EQ(Call(m_Human, "IslandExists", {1}), 1);
    EXPECT_EQ(Call(m_Human, "IslandExists", {77}), 0);
    EXPECT_EQ(Call(m_Human, "GetIslandCount", {}), m_World->GetIslandCount());
    EXPECT_EQ(Call(m_Human, "GetIslandPosition", {1, Ref(m_Human, "x"), Ref(m_Human, "z")}), 1);
    EXPECT_EQ(VariableValue(m_Human, "x"), static_cast<int32>(north->GetWorldPosition().m_x));
    EXPECT_EQ(VariableValue(m_Human, "z"), static_cast<int32>(north->GetWorldPosition().m_z));
    EXPECT_EQ(Call(m_Human, "GetIslandPosition", {77, Ref(m_Human, "x"), Ref(m_Human, "z")}), 0);
    // The map's clime column: East is the southern island.
    EXPECT_EQ(Call(m_Human, "IsSouthIsland", {3}), 1);
    EXPECT_EQ(Call(m_Human, "IsSouthIsland", {1}), 0);
    EXPECT_EQ(Call(m_Human, "GetSendExplorationMessage", {1}), 1);
    EXPECT_EQ(Call(m_Human, "GetSendExplorationMessage", {77}), -1);
    EXPECT_EQ(Call(m_Human, "GetIslandBounds",
                   {1, Ref(m_Human, "a"), Ref(m_Human, "b"), Ref(m_Human, "c"), Ref(m_Human, "d")}),
              1);
    EXPECT_EQ(std::vector<int32>({VariableValue(m_Human, "a"), VariableValue(m_Human, "b"),
                                  VariableValue(m_Human, "c"), VariableValue(m_Human, "d")}),
              (std::vector<int32>{16, 16, 64, 48}));
    // The world and its rasters: the open sea is below sea level; the
    // blocker raster in half tiles.
    EXPECT_EQ(Call(m_Human, "GetWorldSize", {Ref(m_Human, "a"), Ref(m_Human, "b")}), -1);
    EXPECT_EQ(VariableValue(m_Human, "a"), 128);
    EXPECT_EQ(VariableValue(m_Human, "b"), 128);
    EXPECT_EQ(Call(m_Human, "IsBelowSeaLevel", {80 * kTile, 8 * kTile}), 1);
    EXPECT_EQ(Call(m_Human, "IsBelowSeaLevel", {40 * kTile, 30 * kTile}), 0);
    m_World->SetPathBlocked(81, 61, true);
    EXPECT_EQ(Call(m_Human, "IsBlockedAt", {40 * kTile + 2048 + 100, 30 * kTile + 2048 + 100}), 1);
    EXPECT_EQ(Call(m_Human, "IsBlockedAt", {40 * kTile + 100, 30 * kTile + 2048 + 100}), 0) << "the next half tile";
    EXPECT_EQ(Call(m_Human, "GetWorldSetting", {}), -1);
    m_World->SetWorldSetting(4);
    EXPECT_EQ(Call(m_Human, "GetWorldSetting", {}), 4);
}

TEST_F(KINativeWorldPlayersTest, CoastLinesGoIntoTheScriptListInWholeUnits)
{
    CIslandRecord* north = m_World->GetIsland(1, false);
    CCoastBuildingLine line;
    line.m_Points = {CFixedVector2(20 * kTile + 2048, 40 * kTile), CFixedVector2(24 * kTile, 41 * kTile + 100)};
    line.m_Directions = {90 * kTile + 5};
    north->CoastBuildingLines.push_back(line);
    const int32 lineIndex = static_cast<int32>(north->CoastBuildingLines.size()) - 1;
    const int32 list = API(m_Human)->CreateList(false);
    API(m_Human)->GetList(list)->push_back(7);
    EXPECT_EQ(Call(m_Human, "GetCoastBuildingLineCount", {1}), lineIndex + 1);
    EXPECT_EQ(Call(m_Human, "CollectCoastLinePoints", {1, -1, list}), 0);
    EXPECT_EQ(*API(m_Human)->GetList(list), (std::vector<int32>{7})) << "a negative line leaves the list";
    EXPECT_EQ(Call(m_Human, "CollectCoastLinePoints", {1, lineIndex, list}), 2);
    EXPECT_EQ(Call(m_Human, "CollectCoastLineDirections", {1, lineIndex, list}), 1);
    EXPECT_EQ(*API(m_Human)->GetList(list), (std::vector<int32>{7, 20, 40, 24, 41, 90}));
    EXPECT_EQ(Call(m_Human, "CollectCoastLinePoints", {77, 0, list}), 0);
}

TEST_F(KINativeWorldPlayersTest, ConstructionRecordEntriesBuildObjectsStreetsAndMultiObjectsOnTheIsland)
{
    // On the North island's free ground east of the village, for player 0.
    CIslandRecord* north = m_World->GetIsland(1, false);
    ASSERT_NE(north, nullptr);
    auto at = [](int64 x, int64 z) { return CFixedVector3(x * kTile + kTile / 2, 0, z * kTile + kTile / 2); };
    CConstructionRecord record;
    record.m_Name = "Harbour";
    record.AddObject(0, at(57, 35), 0, kTree, 0, 0);
    record.m_BuildList.back().m_Name = "RecordTree";
    // A row names every tile.
    record.AddObjectRow(0, {CFixedVector2(54 * kTile + 2048, 36 * kTile + 2048),
                            CFixedVector2(55 * kTile + 2048, 36 * kTile + 2048),
                            CFixedVector2(56 * kTile + 2048, 36 * kTile + 2048)},
                        kStreet, 0);
    record.AddMultiObject(0, {{at(59, 33), 0, kTree, 1}, {at(55, 35), 0, kTree, 0}});
    // On the Kontor: the placement check refuses it.
    record.AddObject(0, m_Kontor->m_Position, 0, kTree, 0, 0);
    record.AddObject(0, at(58, 36), 0, 999999, 0, 0);
    north->ConstructionRecords.push_back(record);
    const int32 index = static_cast<int32>(north->ConstructionRecords.size()) - 1;
    ASSERT_TRUE(north->ConstructionRecords[index].m_CheckPosition);

    EXPECT_EQ(Call(m_Human, "GetConstructionRecordEntryCount", {1, index}), 5);
    EXPECT_EQ(Call(m_Human, "GetConstructionRecordEntryCount", {1, index + 1}), 0);
    EXPECT_EQ(Call(m_Human, "GetConstructionRecordEntryCount", {77, 0}), 0);
    const int32 trees = CountOf(kTree);

    EXPECT_EQ(Call(m_Human, "BuildConstructionRecordEntry", {1, index, 0, 0}), -1);
    const int32 named = m_World->FindObjectByName(CZQString("RecordTree"));
    const CBaseObject* tree = m_World->FindObject(named);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->m_GUID, kTree);
    EXPECT_EQ(tree->m_PlayerID, 0);
    EXPECT_EQ(tree->m_Position.m_x, at(57, 35).m_x);
    EXPECT_EQ(tree->m_Position.m_y, m_World->GetTerrainHeight(at(57, 35), false, true)) << "on the ground";

    for (int64 x = 54; x <= 56; ++x)
        EXPECT_EQ(m_World->GetGRIDManager()->IsStreetTile(POINT {static_cast<LONG>(x), 36}), false) << x;
    EXPECT_EQ(Call(m_Human, "BuildConstructionRecordEntry", {1, index, 1, 0}), -1);
    for (int64 x = 54; x <= 56; ++x)
        EXPECT_NE(m_World->GetGRIDManager()->IsStreetTile(POINT {static_cast<LONG>(x), 36}), false) << x;

    EXPECT_EQ(Call(m_Human, "BuildConstructionRecordEntry", {1, index, 2, 0}), -1);
    EXPECT_EQ(CountOf(kTree), trees + 3);
    // Refused by the check, an unknown GUID, and indices or players out of range: nothing.
    for (const std::vector<int32>& args : std::vector<std::vector<int32>>{
             {1, index, 3, 0}, {1, index, 4, 0}, {1, index, 5, 0}, {1, index + 1, 0, 0}, {77, 0, 0, 0}, {1, index, 0, 31}})
        EXPECT_EQ(Call(m_Human, "BuildConstructionRecordEntry", args), -1);
    EXPECT_EQ(CountOf(kTree), trees + 3);
}

// The bundled North island's record "WestGrove", read with the map and
// started as its starter starts the worker (island, record, player, value):
// one entry a second on game ticks, and then the named tree, the street and
// the two parts stand where the map puts them.
TEST_F(KINativeWorldPlayersTest, TheConstructionRecordWorkerBuildsTheBundledRecordOnGameTicks)
{
    CIslandRecord* north = m_World->GetIsland(1, false);
    ASSERT_NE(north, nullptr);
    auto at = [](int64 x, int64 z) { return CFixedVector3(x * kTile + kTile / 2, 0, z * kTile + kTile / 2); };
    int32 index = -1;
    for (size_t i = 0; i < north->ConstructionRecords.size(); ++i)
        if (north->ConstructionRecords[i].m_Name == CZQString("WestGrove"))
            index = static_cast<int32>(i);
    ASSERT_GE(index, 0) << "the bundled map's record";
    const CConstructionRecord& record = north->ConstructionRecords[static_cast<size_t>(index)];
    EXPECT_TRUE(record.m_CheckPosition);
    ASSERT_EQ(record.m_BuildList.size(), 3u);
    EXPECT_EQ(record.m_BuildList[0].m_Type, 0);
    EXPECT_EQ(record.m_BuildList[0].m_Position.m_x, at(28, 37).m_x) << "in world coordinates";
    EXPECT_EQ(record.m_BuildList[1].m_Type, 1);
    EXPECT_EQ(record.m_BuildList[2].m_Type, 2);
    EXPECT_EQ(Call(m_Human, "GetConstructionRecordEntryCount", {1, index}), 3);
    ASSERT_EQ(m_World->FindObjectByName(CZQString("GroveTree")), 0) << "nothing stands before the start";
    const int32 trees = CountOf(kTree) + CountOf(42);
    const std::string start = "Constructionrecordworker(1, " + std::to_string(index) + ", 0, 0)";
    const int32 id = m_AI->StartKIModuleFromString(start.c_str(), 0, -1);
    ASSERT_GT(id, 0);
    for (int32 tick = 0; tick < 200 && m_AI->FindModule(id); ++tick)
        m_Engine->SimulateTick();
    if (CKIModule* left = m_AI->FindModule(id))
        ADD_FAILURE() << "the worker is not done: entry " << VariableValue(left, "entry") << " of "
                      << VariableValue(left, "count");
    const CBaseObject* tree = m_World->FindObject(m_World->FindObjectByName(CZQString("GroveTree")));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->m_Position.m_x, at(28, 37).m_x);
    EXPECT_EQ(CountOf(kTree) + CountOf(42), trees + 3);
    for (int64 x = 26; x <= 29; ++x)
        EXPECT_NE(m_World->GetGRIDManager()->IsStreetTile(POINT {static_cast<LONG>(x), 34}), false) << x;
}

// The mission script's start of a North island record hands the worker its
// island, the record, the player and the value in the worker's own order,
// so the record goes up on its island for that player; the variable holds
// the module until it ends.
TEST_F(KINativeWorldPlayersTest, TheMissionScriptStartsARecordOnItsIslandForThePlayer)
{
    CIslandRecord* north = m_World->GetIsland(1, false);
    ASSERT_NE(north, nullptr);
    CConstructionRecord record;
    record.m_Name = "TriggerGrove";
    record.AddObject(0, CFixedVector3(28 * kTile + kTile / 2, 0, 37 * kTile + kTile / 2), 0, kTree, 0, 0);
    record.m_BuildList.back().m_Name = "GroveTree";
    north->ConstructionRecords.push_back(record);
    const int32 index = static_cast<int32>(north->ConstructionRecords.size()) - 1;
    ASSERT_EQ(m_World->FindObjectByName(CZQString("GroveTree")), 0);
    CTriggerEngine triggers;
    triggers.SetGameEngine(m_Engine.get());
    EXPECT_TRUE(TriggerLines::Do(triggers, 1200, "grove;TriggerGrove;0;0;1"));
    const int32 id = triggers.GetValue(CZQString("grove"));
    ASSERT_GT(id, 0);
    CKIModule* worker = m_AI->FindModule(id);
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->GetPlayerID(), 0);
    EXPECT_EQ(north->ConstructionRecords[index].m_PlayCounter, 1);
    EXPECT_FALSE(north->ConstructionRecords[index].m_CheckPosition) << "a once-only start is not forced";
    // Once only: a second start finds no record never started.
    EXPECT_TRUE(TriggerLines::Do(triggers, 1200, "again;TriggerGrove;0;0;1"));
    EXPECT_EQ(triggers.GetValue(CZQString("again")), 0);
    EXPECT_FALSE(TriggerLines::Test(triggers, 1200, "grove")) << "the worker runs";
    for (int32 tick = 0; tick < 200 && m_AI->FindModule(id); ++tick)
        m_Engine->SimulateTick();
    EXPECT_TRUE(TriggerLines::Test(triggers, 1200, "grove")) << "the worker is done";
    const CBaseObject* tree = m_World->FindObject(m_World->FindObjectByName(CZQString("GroveTree")));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->m_PlayerID, 0);
    EXPECT_EQ(tree->GetIslandID(), 1);
}

// The rating of a player on an island is its residents' average
// satisfaction; 3 above player 7, -1 without island.
TEST_F(KINativeWorldPlayersTest, TheIslandRatingOfAPlayerIsItsAverageSatisfaction)
{
    CIsland* north = m_World->GetIsland(1);
    ASSERT_NE(north, nullptr);
    ASSERT_GT(north->GetResidentCount(0), 0);
    const int32 rating = Call(m_Human, "GetIslandPlayerRating", {1, 0});
    EXPECT_EQ(rating, north->GetAverageSatisfaction(0));
    EXPECT_GE(rating, 1);
    EXPECT_LE(rating, 5);
    EXPECT_EQ(Call(m_Human, "GetIslandPlayerRating", {1, 1}), 3) << "no residents there";
    EXPECT_EQ(Call(m_Human, "GetIslandPlayerRating", {1, kTrader}), 3);
    EXPECT_EQ(Call(m_Human, "GetIslandPlayerRating", {77, 0}), -1);
}

// The street beggars of player 0 on the North island above those its
// residents account for: a ship's share between the bundled minimum and
// maximum, each counted as a beggar ship spawned; the beggars who leave at
// most the bundled leave amount.
TEST_F(KINativeWorldPlayersTest, BeggarsAboveTheExpectedOnesGoByShipAndLeaveInBoundedNumbers)
{
    const SBalancingBeggars& beggars = *g_pBalancing->GetBeggars();
    ASSERT_EQ(beggars.m_MinBeggarPerShip, 5);
    ASSERT_EQ(beggars.m_MaxBeggarPerShip, 20);
    ASSERT_EQ(beggars.m_BeggarLeaveAmount, 10);
    CIsland* north = m_World->GetIsland(1);
    CPlayer* human = m_World->GetGameEngine()->GetPlayer(0);
    const int32 expected = north->GetExpectedStreetBeggars(0);
    // The counter "BeggarShipsSpawned".
    const auto ships = [human]() { return human->GetPlayerCounter(35); };
    // Sets the street beggars to the expected ones plus surplus.
    const auto streetBeggars = [&](int32 surplus) {
        north->ChangeResidents(0, 1, expected + surplus - north->GetResidents(0, 1), 1);
        ASSERT_EQ(north->GetExpectedStreetBeggars(0), expected) << "street beggars count in no expectation";
    };
    struct SCase {
        int32 surplus;
        int32 ship;
        int32 left;
    };
    for (const SCase& c : std::vector<SCase> {{-3, 0, 0}, {0, 0, 0}, {5, 0, 5}, {6, 6, 6}, {12, 12, 10}, {30, 20, 10}}) {
        SCOPED_TRACE(c.surplus);
        streetBeggars(c.surplus);
        const int32 before = ships();
        EXPECT_EQ(Call(m_Human, "GetBeggarSurplus", {1}), c.ship);
        EXPECT_EQ(ships(), before + (c.ship != 0 ? 1 : 0));
        EXPECT_EQ(Call(m_Human, "GetBeggarSurplus", {0}), expected);
        const int32 street = north->GetResidents(0, 1);
        EXPECT_EQ(Call(m_Human, "TakeBeggars", {}), -1);
        EXPECT_EQ(north->GetResidents(0, 1), street - c.left);
    }
    // Players above 7 have no resident tables: nothing above the expected.
    EXPECT_EQ(Call(m_Third, "GetBeggarSurplus", {1}), -1) << "no module island";
    EXPECT_EQ(Call(m_Computer, "GetBeggarSurplus", {1}), 0);
}

// A tournament's reward: "MinHonour" plus the residents' share, capped at
// "MaxHonour"; the text by its share of the maximum (one fifth exactly is
// still the low one); halved when no tournament runs its cooldown, kept
// during the first one's, doubled during the second one's.
TEST(KITournamentRewardTest, TheRewardItsTextAndItsModeFollowTheTournamentTimes)
{
    SBalancingTournament t;
    t.m_TournamentCooldown = 1000;
    t.m_MinHonour = 20;
    t.m_MaxHonour = 200;
    t.m_HonourPerResident = 2048; // half an honour a resident
    struct SCase {
        int32 residents;
        int32 first;
        int32 second;
        int32 now;
        int32 reward;
        int32 text;
    };
    const std::vector<SCase> cases = {
        {40, -1, -1, 5000, 20, 170},   // 40 = one fifth: low text, halved
        {42, -1, -1, 5000, 20, 171},   // 41 is above one fifth
        {198, -1, -1, 5000, 59, 171},  // 119 is below three fifths
        {200, -1, -1, 5000, 60, 172},  // 120 is three fifths
        {1000, -1, -1, 5000, 100, 172}, // capped at 200
        {40, 4500, -1, 5000, 40, 170},  // within the first one's cooldown
        {40, 4000, -1, 5000, 20, 170},  // its share reaches 100: over
        {40, 3999, -1, 5000, 20, 170},  // elapsed beyond the cooldown
        {40, 5001, -1, 5000, 20, 170},  // a time after now counts for nothing
        {40, -1, 4500, 5000, 80, 170},  // within the second one's: doubled
        {40, 4999, 4999, 5000, 40, 170}, // the first one decides first
        {40, 4000, 4999, 5000, 80, 170},
        {0, -1, -1, 5000, 10, 170},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.residents << " " << c.first << " " << c.second);
        const KINative::STournamentReward r = KINative::TournamentReward(t, c.residents, c.first, c.second, c.now);
        EXPECT_EQ(r.m_Reward, c.reward);
        EXPECT_EQ(r.m_Text, c.text);
    }
    t.m_TournamentCooldown = 0;
    EXPECT_EQ(KINative::TournamentReward(t, 40, 4999, 4999, 5000).m_Reward, 20) << "no cooldown, no running one";
}

// A computer player's tournament on its island posts its message and grants
// the honour only with a message: no bundled profile answers the tournament
// texts, so the computer player gains nothing and no message stands; the
// island's stamps of the local player's tournaments change nothing either.
TEST_F(KINativeWorldPlayersTest, ATournamentGrantsHonourOnlyWithItsMessage)
{
    CPlayer* computer = m_World->GetGameEngine()->GetPlayer(1);
    CIsland* south = m_World->GetIsland(m_Computer->GetIslandID());
    ASSERT_NE(south, nullptr);
    south->SetCooldown(1, m_World->GetGameTime());
    CThirdMessageList* messages = m_World->GetGameEngine()->GetThirdMessageList();
    ASSERT_NE(messages, nullptr);
    const int64 honour = computer->GetResource(1);
    const int32 generated = messages->GetIDGenerator();
    EXPECT_EQ(Call(m_Computer, "HoldTournament", {}), -1);
    EXPECT_EQ(messages->GetIDGenerator(), generated) << "no message";
    EXPECT_EQ(computer->GetResource(1), honour) << "no message, no honour";
    EXPECT_EQ(Call(m_Third, "HoldTournament", {}), -1) << "no module island";
}

TEST_F(KINativeWorldPlayersTest, SettlementResidentsAndObjectListsOfTheIslands)
{
    EXPECT_EQ(Call(m_Human, "IsIslandSettledBy", {1, 0}), 1);
    EXPECT_EQ(Call(m_Human, "IsIslandSettledBy", {1, 1}), 0);
    EXPECT_EQ(Call(m_Human, "IsIslandSettledBy", {77, 0}), 0);
    EXPECT_EQ(Call(m_Human, "GetWarehouseHID", {1, 0}), m_Kontor->m_ID);
    EXPECT_EQ(Call(m_Human, "GetWarehouseHID", {1, 1}), -1);
    EXPECT_EQ(Call(m_Human, "GetWarehouseHID", {1, 30}), -1);
    CIsland* north = m_World->GetIsland(1);
    EXPECT_EQ(Call(m_Human, "GetResidents", {-1}), north->GetResidents(0, -1));
    EXPECT_EQ(Call(m_Human, "GetIslandResidentCount", {1}), north->GetResidentCount(0));
    EXPECT_EQ(Call(m_Third, "GetIslandResidentCount", {1}), 0) << "no table above player 7";
    EXPECT_EQ(Call(m_Human, "GetIslandCurLevel", {77}), 0);
    const int32 houses = static_cast<int32>(north->GetBuildingList(CIsland::CATEGORY_RESIDENCE, 0).size());
    ASSERT_GT(houses, 0);
    const int32 list = API(m_Human)->CreateList(false);
    Call(m_Human, "CollectModuleIslandObjects", {CIsland::CATEGORY_RESIDENCE, list, 0});
    EXPECT_EQ(*API(m_Human)->GetList(list), north->GetBuildingList(CIsland::CATEGORY_RESIDENCE, 0));
    // The Kontor's square holds the Kontor; a square on the open sea nothing.
    const int32 square = API(m_Human)->CreateList(false);
    Call(m_Human, "FindIslandObjectsInSquare",
         {static_cast<int32>(m_Kontor->m_Position.m_x), static_cast<int32>(m_Kontor->m_Position.m_z),
          static_cast<int32>(kTile), -1, CIsland::CATEGORY_KONTOR, square});
    Call(m_Human, "FindIslandObjectsInSquare",
         {static_cast<int32>(80 * kTile), static_cast<int32>(8 * kTile), static_cast<int32>(kTile), -1,
          CIsland::CATEGORY_KONTOR, square});
    EXPECT_EQ(*API(m_Human)->GetList(square), (std::vector<int32>{m_Kontor->m_ID}));
    // The module island's areas take the lowest free id.
    const int32 first = Call(m_Human, "AddIslandArea", {30 * kTile, 30 * kTile, 2 * kTile});
    const int32 second = Call(m_Human, "AddIslandArea", {34 * kTile, 30 * kTile, 2 * kTile});
    EXPECT_NE(first, second);
    Call(m_Human, "RemoveIslandArea", {first});
    EXPECT_EQ(Call(m_Human, "AddIslandArea", {36 * kTile, 30 * kTile, 2 * kTile}), first);
}

// Player 0's city on the North island: the demand records rated as the
// warehouse rates them, and the stored demands applied and cleared.
TEST_F(KINativeWorldPlayersTest, TheModuleCityKeepsDemandRecordsAndWareDemands)
{
    CWarehouse* city = API(m_Human)->GetModuleCity(m_Human);
    ASSERT_EQ(city, m_Kontor->GetCity());
    EXPECT_EQ(API(m_Third)->GetModuleCity(m_Third), nullptr);
    struct SCase {
        std::vector<int32> args; // a, b, level, c, d, e, f
        int32 quote;
        int32 fulfillment;
    };
    const std::vector<SCase> cases = {
        {{60, 0, 1, 3, 70, 20, 30}, 70, 3},  // the share reaches a
        {{60, 0, 1, 4, 50, 20, 30}, 50, 2},  // above f
        {{60, 0, 1, 5, 20, 20, 30}, 20, 1},
        {{0, 0, 1, 6, 40, 20, 30}, 40, 3},   // without a: above f
        {{0, 0, 1, 7, 30, 20, 30}, 30, 1},
        {{60, -1, 1, 8, 130, 20, 30}, 100, 0}, // not rated, capped share
    };
    for (const SCase& c : cases)
        Call(m_Human, "AddCityDemandRecord", c.args);
    const std::vector<SLevelDemand>& demands = city->GetLevelDemands(1);
    ASSERT_EQ(demands.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(demands[i].categoryID, cases[i].args[3]);
        EXPECT_EQ(demands[i].quote, cases[i].quote);
        EXPECT_EQ(demands[i].fulfillment, cases[i].fulfillment);
    }
    Call(m_Human, "ClearCityRecords", {});
    EXPECT_TRUE(city->GetLevelDemands(1).empty());
    // Out of range wares and levels change nothing.
    Call(m_Human, "AddCityWareDemand", {68, 1, 6});
    Call(m_Human, "AddCityWareDemand", {0, 11, 6});
    EXPECT_EQ(Call(m_Human, "GetWareCoverage", {68, 1}), 0);
}

TEST_F(KINativeWorldPlayersTest, PickRandomIslandDrawsAmongTheIslandsWithFarmsOrWorkshops)
{
    // Player 0 works only on the North island: excluding it leaves nothing,
    // and neither does the island's flag for the player.
    CIsland* north = m_World->GetIsland(1);
    north->SetAutomaticUpgrade(0, true);
    EXPECT_EQ(Call(m_Human, "PickRandomIsland", {3}), 3);
    north->SetAutomaticUpgrade(0, false);
    EXPECT_EQ(Call(m_Human, "PickRandomIsland", {1}), 1);
    m_Engine->SetRandomIndex(10);
    EXPECT_EQ(Call(m_Human, "PickRandomIsland", {3}), 1);
    EXPECT_EQ(m_Engine->GetRandomIndex(), 11) << "one draw among the candidates";
    EXPECT_EQ(Call(m_Third, "PickRandomIsland", {3}), 3) << "no island table above player 7";
}

TEST_F(KINativeWorldPlayersTest, PlayersTreatiesAndTheIslandsOfObjects)
{
    EXPECT_EQ(Call(m_Human, "FindPlayerOfNation", {kCaravan}), kTrader);
    EXPECT_EQ(Call(m_Human, "FindPlayerOfNation", {17}), -1);
    EXPECT_EQ(Call(m_Human, "GetUsingPlayer", {}), -1);
    m_Engine->GetPlayer(0)->m_UsingPlayer = 2;
    EXPECT_EQ(Call(m_Human, "GetUsingPlayer", {}), 2);
    // Hostile unless the treaty is above war.
    CPlayer* human = m_Engine->GetPlayer(0);
    human->SetTreatyStatus(1, TREATY_WAR);
    EXPECT_EQ(Call(m_Human, "IsHostileTo", {1}), 1);
    human->SetTreatyStatus(1, TREATY_PEACETREATY);
    EXPECT_EQ(Call(m_Human, "IsHostileTo", {1}), 0);
    EXPECT_EQ(Call(m_Human, "IsHostileTo", {30}), 1);
    EXPECT_EQ(Call(m_Human, "IsHostileTo", {-1}), 1);
    const int32 highest = Call(m_Human, "GetHighestResidentLevel", {});
    EXPECT_GT(highest, 0);
    EXPECT_GT(m_World->GetIsland(1)->GetResidents(0, highest), 0);
    EXPECT_EQ(Call(m_Third, "GetHighestResidentLevel", {}), 0);
    EXPECT_EQ(Call(m_Human, "GetIslandIDOfObject", {m_Kontor->m_ID}), 1);
    EXPECT_EQ(Call(m_Human, "GetIslandIDOfObject", {987654}), -1);
    EXPECT_EQ(Call(m_Human, "HasCataclysmOnIsland", {0, 1, 1}), 0);
    EXPECT_EQ(Call(m_Human, "HasCataclysmOnIsland", {45, 1, 1}), 0);
    EXPECT_EQ(Call(m_Human, "IsObjectInQuest", {m_Kontor->m_ID}), 0);
}

// The script runs in the tick on every machine of a game: the accepting
// command goes to the router at once, never onto the lock-step path, where
// each machine's copy would come back and be carried out again.
TEST_F(KINativeWorldPlayersTest, ABeggarOfferOfAComputerPlayerIsAcceptedAtOnceThroughTheRouter)
{
    const int32 kontor = m_World->GetIslandObject(1);
    const size_t messages = m_Engine->GetThirdMessageList()->GetMessageCount();
    m_Link.m_Commands.clear();
    m_Link.m_Dispatched.clear();
    EXPECT_EQ(Call(m_Computer, "OfferBeggarDeal", {2, 12}), -1);
    ASSERT_EQ(m_Link.m_Dispatched.size(), 1u);
    EXPECT_EQ(m_Link.m_Dispatched[0], (std::vector<int32>{0x60000006, 5, 2, 1, 1, 12, kontor}));
    EXPECT_TRUE(m_Link.m_Commands.empty()) << "posted onto the lock-step path";
    EXPECT_EQ(static_cast<size_t>(m_Engine->GetThirdMessageList()->GetMessageCount()), messages);
    // No amount, no object: nothing.
    Call(m_Computer, "OfferBeggarDeal", {2, 0});
    Call(m_Third, "OfferBeggarDeal", {2, 12});
    EXPECT_EQ(m_Link.m_Dispatched.size(), 1u);
    // The local player is asked, a human player elsewhere is not answered for.
    Call(m_Human, "OfferBeggarDeal", {1, 12});
    m_Engine->GetPlayer(1)->m_Type = PLAYERTYPE_HUMAN;
    Call(m_Computer, "OfferBeggarDeal", {2, 12});
    EXPECT_EQ(m_Link.m_Dispatched.size(), 1u);
    EXPECT_TRUE(m_Link.m_Commands.empty());
}

// --- Merchant fleets ------------------------------------------------------------

TEST_F(KINativeWorldPlayersTest, TheFleetRowIsTheLastOneThePlayerQualifiesFor)
{
    const SBalancingMerchantFleet* caravan = CMerchantFleetManager::GetSettings(kCaravan);
    ASSERT_NE(caravan, nullptr);
    ASSERT_EQ(caravan->m_FleetLevel.size(), 2u);
    ASSERT_EQ(caravan->m_FleetLevel[0].m_NeededAchievement, 0);
    ASSERT_EQ(caravan->m_FleetLevel[1].m_NeededAchievement, kShipyard);
    // Player 0 has built a shipyard.
    m_World->ChangeGuidCount(0, kShipyard, 1, false);
    ASSERT_EQ(m_World->GetGuidCount(1, kShipyard), 0);
    const SBalancingFleetLevel& first = caravan->m_FleetLevel[0];
    const SBalancingFleetLevel& second = caravan->m_FleetLevel[1];
    struct SCase {
        const char* name;
        int32 player;
        int32 value;
    };
    for (const SCase& c : std::vector<SCase>{{"GetFleetSize", 0, second.m_FleetSize},
                                             {"GetFleetSize", 1, first.m_FleetSize},
                                             {"GetFleetFirstRouteDelay", 0, second.m_FirstRouteDelay},
                                             {"GetFleetNextRouteDelay", 1, first.m_NextRouteDelay},
                                             {"GetFleetShipType", 0, second.m_ShipType},
                                             {"GetFleetSize", 31, first.m_FleetSize}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Call(m_Third, c.name, {c.player}), c.value);
    }
    // An ordinary player's engine has no fleet.
    EXPECT_EQ(Call(m_Human, "GetFleetSize", {0}), 0);
    EXPECT_EQ(CMerchantFleetManager(m_Engine.get()).SelectRow(0, 0), nullptr);
}

TEST_F(KINativeWorldPlayersTest, AFleetVisitsPlayersWithATradeTreatyAndTellsEachOnceAlsoAfterALoad)
{
    CPlayer* human = m_Engine->GetPlayer(0);
    human->SetTreatyStatus(kTrader, TREATY_PEACEPACT);
    const int32 list = API(m_Third)->CreateList(false);
    Call(m_Third, "CollectMerchantFleetTargets", {list});
    EXPECT_TRUE(API(m_Third)->GetList(list)->empty()) << "treaty 3 is no trade treaty";
    EXPECT_EQ(API(m_Third)->m_MerchantFleetStarted[kCaravan][0], 0);

    human->SetTreatyStatus(kTrader, TREATY_TRADETREATY);
    Call(m_Third, "CollectMerchantFleetTargets", {list});
    EXPECT_EQ(*API(m_Third)->GetList(list), (std::vector<int32>{0}));
    EXPECT_EQ(API(m_Third)->m_MerchantFleetStarted[kCaravan][0], 1) << "told on the first listing";

    // The flags go with the interface's savegame form.
    CTestMemoryFile file;
    {
        CInOut out;
        ASSERT_TRUE(out.Open(&file, false, true, false));
        out.BeginElement("API");
        EXPECT_TRUE(API(m_Third)->Serialize(out));
        out.EndElement("API");
    }
    EXPECT_NE(file.Text().find("m_MerchantFleetStartedCaravan"), std::string::npos);
    CKIAPI read;
    CTestMemoryFile stored(file.Text());
    CInOut in;
    ASSERT_TRUE(in.Open(&stored, true, true, false));
    ASSERT_TRUE(in.BeginElement("API"));
    EXPECT_TRUE(read.Serialize(in));
    in.EndElement("API");
    EXPECT_EQ(read.m_MerchantFleetStarted[kCaravan][0], 1);
    EXPECT_EQ(read.m_MerchantFleetStarted[kCaravan][1], 0);

    // Listed again, nobody is told anew; a player that has not met the
    // party, or without a warehouse, is no target.
    std::vector<int32> again;
    CMerchantFleetManager fleets(m_Engine.get());
    fleets.CollectFleetTargets(read.m_MerchantFleetStarted, kTrader, again);
    EXPECT_EQ(again, (std::vector<int32>{0}));
    human->m_FoundPlayer[kTrader] = 0;
    again.clear();
    fleets.CollectFleetTargets(read.m_MerchantFleetStarted, kTrader, again);
    EXPECT_TRUE(again.empty());
    fleets.CollectFleetTargets(read.m_MerchantFleetStarted, 30, again);
    fleets.CollectFleetTargets(read.m_MerchantFleetStarted, 0, again);
    EXPECT_TRUE(again.empty());
}

// Three warehouses of player 3 on the three islands and a ship on the sea
// between North and East: the nearest first (East, 24 tiles), from there
// the nearest remaining (South, 54 tiles, before North at 64), then North,
// then the ship; not the islands' order and not the order from the start.
TEST_F(KINativeWorldPlayersTest, ARouteTakesTheNearestRemainingWarehouseAndEndsAtTheStart)
{
    CHandle* north = Make(kWarehouse, 3, 40, 30);
    CHandle* south = Make(kWarehouse, 3, 100, 84);
    CHandle* east = Make(kWarehouse, 3, 104, 30);
    CHandle* ship = Make(kTradeShip, kTrader, 80, 30);
    ASSERT_TRUE(north && south && east && ship);
    std::vector<int32> island;
    m_World->CollectPlayerWarehouses(3, island);
    ASSERT_EQ(island, (std::vector<int32>{north->m_ID, south->m_ID, east->m_ID}));
    m_Third->SetHID(ship->m_ID);
    const int32 list = API(m_Third)->CreateList(false);
    Call(m_Third, "PlanMerchantFleetRoute", {3, list});
    EXPECT_EQ(*API(m_Third)->GetList(list), (std::vector<int32>{east->m_ID, south->m_ID, north->m_ID, ship->m_ID}));
    // A player without warehouses: the start alone.
    API(m_Third)->GetList(list)->clear();
    Call(m_Third, "PlanMerchantFleetRoute", {4, list});
    EXPECT_EQ(*API(m_Third)->GetList(list), (std::vector<int32>{ship->m_ID}));
    // A start that is going away: nothing.
    ship->m_Status = CHandle::STATUS_REMOVAL_PENDING;
    API(m_Third)->GetList(list)->clear();
    Call(m_Third, "PlanMerchantFleetRoute", {3, list});
    EXPECT_TRUE(API(m_Third)->GetList(list)->empty());
    ship->m_Status = CHandle::STATUS_NORMAL;
}

class KIMerchantFleetTradeTest : public KINativeWorldPlayersTest {
protected:
    void SetUp() override
    {
        KINativeWorldPlayersTest::SetUp();
        m_City = m_Kontor->GetCity();
        ASSERT_NE(m_City, nullptr);
        ASSERT_GE(m_City->GetUsableTradeSlotCount(), 3);
        // A storage of 50 t beside the Kontor's own.
        m_City->AddStorageBuilding(m_Kontor->m_ID, 50000);
        ASSERT_GE(m_City->GetCapacity(), 50000);
        for (int32 ware = 0; ware < kProductCount; ++ware)
            m_City->ChangeStock(ware, -m_City->GetStock(ware));
        m_Engine->GetPlayer(0)->SetResource(0, 1000);
        m_Tools = ProductFromName("Tools", 0);
        m_Wheat = ProductFromName("Wheat", 0);
        m_Stone = ProductFromName("Stone", 0);
    }
    void Slot(int32 n, int32 ware, int32 type, int32 quantity, int32 limit)
    {
        STradeSlot slot;
        slot.m_productType = ware;
        slot.m_tradeType = type;
        slot.m_quantity = quantity;
        slot.m_priceThreshold = limit;
        m_City->SetTradeSlot(n, slot);
        ASSERT_EQ(m_City->GetTradeSlot(n).m_priceThreshold, limit);
    }
    int64 Money() { return m_Engine->GetPlayer(0)->GetResource(0); }
    void Trade() { Call(m_Third, "TradeWithKontor", {m_Kontor->m_ID}); }

    CWarehouse* m_City = nullptr;
    int32 m_Tools = 0;
    int32 m_Wheat = 0;
    int32 m_Stone = 0;
};

// The bundled settings for player 0 (the first row): the warehouse buys
// tools up to 10 t at 48 (p 36, range 20..60: weight 50 + 12 x 20 / 24 = 60)
// and sells wheat above 2 t at 10 (p 12, range 6..18: weight 40 + 2 x 20 / 6
// = 46). Pass 0 (20 %): 10 t of tools (the quantity), 9 t of wheat (the
// share); pass 1 (60 %): the 9 t of wheat left above the quantity.
TEST_F(KIMerchantFleetTradeTest, AFleetTradesTheWeightedSlotsInTwoPassesWithinItsBudgets)
{
    Slot(0, m_Wheat, -1, 2, 10);
    Slot(1, m_Tools, 1, 10, 48);
    m_City->ChangeStock(m_Wheat, 20000);
    m_Engine->SetRandomIndex(100);
    const size_t logs = m_City->GetTradeLog().size();
    Trade();
    EXPECT_EQ(m_Engine->GetRandomIndex(), 102) << "the buy budget, then the sell budget";
    EXPECT_EQ(m_City->GetStock(m_Tools), 10000);
    EXPECT_EQ(m_City->GetStock(m_Wheat), 2000);
    EXPECT_EQ(Money(), 1000 - 10 * 48 + 18 * 10);
    ASSERT_EQ(m_City->GetTradeLog().size(), logs + 1);
    const CTradeLogEntry& log = m_City->GetTradeLog().front();
    EXPECT_EQ(log.GetTradePartner(), kTrader);
    ASSERT_EQ(log.GetLines().size(), 2u);
    EXPECT_EQ(log.GetLines().front().ware, m_Tools) << "the heavier slot first";
    EXPECT_EQ(log.GetLines().front().amount, 10);
    EXPECT_EQ(log.GetLines().front().gold, -480);
    EXPECT_EQ(log.GetLines().back().ware, m_Wheat);
    EXPECT_EQ(log.GetLines().back().amount, -18);
    EXPECT_EQ(log.GetLines().back().gold, 180);

    // Nothing left to trade: the quantities are reached, no new log.
    Trade();
    EXPECT_EQ(m_City->GetTradeLog().size(), logs + 1);
    EXPECT_EQ(m_City->GetStock(m_Tools), 10000);
}

TEST_F(KIMerchantFleetTradeTest, OnEqualWeightTheWareWithTheHigherScaledPriceGoesFirst)
{
    // Stone at 36 (p 27, range 15..45): 40 + 9 x 20 / 18 = 50; tools at 36
    // (its scaled price): 50.
    Slot(0, m_Stone, 1, 5, 36);
    Slot(1, m_Tools, 1, 5, 36);
    ASSERT_GT(GetWareScaledPrices(m_Tools).m_goldPrice, GetWareScaledPrices(m_Stone).m_goldPrice);
    Trade();
    const CTradeLogEntry& log = m_City->GetTradeLog().front();
    ASSERT_EQ(log.GetLines().size(), 2u);
    EXPECT_EQ(log.GetLines().front().ware, m_Tools);
    EXPECT_EQ(log.GetLines().back().ware, m_Stone);
}

TEST_F(KIMerchantFleetTradeTest, APlayerWithoutMoneyBuysNothingAndAFullSlotTradesNothing)
{
    Slot(0, m_Tools, 1, 10, 48);
    m_Engine->GetPlayer(0)->SetResource(0, 0);
    const size_t logs = m_City->GetTradeLog().size();
    Trade();
    EXPECT_EQ(m_City->GetStock(m_Tools), 0);
    EXPECT_EQ(m_City->GetTradeLog().size(), logs);
    // The quantity already in stock: nothing is bought, whatever the money.
    m_Engine->GetPlayer(0)->SetResource(0, 1000);
    m_City->ChangeStock(m_Tools, 10000);
    Trade();
    EXPECT_EQ(m_City->GetStock(m_Tools), 10000);
    EXPECT_EQ(Money(), 1000);
    // A selling slot keeps its quantity: 4 t above it go, not the rest.
    Slot(1, m_Wheat, -1, 6, 10);
    m_City->ChangeStock(m_Wheat, 10000);
    Trade();
    EXPECT_EQ(m_City->GetStock(m_Wheat), 6000);
    // Objects that are no warehouse owner's, and unknown objects: nothing.
    const int64 money = Money();
    Call(m_Third, "TradeWithKontor", {987654});
    Call(m_Human, "TradeWithKontor", {m_Kontor->m_ID});
    EXPECT_EQ(Money(), money);
}

TEST_F(KIMerchantFleetTradeTest, TwoIdenticalTradesGiveIdenticalResults)
{
    auto run = [this]() {
        m_City->ChangeStock(m_Tools, -m_City->GetStock(m_Tools));
        m_City->ChangeStock(m_Wheat, 20000 - m_City->GetStock(m_Wheat));
        m_Engine->GetPlayer(0)->SetResource(0, 1000);
        m_Engine->SetRandomIndex(500);
        Trade();
        return std::vector<int64>{m_City->GetStock(m_Tools), m_City->GetStock(m_Wheat), Money()};
    };
    Slot(0, m_Wheat, -1, 2, 10);
    Slot(1, m_Tools, 1, 10, 48);
    EXPECT_EQ(run(), run());
}

} // namespace

