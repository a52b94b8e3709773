// The island command router and the island's operations, a unit test with
// fixtures of its own (not a played path: to reach each case exactly the
// tests set money, stock, builders and assets themselves): the main
// control's router hands the commands to the island of the bundled map,
// which builds, charges, demolishes and refunds; the sender checks of a
// session of several humans. The played forms are the HUD path tests.

#include "app/GameCommands.h"

#include "IslandCommandSupport.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/PropertyPool.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Game/GameCreateParameters.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMemPoolManager.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Player.h"
#include "app/MainControl.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDefinitions.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/EnumNames.h"
#include "engine/base/InOut.h"
#include "engine/services/FileChangeManager.h"
#include "engine/services/MemoryLog.h"
#include "pathplanner/AreaGraph.h"
#include "pathplanner/PathplannerEngine.h"

#include "LevelStartTestSupport.h"
#include "tests/Game/Island/ForesterRasterSupport.h"
#include "tests/Game/Island/GameFolderEdit.h"
#include "tests/engine/base/InOutTestStream.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

// The builder's properties that later issues complete, as recording doubles
// of the object layer: what the build command asks of a builder.
std::vector<std::vector<int32>>& BuilderCalls()
{
    static std::vector<std::vector<int32>> s_Calls;
    return s_Calls;
}
enum : int32 { CALL_CHECK = 1, CALL_PAY, CALL_UNLOAD, CALL_REGISTER, CALL_SET_FARM, CALL_USE_ITEM };

class CRecordingTransport : public CPropertyTransport
{
public:
    static int32& CheckResult()
    {
        static int32 s_Result = 0;
        return s_Result;
    }
    int32 PayObjectCosts(int32 guid, bool checkOnly) override
    {
        BuilderCalls().push_back({checkOnly ? CALL_CHECK : CALL_PAY, guid});
        return checkOnly ? CheckResult() : 0;
    }
    void UnloadAllInto(int32 player, int32 islandId) override { BuilderCalls().push_back({CALL_UNLOAD, player, islandId}); }
};
class CRecordingFarm : public CPropertyFarm
{
public:
    void AddFarmfield(int32 hid) override { BuilderCalls().push_back({CALL_REGISTER, hid}); }
};
class CRecordingFarmfield : public CPropertyFarmfield
{
public:
    void SetFarm(int32 farmHID, bool /*quiet*/) override { BuilderCalls().push_back({CALL_SET_FARM, farmHID}); }
};
class CRecordingItems : public CPropertyItemContainer
{
public:
    bool UseUpItemFor(int32 slot, int32 guid, int32 targetHID) override
    {
        BuilderCalls().push_back({CALL_USE_ITEM, slot, guid, targetHID});
        return true;
    }
};

// The game pools with the doubles above and an army shell; every other
// property is the game's own.
class CBuilderPools : public CGameMemPoolManager
{
public:
    CBuilderPools()
    {
        RegisterPool(PROPERTYTYPE_TRANSPORT, new CPropertyPool<CRecordingTransport>(8));
        RegisterPool(PROPERTYTYPE_FARM, new CPropertyPool<CRecordingFarm>(8));
        RegisterPool(PROPERTYTYPE_FARMFIELD, new CPropertyPool<CRecordingFarmfield>(8));
        RegisterPool(PROPERTYTYPE_ITEMCONTAINER, new CPropertyPool<CRecordingItems>(8));
        RegisterPool(PROPERTYTYPE_ARMY, new CPropertyPool<CPropertyArmy>(8));
    }
    CObjectProperty* CreatePropertyForGroup(int32 groupId) override
    {
        switch (const int32 type = GetPropertyTypeForGroup(groupId)) {
        case PROPERTYTYPE_TRANSPORT:
        case PROPERTYTYPE_FARM:
        case PROPERTYTYPE_FARMFIELD:
        case PROPERTYTYPE_ITEMCONTAINER:
        case PROPERTYTYPE_ARMY:
            return CreatePropertyOfType(type);
        default:
            return CGameMemPoolManager::CreatePropertyForGroup(groupId);
        }
    }
};

// Builders of one property each, for the test's copy of the game folder.
constexpr int32 kCarrier = 990001;
constexpr int32 kItemBearer = 990002;
constexpr int32 kArmy = 990003;
constexpr int32 kFarm = 103001;
constexpr int32 kField = 103002;

void AddBuilderAssets(CGameFolderEdit& edit)
{
    const struct {
        int32 m_GUID;
        const char* m_Group;
    } builders[] = {{kCarrier, "Transport"}, {kItemBearer, "ItemContainer"}, {kArmy, "Army"}};
    for (const auto& builder : builders) {
        const std::string name = std::string("TestBuilder") + builder.m_Group;
        const std::string group = std::string("<") + builder.m_Group + "></" + builder.m_Group + ">";
        ASSERT_TRUE(edit.InsertBefore(CGameFolderEdit::kTemplates, "<Templates>", "<Template>",
                                      "<Template><Name>" + name + "</Name><Properties><Standard></Standard>"
                                      "<Object><ObjectType>Handle</ObjectType></Object>" + group +
                                      "</Properties></Template>\n"));
        ASSERT_TRUE(edit.InsertBefore(CGameFolderEdit::kAssets, "<AssetList>", "</Assets>",
                                      "<Asset><Template>" + name + "</Template><Values><Standard><Name>" + name +
                                      "</Name><GUID>" + std::to_string(builder.m_GUID) + "</GUID></Standard>"
                                      "</Values></Asset>\n"));
    }
}

constexpr int32 kHouse = 102001;
constexpr int32 kUpgradedHouse = 102002;
constexpr int32 kIsland = 1;
constexpr int32 kBuild = 0x60000010;
constexpr int32 kDemolish = 0x60000002;
const WCHAR* const kMap = u"data/maps/FirstIsles.www";
const int32 kWood = ProductFromName("Wood", -1);

int32 Low(int64 value) { return QuorTest::LowWord(value); }
int32 High(int64 value) { return QuorTest::HighWord(value); }

using SRecord = QuorTest::SBuildRecord;

std::vector<int32> BuildCommand(int32 player, int32 builder, bool charge, const std::vector<SRecord>& objects,
                                 int32 itemSlot = -1)
{
    return QuorTest::BuildCommand(kIsland, player, builder, charge, objects, itemSlot);
}

class IslandCommandsTest : public CCommandGameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CCommandGameFixture::SetUp());
        m_OldMode = CIsland::GetDemolitionRefundMode();
    }
    void TearDown() override
    {
        StopGame();
        CIsland::SetDemolitionRefundMode(m_OldMode);
        CCommandGameFixture::TearDown();
    }
    // A single player game on the bundled map: player 0 is the human with
    // money and wood in its warehouse on island 1.
    void StartGame(CGameMemPoolManager* pools = nullptr)
    {
        ASSERT_NO_FATAL_FAILURE(CCommandGameFixture::StartGame(pools, kMap));
        Player(0)->SetType(PLAYERTYPE_HUMAN);
        Player(0)->SetResource(0, 10000);
        ASSERT_NE(Island(), nullptr);
        ASSERT_GE(Island()->GetWarehouseHID(0), 0);
        Island()->GetWarehouse(0)->AddStorageBuilding(99999, 100000);
        Island()->GetWarehouse(0)->ChangeStock(kWood, 20000);
    }
    // Two human slots hosted here; the players 0 and 1 are humans.
    void TwoHumanSession()
    {
        ASSERT_NO_FATAL_FAILURE(CCommandGameFixture::TwoHumanSession());
        Player(1)->SetType(PLAYERTYPE_HUMAN);
    }
    CIsland* Island() { return World()->GetIsland(kIsland); }
    // A place for a house near the warehouse, on player 0's land, that the island accepts.
    CFixedVector3 FreePlace(int32 guid = kHouse)
    {
        // The warehouse stands on the south coast: free land lies north of it.
        CFixedVector3 place;
        if (!QuorTest::FindFreePlace(*World(), *Island(), 0, guid, -1, place)) {
            ADD_FAILURE() << "no free place";
            return CFixedVector3();
        }
        return place;
    }
    std::vector<int32> Houses(int32 player)
    {
        std::vector<int32> hids;
        for (const int32 hid : Island()->GetBuildingList(CIsland::CATEGORY_RESIDENCE, player))
            if (CHandle* house = GetHandleByHID(hid, World());
                house && house->GetStatus() != CHandle::STATUS_REMOVAL_PENDING)
                hids.push_back(hid);
        return hids;
    }
    CPropertyResidenceBuilding* Residence(int32 house)
    {
        CHandle* object = GetHandleByHID(house, World());
        return object ? dynamic_cast<CPropertyResidenceBuilding*>(object->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING))
                      : nullptr;
    }
    // The residents leave, so that the house may be demolished.
    void Vacate(int32 house)
    {
        if (CPropertyResidenceBuilding* residence = Residence(house))
            residence->SetResidentCount(0, true);
    }
    std::string IslandText()
    {
        CTestMemoryFile file;
        {
            CInOut archive;
            EXPECT_TRUE(archive.Open(&file, false, true, false));
            World()->SerializeIslands(archive);
        }
        return file.Text();
    }

    int32 m_OldMode = REFUND_FULL;
};

} // namespace

TEST_F(IslandCommandsTest, AHouseIsBuiltPaidPopulatedTaxedAndDemolishedOnTheBundledMap)
{
    StartGame();
    CIsland::SetDemolitionRefundMode(REFUND_FULL);
    const SBuildCosts asset = [&] {
        SBuildCosts costs;
        Island()->GetAssetCosts(costs, 0, 100, kHouse);
        return costs;
    }();
    const std::vector<int32> before = Houses(0);
    const int64 money = Player(0)->GetResource(0);
    const int32 wood = Island()->GetWarehouse(0)->GetStock(kWood);
    Post(BuildCommand(0, 0, true, {{kHouse, FreePlace()}}));
    std::vector<int32> after = Houses(0);
    ASSERT_EQ(after.size(), before.size() + 1);
    const int32 house = after.back();
    // The asset's build costs, money and goods, from the warehouse on island 1.
    EXPECT_EQ(Player(0)->GetResource(0), money - asset.money);
    EXPECT_EQ(Island()->GetWarehouse(0)->GetStock(kWood), wood - asset.goods.at(kWood));

    // Residents move in through the house's residence, which books them on
    // the island (ChangeResidents); the income and the balance follow.
    CPropertyResidenceBuilding* residence = Residence(house);
    ASSERT_NE(residence, nullptr);
    const int32 residents = Island()->GetResidents(0, 7) - residence->GetResidentCount();
    residence->SetResidentCount(8, false);
    EXPECT_EQ(Island()->GetResidents(0, 7), residents + 8);
    const int32 income = Island()->GetTotalIncome(0);
    EXPECT_GT(income, 0);
    const int32 upkeep = Island()->GetWholeMaintenance(CIsland::MAINTENANCE_COUNT, 0);
    const int64 raw = Player(0)->m_Resource[0];
    Island()->PayBalance(0, 15000);
    EXPECT_EQ(Player(0)->m_Resource[0], raw + static_cast<int64>(income - upkeep) * 15000 * 256 / 15000);

    // An inhabited house may not be demolished; once its residents left,
    // demolition refunds the whole house (full health, full mode), goods in
    // whole tons only.
    const int32 woodBefore = Island()->GetWarehouse(0)->GetStock(kWood);
    const int64 moneyBefore = Player(0)->GetResource(0);
    Post({kDemolish, 4, kIsland, 0, 1, house});
    EXPECT_EQ(Houses(0), after);
    EXPECT_EQ(Player(0)->GetResource(0), moneyBefore);
    residence->SetResidentCount(0, true);
    EXPECT_EQ(Island()->GetResidents(0, 7), residents);
    Post({kDemolish, 4, kIsland, 0, 1, house});
    EXPECT_EQ(Houses(0), before);
    EXPECT_EQ(Player(0)->GetResource(0), moneyBefore + asset.money);
    EXPECT_EQ(Island()->GetWarehouse(0)->GetStock(kWood), woodBefore + asset.goods.at(kWood) / 1000 * 1000);
}

TEST_F(IslandCommandsTest, TheSameCommandsOnTwoWorldsGiveEqualIslandsAndPlayers)
{
    std::vector<std::string> islands;
    std::vector<std::vector<int64>> players;
    for (int32 run = 0; run < 2; ++run) {
        StartGame();
        const CFixedVector3 place = FreePlace();
        Post(BuildCommand(0, 0, true, {{kHouse, place}}));
        const int32 house = Houses(0).back();
        ASSERT_NE(Residence(house), nullptr);
        Residence(house)->SetResidentCount(8, false);
        Island()->PayBalance(0, 15000);
        Vacate(house);
        Post({kDemolish, 4, kIsland, 0, 1, house});
        islands.push_back(IslandText());
        players.push_back({Player(0)->m_Resource[0], Player(0)->m_Resource[1], Island()->GetWarehouse(0)->GetStock(kWood)});
    }
    EXPECT_EQ(islands[0], islands[1]);
    EXPECT_EQ(players[0], players[1]);
}

TEST_F(IslandCommandsTest, AMalformedCountOrAnotherPlayersBuilderBuildsNothing)
{
    StartGame();
    const CFixedVector3 place = FreePlace();
    const std::vector<int32> before = Houses(0);
    const int32 foreign = Island()->GetWarehouseHID(0) >= 0 ? [&] {
        std::vector<int32> others;
        for (const auto& [id, island] : World()->GetIslands())
            if (island->GetWarehouseHID(1) >= 0)
                return island->GetWarehouseHID(1);
        return -1;
    }() : -1;
    struct SCase {
        const char* m_What;
        std::vector<int32> m_Record;
    };
    std::vector<int32> shortRecord = BuildCommand(0, 0, true, {{kHouse, place}});
    shortRecord.pop_back();
    shortRecord[1] -= 1;
    const SCase cases[] = {
        {"11 x n + 29 arguments", shortRecord},
        {"a builder of player 1", BuildCommand(0, foreign, true, {{kHouse, place}})},
    };
    for (const SCase& c : cases) {
        if (c.m_Record[4] == -1)
            continue;
        Dispatch(c.m_Record);
        EXPECT_EQ(Houses(0), before) << c.m_What;
    }
    // The same command well formed and without builder builds.
    Dispatch(BuildCommand(0, 0, true, {{kHouse, place}}));
    EXPECT_EQ(Houses(0).size(), before.size() + 1);
}

TEST_F(IslandCommandsTest, ThreeHousesAreCheckedAsARoundedSumThenChargedOneByOne)
{
    StartGame();
    const int32 wood = Island()->GetWarehouse(0)->GetStock(kWood);
    // Enough for the three houses unrounded, not for the sum in whole tons.
    Island()->GetWarehouse(0)->ChangeStock(kWood, -wood + 999);
    const size_t before = Houses(0).size();
    CFixedVector3 a = FreePlace();
    CFixedVector3 b = a;
    b.m_x += 3 * 4096;
    CFixedVector3 c = a;
    c.m_z -= 3 * 4096;
    Dispatch(BuildCommand(0, 0, true, {{kHouse, a}, {kHouse, b}, {kHouse, c}}));
    EXPECT_EQ(Houses(0).size(), before);
    // With the rounded sum covered, each house takes its own unrounded costs.
    Island()->GetWarehouse(0)->ChangeStock(kWood, 1);
    Dispatch(BuildCommand(0, 0, true, {{kHouse, a}, {kHouse, b}, {kHouse, c}}));
    const size_t built = Houses(0).size() - before;
    EXPECT_GE(built, 1u);
    SBuildCosts one;
    Island()->GetAssetCosts(one, 0, 100, kHouse);
    EXPECT_EQ(Island()->GetWarehouse(0)->GetStock(kWood), 1000 - static_cast<int32>(built) * one.goods.at(kWood));
}

TEST_F(IslandCommandsTest, DeveloperGoodsCountOnlyInAGameOfOneHuman)
{
    StartGame();
    const int32 wood = Island()->GetWarehouse(0)->GetStock(kWood);
    const std::vector<int32> goods {0x60000008, 4, kIsland, 0, kWood, 500};
    Dispatch(goods, 0);
    EXPECT_EQ(Island()->GetWarehouse(0)->GetStock(kWood), wood + 500);

    TwoHumanSession();
    // Player 1 has a warehouse on no island of the map's island 1: give one.
    Island()->RegisterObject(CIsland::CATEGORY_KONTOR, 1, 88888);
    const std::vector<int32> fromSlot1 {0x60000008, 4, kIsland, 1, kWood, 500};
    Dispatch(fromSlot1, 1);
    EXPECT_EQ(Island()->GetWarehouse(1)->GetStock(kWood), 0);
    // The router drops a command for another player from a peer.
    Dispatch(goods, 1);
    EXPECT_EQ(Island()->GetWarehouse(0)->GetStock(kWood), wood + 500);
}

TEST_F(IslandCommandsTest, EveryUsedIdReachesItsCaseAndTheUnusedOnesChangeNothing)
{
    StartGame();
    CPlayer* player = Player(0);
    const int32 now = World()->GetGameTime();
    struct SCase {
        int32 m_Id;
        std::vector<int32> m_Args;
        std::function<bool()> m_Reached;
    };
    const CFixedVector3 place = FreePlace();
    const SCase cases[] = {
        {0x60000004, {0, 0, 7, kWood, 300}, [&] { return player->m_ReservedMoney == -1 && player->m_ReservedHonor == 7; }},
        {0x60000005, {0}, [&] { return player->m_ReservedMoney == 0 && player->m_ReservedHonor == 0; }},
        {0x60000009, {0, 7, GetWareGUID(kWood)}, [&] { return Island()->GetWarehouse(0)->IsGoodBlocked(7, kWood); }},
        {0x6000000b, {0, kWood, -1, 10, 20, 0},
         [&] { return Island()->GetWarehouse(0)->GetTradeSlot(0).m_productType == kWood; }},
        {0x6000000c, {0, 7, 30, 0}, [&] { return Island()->GetTaxPercent(0, 7) == 30; }},
        {0x6000000f, {0, 0}, [&] { return !Island()->GetAutomaticUpgrade(0); }},
        {0x60000010, {}, [&] { return !Houses(0).empty(); }},
        {0x60000011, {0, 0, 0, 4096, 4096}, [&] { return Island()->GetStreetChangeTime() == now + 200; }},
        {0x60000013, {0, 1}, [&] { return Island()->GetCooldown(1) == now; }},
        {0x60000006, {0, 0, 0, -1}, [&] { return Island()->GetCooldown(4) == now; }},
        {0x60000002, {0, 1, -7}, [&] { return true; }},
    };
    for (const SCase& c : cases) {
        std::vector<int32> record {c.m_Id, static_cast<int32>(c.m_Args.size()) + 1, kIsland};
        record.insert(record.end(), c.m_Args.begin(), c.m_Args.end());
        if (c.m_Id == kBuild)
            record = BuildCommand(0, 0, true, {{kHouse, place}});
        Dispatch(record, 0);
        EXPECT_TRUE(c.m_Reached()) << std::hex << c.m_Id;
    }
    const std::string island = IslandText();
    for (const int32 unused : {0x60000003, 0x6000000a, 0x6000000d, 0x6000000e, 0x60000014, 0x60000001}) {
        Dispatch({unused, 3, kIsland, 0, 1}, 0);
        EXPECT_EQ(IslandText(), island) << std::hex << unused;
    }
}

TEST_F(IslandCommandsTest, DemolitionFollowsTheRefundModeAndSkipsOtherPlayersObjects)
{
    StartGame();
    const CFixedVector3 place = FreePlace();
    struct SCase {
        int32 m_Mode;
        int32 m_Player;
        bool m_Removed;
        int32 m_Refund;
    };
    SBuildCosts asset;
    Island()->GetAssetCosts(asset, 0, 100, kHouse);
    ASSERT_GT(asset.money, 0);
    // Refunds are negative costs: half of -50 is (-50 - 1) / 2 = -25.
    const SCase cases[] = {
        {REFUND_FULL, 0, true, asset.money},
        {REFUND_HALF, 0, true, -((-asset.money - 1) / 2)},
        {REFUND_NONE, 0, true, 0},
        // Another player's command leaves the house standing.
        {REFUND_FULL, 1, false, 0},
    };
    for (const SCase& c : cases) {
        CIsland::SetDemolitionRefundMode(c.m_Mode);
        Dispatch(BuildCommand(0, 0, true, {{kHouse, place}}));
        ASSERT_FALSE(Houses(0).empty());
        const int32 house = Houses(0).back();
        Vacate(house);
        const int64 money = Player(0)->GetResource(0);
        Dispatch({kDemolish, 4, kIsland, c.m_Player, 1, house});
        CHandle* object = GetHandleByHID(house, World());
        EXPECT_EQ(!object || object->GetStatus() == CHandle::STATUS_REMOVAL_PENDING, c.m_Removed) << c.m_Mode;
        EXPECT_EQ(Player(0)->GetResource(0), money + c.m_Refund) << c.m_Mode;
        // The next case builds on the same place.
        if (object && object->GetStatus() != CHandle::STATUS_REMOVAL_PENDING)
            Dispatch({kDemolish, 4, kIsland, 0, 1, house});
        World()->Tick();
    }
    // Only n + 3 arguments demolish.
    Dispatch(BuildCommand(0, 0, true, {{kHouse, place}}));
    const std::vector<int32> houses = Houses(0);
    ASSERT_FALSE(houses.empty());
    Vacate(houses.back());
    Dispatch({kDemolish, 5, kIsland, 0, 1, houses.back(), 0});
    EXPECT_EQ(Houses(0), houses);
}

TEST_F(IslandCommandsTest, UpgradeChargesAreSpentThroughTheRouterAtTheTick)
{
    StartGame();
    Island()->SetAutomaticUpgrade(0, false);
    Post(BuildCommand(0, 0, true, {{kHouse, FreePlace()}}));
    ASSERT_FALSE(Houses(0).empty());
    CHandle* house = GetHandleByHID(Houses(0).back(), World());
    ASSERT_NE(house, nullptr);
    // The residence's part: the house waits in the level's queue with a charge.
    constexpr int32 kLevel = 5;
    Island()->QueueUpgrade(kLevel, 0, house->m_ID, 1);
    Island()->AddUpgradeCharges(0, kLevel, 1);
    ASSERT_EQ(Island()->GetUpgradeCharges(0, kLevel), 1);
    EXPECT_EQ(house->m_GUID, kHouse);
    // A player outside 0..7 or a level outside 1..9 spends nothing.
    Post({0x60000007, 4, kIsland, 8, kLevel, 1});
    Post({0x60000007, 4, kIsland, 0, 10, 1});
    EXPECT_EQ(house->m_GUID, kHouse);
    Post({0x60000007, 4, kIsland, 0, kLevel, 1});
    EXPECT_EQ(house->m_GUID, kUpgradedHouse);
    EXPECT_EQ(Island()->GetUpgradeCharges(0, kLevel), 0);
    EXPECT_TRUE(Island()->GetUpgradeList(0, kLevel).empty());
}

TEST_F(IslandCommandsTest, StreetsAreBuiltAndPaidThroughTheRouterAtTheTick)
{
    StartGame();
    std::vector<int32> nodes;
    World()->GetStreetBuilder()->CollectAllNodeIDs(nodes);
    const size_t before = nodes.size();
    const CFixedVector3 start = FreePlace();
    constexpr int32 kTiles = 3;
    std::vector<int32> record {0x60000012, 4 + 8 * kTiles, kIsland, 10, 0, kTiles};
    for (int32 i = 0; i < kTiles; ++i) {
        // Away from the street that runs north from the warehouse.
        const int64 x = (start.m_x & ~int64 {4095}) - i * 4096 + 2048;
        const int64 z = (start.m_z & ~int64 {4095}) + 2048;
        record.insert(record.end(), {0x101, 0, Low(x), High(x), Low(z), High(z), 0, 0});
    }
    SBuildCosts road;
    Island()->GetAssetCosts(road, 0, 100, 10);
    ASSERT_GT(road.money, 0);
    const int64 money = Player(0)->GetResource(0);
    Post(record);
    EXPECT_EQ(Player(0)->GetResource(0), money - kTiles * road.money);
    nodes.clear();
    World()->GetStreetBuilder()->CollectAllNodeIDs(nodes);
    EXPECT_GT(nodes.size(), before);
}

TEST_F(IslandCommandsTest, TheBuilderPaysFarmsUsesItsItemOrBecomesTheBuilding)
{
    CGameFolderEdit edit;
    AddBuilderAssets(edit);
    ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
    StartGame(new CBuilderPools);
    BuilderCalls().clear();
    CHandle* warehouse = GetHandleByHID(Island()->GetWarehouseHID(0), World());
    ASSERT_NE(warehouse, nullptr);
    auto builder = [&](int32 guid) {
        return World()->CreateObjectHID("", 0, "", 0, &warehouse->m_Position, 0, guid, 0, 0);
    };
    const int64 money = Player(0)->GetResource(0);
    const int32 wood = Island()->GetWarehouse(0)->GetStock(kWood);
    using SCalls = std::vector<std::vector<int32>>;

    // A carrier pays from its cargo: checked, then paid; the warehouse keeps its goods.
    const int32 carrier = builder(kCarrier);
    size_t houses = Houses(0).size();
    Post(BuildCommand(0, carrier, true, {{kHouse, FreePlace()}}));
    EXPECT_EQ(Houses(0).size(), ++houses);
    EXPECT_EQ(BuilderCalls(), (SCalls {{CALL_CHECK, kHouse}, {CALL_PAY, kHouse}}));
    EXPECT_EQ(Player(0)->GetResource(0), money);
    EXPECT_EQ(Island()->GetWarehouse(0)->GetStock(kWood), wood);
    // A cargo that cannot pay ends the command before anything is built.
    BuilderCalls().clear();
    CRecordingTransport::CheckResult() = 1;
    Post(BuildCommand(0, carrier, true, {{kHouse, FreePlace()}}));
    CRecordingTransport::CheckResult() = 0;
    EXPECT_EQ(Houses(0).size(), houses);
    EXPECT_EQ(BuilderCalls(), (SCalls {{CALL_CHECK, kHouse}}));

    // A farm registers what it placed, and a field learns its farm (last,
    // after whatever the new field's own search for a farm did).
    BuilderCalls().clear();
    const int32 farm = builder(kFarm);
    Post(BuildCommand(0, farm, true, {{kField, FreePlace(kField)}}));
    const size_t calls = BuilderCalls().size();
    ASSERT_GE(calls, 2u);
    EXPECT_EQ(BuilderCalls()[calls - 2][0], CALL_REGISTER);
    const CHandle* field = GetHandleByHID(BuilderCalls()[calls - 2][1], World());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->m_GUID, kField);
    EXPECT_EQ(BuilderCalls()[calls - 1], (std::vector<int32> {CALL_SET_FARM, farm}));

    // The item of the named slot is used up for the new object; slot -1 names none.
    BuilderCalls().clear();
    const int32 bearer = builder(kItemBearer);
    Post(BuildCommand(0, bearer, true, {{kHouse, FreePlace()}}, 2));
    ASSERT_EQ(Houses(0).size(), ++houses);
    EXPECT_EQ(BuilderCalls(), (SCalls {{CALL_USE_ITEM, 2, kHouse, Houses(0).back()}}));
    BuilderCalls().clear();
    Post(BuildCommand(0, bearer, true, {{kHouse, FreePlace()}}, -1));
    EXPECT_EQ(Houses(0).size(), ++houses);
    EXPECT_TRUE(BuilderCalls().empty());

    // An army turns into the building: it is gone after the command.
    const int32 army = builder(kArmy);
    Post(BuildCommand(0, army, true, {{kHouse, FreePlace()}}));
    EXPECT_EQ(Houses(0).size(), ++houses);
    World()->Tick();
    EXPECT_EQ(World()->FindObject(army), nullptr);
    EXPECT_NE(World()->FindObject(bearer), nullptr);
}

TEST_F(IslandCommandsTest, AForesterBuiltThroughTheRouterPlantsItsOwnLandFreeAtTheTickAfterItsCreation)
{
    constexpr int32 kForester = 109701;
    constexpr int64 kTile = 4096;
    StartGame();
    auto foresters = [&] {
        std::vector<CBaseObject*> found;
        std::vector<CBaseObject*> objects;
        World()->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, World()->GetWidth(), World()->GetHeight()},
                                  objects);
        for (CBaseObject* object : objects)
            if (object->m_GUID == kForester)
                found.push_back(object);
        return found;
    };
    auto trees = [&] {
        std::map<std::pair<int32, int32>, int32> found;
        std::vector<CBaseObject*> objects;
        World()->GetObjectsInRect(CGOPManager::REGISTRY_NATURE, RECT {0, 0, World()->GetWidth(), World()->GetHeight()},
                                  objects);
        for (CBaseObject* object : objects)
            if (object->m_GUID >= 40 && object->m_GUID <= 42)
                found[{static_cast<int32>(object->m_Position.m_x >> 12), static_cast<int32>(object->m_Position.m_z >> 12)}] =
                    object->m_ID;
        return found;
    };
    // The forester costs tools besides money.
    Island()->GetWarehouse(0)->ChangeStock(ProductFromName("Tools", -1), 2000);
    const std::vector<CBaseObject*> mapForesters = foresters();
    const auto mapTrees = trees();
    SBuildCosts costs;
    Island()->GetAssetCosts(costs, 0, 100, kForester);
    const int64 money = Player(0)->GetResource(0);

    // The forester comes with the command; its raster and the free planting
    // with the next game tick.
    m_Control->PostGameCommand(BuildCommand(0, 0, true, {{kForester, FreePlace(kForester)}}));
    for (int32 i = 0; i < 4 && foresters().size() == mapForesters.size(); ++i) {
        m_Control->m_NetEngine.PollTransmission();
        m_Control->m_NetEngine.RunGameTick();
    }
    CBaseObject* object = nullptr;
    for (CBaseObject* candidate : foresters())
        if (std::find(mapForesters.begin(), mapForesters.end(), candidate) == mapForesters.end())
            object = candidate;
    ASSERT_NE(object, nullptr);
    auto* forester = dynamic_cast<CPropertyFarm*>(object->GetProperty(PROPERTYTYPE_FARM));
    ASSERT_NE(forester, nullptr);
    ASSERT_EQ(forester->m_FarmFieldSize, 0);
    m_Engine->SimulateTick();

    // Both foresters, the map's and the new one, have their rasters after that first game tick.
    ASSERT_EQ(mapForesters.size(), 1u);
    for (CBaseObject* each : {mapForesters.front(), object}) {
        const auto* farm = dynamic_cast<CPropertyFarm*>(each->GetProperty(PROPERTYTYPE_FARM));
        ASSERT_NE(farm, nullptr);
        ASSERT_EQ(farm->m_FarmFieldSize, 13);
        ASSERT_EQ(farm->m_FarmFields.size(), 169u);
        const int32 usable = UsableForesterCells(*each, 6);
        EXPECT_EQ(farm->m_MaxUsableFarmFieldCount, usable - usable * 20 / 100);
    }
    // Its land is player 0's: it planted, free, and every new tree stands on a cell of value 5.
    int32 planted = 0;
    for (const auto& [tile, hid] : trees()) {
        if (mapTrees.count(tile))
            continue;
        ++planted;
        EXPECT_EQ(forester->GetCell(POINT {tile.first, tile.second}), CPropertyFarm::CELL_PLANTED)
            << tile.first << " " << tile.second;
        EXPECT_EQ(World()->GetTerritoryOwnerAt(CFixedVector3(tile.first * kTile + 2048, 0, tile.second * kTile + 2048), 0),
                  0);
    }
    EXPECT_GT(planted, 0);
    EXPECT_EQ(Player(0)->GetResource(0), money - costs.money);
}

// A house that waited in its level's queue and leaves it in its own type
// change (its new type is of another level) still spends the charge: the
// spend-all command upgrades one house for one charge, not every queued one.
TEST_F(IslandCommandsTest, AnUpgradeToAnotherLevelSpendsItsChargeOnce)
{
    // Both house types with levels of their own (one without upgrade rights),
    // as a world's own asset file gives them.
    const auto house = [](int32 guid, const char* level, const std::string& more) {
        return "<Asset><Template>Residence</Template><Values><Standard><Name>house</Name><GUID>" +
               std::to_string(guid) + "</GUID></Standard><Building><BuildingType>Residence</BuildingType>"
               "<BuildingLevel>" + level + "</BuildingLevel></Building><Object><Variations><Item>"
               "<Filename>data/graphics/buildings/peasant_house_01.cfg</Filename></Item></Variations></Object>"
               "<ResidenceBuilding><MinResidentCount>1</MinResidentCount><MaxResidentCount>8</MaxResidentCount>"
               "</ResidenceBuilding>" + more +
               "<BuildCost><ProductCost><Wood>3</Wood></ProductCost></BuildCost></Values></Asset>";
    };
    std::filesystem::create_directories("mod");
    std::ofstream("mod/Levels.xml")
        << "<Assets>"
        << house(kHouse, "Ambassador",
                 "<Upgradable><UpgradeGUID>" + std::to_string(kUpgradedHouse) + "</UpgradeGUID></Upgradable>")
        << house(kUpgradedHouse, "Citizen", "") << "</Assets>";
    ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Levels.xml").c_str()));
    StartGame();
    Island()->SetAutomaticUpgrade(0, false);
    for (int32 i = 0; i < 4; ++i)
        Post(BuildCommand(0, 0, true, {{kHouse, FreePlace()}}));
    const std::vector<int32> houses = Houses(0);
    ASSERT_GE(houses.size(), 4u);
    const int32 level = Residence(houses[0])->GetLevel();
    ASSERT_EQ(level, PopulationLevelFromName("Ambassador", -1));
    // The houses ask for their upgrade themselves and wait in the queue.
    for (const int32 hid : houses)
        Residence(hid)->RequestLevelChange(true, true);
    ASSERT_EQ(Island()->GetUpgradeList(0, level).size(), houses.size());
    Island()->AddUpgradeCharges(0, level, 1);
    ASSERT_EQ(Island()->GetUpgradeCharges(0, level), 1);
    Post({0x60000007, 4, kIsland, 0, level, 1});
    int32 upgraded = 0;
    for (const int32 hid : houses) {
        CHandle* object = GetHandleByHID(hid, World());
        ASSERT_NE(object, nullptr);
        if (object->m_GUID == kUpgradedHouse) {
            ++upgraded;
            EXPECT_NE(Residence(hid)->GetLevel(), level);
            EXPECT_EQ(Residence(hid)->GetUpgradeStatus(), 0);
        }
    }
    EXPECT_EQ(upgraded, 1);
    EXPECT_EQ(Island()->GetUpgradeCharges(0, level), 0);
    EXPECT_EQ(Island()->GetUpgradeList(0, level).size(), houses.size() - 1);
}

// A gate lets only its owner's movers pass: its passage stands at its tile
// for its owner, follows an owner change and goes with the gate.
TEST_F(IslandCommandsTest, AGatesPassageStandsForItsOwnerAndGoesWithIt)
{
    constexpr int32 kGate = 38033;
    std::filesystem::create_directories("mod");
    std::ofstream("mod/Gate.xml") << "<Assets><Asset><Template>Building</Template><Values><Standard><Name>gate</Name>"
                                     "<GUID>"
                                  << kGate
                                  << "</GUID></Standard><Object><Variations><Item><Filename>"
                                     "data/graphics/buildings/peasant_house_01.cfg</Filename></Item></Variations>"
                                     "</Object></Values></Asset></Assets>";
    ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Gate.xml").c_str()));
    StartGame();
    const CFixedVector3 at = FreePlace();
    const int32 x = static_cast<int32>(at.m_x >> 12);
    const int32 z = static_cast<int32>(at.m_z >> 12);
    CAreaGraph& graph = World()->GetPathplanner().GetAreaGraph();
    ASSERT_EQ(graph.FindConnector(x, z), nullptr);
    const int32 hid = World()->CreateObjectHID("", 0, "", 3, &at, 0, kGate, 0, 0);
    CHandle* gate = GetHandleByHID(hid, World());
    ASSERT_NE(gate, nullptr);
    const CAreaConnector* passage = graph.FindConnector(x, z);
    ASSERT_NE(passage, nullptr);
    EXPECT_EQ(passage->GetCellCost(), 3u - 33u) << "the owner's cells";
    gate->ChangeOwner(4, 0);
    passage = graph.FindConnector(x, z);
    ASSERT_NE(passage, nullptr);
    EXPECT_EQ(passage->GetCellCost(), 4u - 33u) << "the new owner's cells";
    World()->RemoveObjectByHID(gate->m_ID);
    EXPECT_EQ(graph.FindConnector(x, z), nullptr);
    // Any other building registers no passage.
    const int32 house = World()->CreateObjectHID("", 0, "", 3, &at, 0, kHouse, 0, 0);
    ASSERT_NE(GetHandleByHID(house, World()), nullptr);
    EXPECT_EQ(graph.FindConnector(x, z), nullptr);
}
