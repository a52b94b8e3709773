// The computer player's economy in the bundled world: its queue over its own
// objects and stock, the balances and chains from the asset data, and the
// ground services acting on the world's objects, streets and stock, with the
// game's removal notices reaching it.

#include "tests/Game/Island/WalkingTestSupport.h"

#include "Components2/GOP/PropertyBlockingServices.h"
#include "Components2/GOP/WallNetwork.h"
#include "Game/GameObjectProperty.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/Player.h"
#include "data/ProfileDataEconomy.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/EnumNames.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace WalkingTest;

namespace
{

constexpr int32 kPlayer = 1;
constexpr int32 kIsland = 2;
constexpr int32 kHouse = 102001;
constexpr int32 kMarketPlace = 107001;
constexpr int32 kChapel = 107002;
constexpr int32 kCarpenter = 107003;
constexpr int32 kWall = 39500;
// A product number, unlike the building GUIDs above. Stocks, costs and balances are looked up by
// it.
constexpr int32 kWood = 1;
// Test assets merged into the bundled ones.
constexpr int32 kSpiceMill = 118001;   // Spices from Salt, output 1000, 500 Salt per 1000
// The output follows from the production time: 60000000 / 240000 = 250, against 60000000 / 60000 =
// 1000 for the mill.
constexpr int32 kSaltWorks = 118002;   // Salt, output 250
constexpr int32 kIdleFarm = 118003;    // a farm with production time 0
constexpr int32 kBuiltField = 118004;  // a farm field with a building group
constexpr int32 kSpices = 7;

// The AI engine that names the test's computer player for its player.
class CComputerAI : public CRecordingAI {
public:
    // Keeps only a pointer to the fixture's computer player, which has to stay alive as long as
    // this engine can be asked for it.
    CComputerAI(CGameEngine* engine, CAIComputer* computer) : CRecordingAI(engine), m_Computer(computer) {}
    CAIComputer* GetComputerPlayer(int32 player) override
    {
        // Other players get null, so notices about their objects find no computer player here.
        return player == m_Computer->GetPlayerID() ? m_Computer : nullptr;
    }
    CAIComputer* m_Computer;
};

// The GUIDs have to match the constants above, and the times and raw amounts are the source of the
// outputs and chain lengths the tests expect. The idle farm makes Wheat, so a wrong contribution
// from it would show up beside the real wheat farm.
const char* kTestAssets = R"(<Assets>
<Asset><Template>Factory</Template><Values><Standard><Name>spice mill</Name><GUID>118001</GUID></Standard>
<Object></Object><Building></Building>
<Factory><RawMaterial1>Salt</RawMaterial1><RawCapacity1>6000</RawCapacity1><RawNeeded1>500</RawNeeded1></Factory>
<WareProduction><Product>Spices</Product><ProductionTime>60000</ProductionTime><ProductionCount>1000</ProductionCount></WareProduction>
</Values></Asset>
<Asset><Template>Producer</Template><Values><Standard><Name>salt works</Name><GUID>118002</GUID></Standard>
<Object></Object><Building></Building>
<WareProduction><Product>Salt</Product><ProductionTime>240000</ProductionTime><ProductionCount>1000</ProductionCount></WareProduction>
</Values></Asset>
<Asset><Template>Farm</Template><Values><Standard><Name>idle farm</Name><GUID>118003</GUID></Standard>
<WareProduction><Product>Wheat</Product><ProductionTime>0</ProductionTime></WareProduction>
</Values></Asset>
<Asset><Template>Farmfield</Template><Values><Standard><Name>built field</Name><GUID>118004</GUID></Standard>
<Building></Building><Farmfield><Farmtype>1</Farmtype></Farmfield>
</Values></Asset>
</Assets>)";

std::vector<int32> Priorities(const std::vector<BuildingListEntry>& entries)
{
    std::vector<int32> values;
    for (const BuildingListEntry& entry : entries)
        values.push_back(entry.m_Priority);
    return values;
}

// Runs a computer player for player 1 inside the walking world. The tests place objects and stock,
// call the manager or the computer player directly and then look at the world and the ledger.
// Demolitions also come back through the engine's removal notices, because SetUp installs an AI
// engine that names m_Computer.
class AIEconomyWorldTest : public CWalkingWorld {
protected:
    // The order counts: the base class builds the engine and world first, then the test assets are
    // merged, and only then is the computer player hooked into the engine and linked.
    void SetUp() override
    {
        CWalkingWorld::SetUp();
        std::filesystem::create_directories("mod");
        // The temporary stream closes at the end of this statement, so the file is complete when
        // the next line loads it.
        std::ofstream("mod/Economy.xml") << kTestAssets;
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Economy.xml").c_str()));
        // The built field is the last asset of the text, so finding it shows that the merge
        // reached the end.
        ASSERT_NE(CAssetDefinitions::GetInstance()->FindByGUID(kBuiltField), nullptr);
        m_Engine->ReplaceKIControlEngine(new CComputerAI(m_Engine.get(), &m_Computer));
        m_Computer.LinkComponents();
        // Turned off so that TakeNextBuilding looks for an affordable entry. The automatic player
        // would take the head without a cost check.
        m_Computer.m_IsAutomaticBuild = false;
    }
    // The engine goes first, while m_Computer, which its AI engine points to, still exists as a
    // fixture member. The plain reload then replaces the merged definitions.
    void TearDown() override
    {
        // The test assets do not outlive the test.
        m_Engine.reset();
        CAssetDefinitions::GetInstance()->Load();
        CWalkingWorld::TearDown();
    }
    CPlayer* Player() { return m_Engine->GetPlayer(kPlayer); }
    CWarehouse* Stock() { return m_World->GetIsland(kIsland)->GetWarehouse(kPlayer); }
    // ChangeStock takes a difference, so the target is turned into one: from 3000 to 1000 it
    // passes -2000. Reading the stock back catches an amount the warehouse did not take in full.
    void SetStock(int32 product, int32 kg)
    {
        Stock()->ChangeStock(product, kg - Stock()->GetStock(product));
        ASSERT_EQ(Stock()->GetStock(product), kg);
    }
    // A free land tile of island 2 (world tiles), away from its objects.
    static CFixedVector2 At(double x, double z) { return CFixedVector2(int64(x * 4096), int64(z * 4096)); }
    // Coordinates are tiles, and a half is a tile centre: 84.5 becomes 84 * 4096 + 2048. A failed
    // placement is reported but still returns null, since a function with a result can't use
    // ASSERT. Despite the name, the last argument can give the object to another player.
    CHandle* MakeOwn(int32 guid, double x, double z, int32 player = kPlayer)
    {
        CHandle* object = Make(guid, At(x, z), player);
        EXPECT_NE(object, nullptr) << guid;
        return object;
    }
    // Looks the object up by id, because a handle pointer must not be used once the object is
    // demolished. Tests save the ids beforehand for this.
    static bool Exists(CWorldManager* world, int32 hid) { return GetHandleByHID(hid, world) != nullptr; }
    // A negative product asks for the money cost, any other for the amount of that product.
    int32 Cost(int32 guid, int32 product) const
    {
        const CPropertyDataBuildCost* cost = CAssetDefinitions::GetInstance()->FindByGUID(guid)->GetBuildCost();
        return product < 0 ? cost->GetMoneyCost(SFeatureList()) : cost->GetProductCost(product, SFeatureList());
    }

    CAIComputer m_Computer{kPlayer};
};

TEST_F(AIEconomyWorldTest, RequestsCountTheObjectsAlreadyStanding)
{
    CAIRessourcenManager& manager = m_Computer.m_RessourcenManager;
    manager.CollectOwnObjects();
    // With nothing collected, the standing house would not be counted and the first request below
    // would queue an entry.
    ASSERT_FALSE(manager.m_TempHNDList.empty());
    // The bundled map gives player 1 one house on island 2.
    manager.RequestBuildings(kHouse, 1, 900, kIsland, 1);
    // One house wanted and one standing leaves nothing to queue.
    EXPECT_TRUE(manager.m_CurrentBuildingList.m_Pending.empty());
    manager.RequestBuildings(kHouse, 3, 900, kIsland, 1);
    const std::vector<BuildingListEntry>& pending = manager.m_CurrentBuildingList.m_Pending;
    // Three wanted less one standing gives two entries, each with a chain of its own. The ids
    // start at 1, so the satisfied request used none up.
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].m_ChainID, 1);
    EXPECT_EQ(pending[1].m_ChainID, 2);
    EXPECT_EQ(pending[1].m_GUIDs, std::vector<int32>{kHouse});
    EXPECT_EQ(pending[1].m_IslandID, kIsland);
    EXPECT_EQ(pending[1].m_Priority, 900);
    // The kind is the last argument of the request, passed through unchanged.
    EXPECT_EQ(pending[1].m_Kind, 1);
    // A new collection forgets the cycle's requests.
    manager.CollectOwnObjects();
    EXPECT_TRUE(manager.m_CurrentBuildingList.m_Pending.empty());
}

TEST_F(AIEconomyWorldTest, TheAffordableEntryDeductsMoneyAndMaterialsCumulatively)
{
    CAIRessourcenManager& manager = m_Computer.m_RessourcenManager;
    manager.CollectOwnObjects();
    const int32 house = Cost(kHouse, -1);
    const int32 market = Cost(kMarketPlace, -1);
    const int32 wood = Cost(kHouse, kWood);
    ASSERT_GT(wood, 0);
    // The table relies on this difference: with no wood in stock a house is short while a market
    // place can still be paid for.
    ASSERT_EQ(Cost(kMarketPlace, kWood), 0);
    auto entry = [](std::vector<int32> guids, int32 chain) {
        BuildingListEntry e;
        e.m_Kind = 1;
        e.m_GUIDs = std::move(guids);
        e.m_ChainID = chain;
        return e;
    };
    // The amounts are set for each row, and the expected result is an index into the list, or -1
    // for none. The tools come last with a default of 0, so only the row that needs them names
    // them.
    struct SCase {
        const char* m_Name;
        std::vector<BuildingListEntry> m_List;
        int32 m_Money;
        int32 m_Wood;
        int32 m_Result;
        int32 m_Tools = 0;
    };
    // The search walks the list with running totals and returns the first entry whose totals are
    // covered. An entry that is short stays in the totals, but the rest of its chain is skipped
    // without charge. In "money used up" the third total is 2 * house + market, one more than
    // there is. In "chain skipped" the second house is left out, so house + market is exactly
    // enough and index 2 is found.
    const SCase cases[] = {
        {"enough", {entry({kHouse}, 1)}, house, wood, 0},
        {"money short", {entry({kHouse}, 1)}, house - 1, wood, -1},
        {"wood short", {entry({kHouse}, 1)}, house, wood - 1, -1},
        {"one house of wood", {entry({kHouse}, 1), entry({kHouse}, 2)}, 2 * house, wood, 0},
        // The farm, short of tools, still uses up wood the house then lacks.
        {"materials add up", {entry({kWheatFarm}, 1), entry({kHouse}, 2)}, 10000, wood, -1},
        {"materials add up, enough", {entry({kWheatFarm}, 1), entry({kHouse}, 2)}, 10000, wood + Cost(kWheatFarm, kWood),
         1},
        {"the farm with tools", {entry({kWheatFarm}, 1), entry({kHouse}, 2)}, 10000, wood, 0, Cost(kWheatFarm, 2)},
        {"third after two short in wood", {entry({kHouse}, 1), entry({kHouse}, 2), entry({kMarketPlace}, 3)},
         2 * house + market, 0, 2},
        // The money spent on the first two is gone: the cheap third is not chosen.
        {"money used up", {entry({kHouse}, 1), entry({kHouse}, 2), entry({kMarketPlace}, 3)},
         2 * house + market - 1, 0, -1},
        // The rest of a chain whose entry is short is skipped, uncharged.
        {"chain skipped", {entry({kHouse}, 5), entry({kHouse}, 5), entry({kMarketPlace}, 6)}, house + market, 0, 2},
        {"no chain, no skip", {entry({kHouse}, -1), entry({kHouse}, -1), entry({kMarketPlace}, 6)},
         house + market, 0, -1},
        {"empty GUIDs whatever the money", {entry({}, 1)}, 0, 0, 0},
        {"empty GUIDs after a short one", {entry({kHouse}, 1), entry({}, 2)}, house, 0, 1},
        {"uncounted GUIDs", {entry({38000, 4242, kMarketPlace}, 1)}, market, 0, 0},
        {"several GUIDs of one entry", {entry({kMarketPlace, kMarketPlace}, 1)}, 2 * market - 1, 0, -1},
    };
    // The sorted list is set directly, so the order of a row is the order searched and priorities
    // play no part.
    for (const SCase& c : cases) {
        Player()->SetResource(0, c.m_Money);
        SetStock(kWood, c.m_Wood);
        SetStock(2, c.m_Tools);
        manager.m_CurrentBuildingList.m_Sorted = c.m_List;
        EXPECT_EQ(manager.FindAffordableEntry(), c.m_Result) << c.m_Name;
    }
    // Taking: the entry leaves the sorted list and becomes the current one.
    Player()->SetResource(0, house + market);
    // Row 9 is "chain skipped"; a row inserted before it would shift this index. The last round of
    // the loop left wood at 0, which this row needs.
    manager.m_CurrentBuildingList.m_Sorted = cases[9].m_List;
    EXPECT_EQ(manager.TakeNextBuilding(), 1);
    EXPECT_EQ(manager.m_CurBuildIndex, 2);
    EXPECT_EQ(manager.GetCurrentGUID(0), kMarketPlace);
    // Only the chosen entry leaves the list; the two houses skipped before it stay for a later
    // take.
    EXPECT_EQ(manager.GetSortedCount(), 2);
    // Nothing affordable: nothing changes but the index.
    Player()->SetResource(0, 0);
    EXPECT_EQ(manager.TakeNextBuilding(), 0);
    // Here a failed take sets the index to -1, while the previously taken entry remains the
    // current one.
    EXPECT_EQ(manager.m_CurBuildIndex, -1);
    EXPECT_EQ(manager.GetSortedCount(), 2);
    EXPECT_EQ(manager.GetCurrentGUID(0), kMarketPlace);
}

TEST_F(AIEconomyWorldTest, TheIslandBalanceCountsProductionRawUseAndSkipsAMissingProductionTime)
{
    CAIRessourcenManager& manager = m_Computer.m_RessourcenManager;
    MakeOwn(kWheatFarm, 84.5, 92.5);
    MakeOwn(103102, 86.5, 100.5);
    // A production time of 0 can't be divided by, so this farm must be left out. Its product is
    // Wheat as well, so the 1500 expected below would change if it counted.
    MakeOwn(kIdleFarm, 74.5, 100.5);
    // Another player's farm on the island does not count.
    MakeOwn(kWheatFarm, 76.5, 90.5, 0);
    // Collected after the objects are placed, so that the new ones are among those gathered.
    manager.CollectOwnObjects();
    manager.AddIsland(kIsland);
    ASSERT_TRUE(manager.UpdateIslandBalance(0));
    // The argument is a position in the list of added islands, not an island id. One island was
    // added, so 1 is past the end and answers false.
    EXPECT_FALSE(manager.UpdateIslandBalance(1));
    const CAIDeadList& island = manager.GetIslandDeadList(kIsland);
    const int32 wheat = ProductFromName("Wheat", 0);
    const int32 iron = ProductFromName("Iron", 0);
    const int32 ore = ProductFromName("IronOre", 0);
    // 60000000 / 40000 for the farm; 60000000 / 45000 for the smelter, which
    // uses 2000 ore per 1000.
    EXPECT_EQ(island.GetBalance(wheat), 1500);
    EXPECT_EQ(island.GetProduction(wheat), 1500);
    // 60000000 / 45000 is 1333.3 and is cut to 1333.
    EXPECT_EQ(island.GetBalance(iron), 1333);
    EXPECT_EQ(island.GetProduction(iron), 1333);
    // The raw use is taken from the rounded output: 1333 * 2000 / -1000 = -2666. It lowers the
    // balance only, so the gross production of ore stays 0.
    EXPECT_EQ(island.GetBalance(ore), 1333 * 2000 / -1000);
    EXPECT_EQ(island.GetProduction(ore), 0);
    // Without residents of levels 3 to 10 nothing is consumed; the global
    // balance is the sum.
    for (int32 product = 0; product < 68; ++product) {
        if (product != wheat && product != iron && product != ore) {
            EXPECT_EQ(island.GetBalance(product), 0) << product;
        }
        EXPECT_EQ(manager.GetGlobalDeadList().GetBalance(product), island.GetBalance(product)) << product;
    }
    EXPECT_EQ(island.GetBalance(68), 0);
    // A second round starts the global sum anew.
    ASSERT_TRUE(manager.UpdateIslandBalance(0));
    // If the sum were not reset, the second round would give 3000.
    EXPECT_EQ(manager.GetGlobalDeadList().GetBalance(wheat), 1500);
    // Queries over the balance: wheat above the threshold is not wanted.
    EXPECT_FALSE(manager.IsProductionWanted(kWheatFarm));
    EXPECT_TRUE(manager.IsProductionWanted(103101));
    // A house makes no product, so no surplus can speak against it.
    EXPECT_TRUE(manager.IsProductionWanted(kHouse));
}

TEST_F(AIEconomyWorldTest, TheResidentsConsumptionIsScaledByTheOverproductionFactor)
{
    CAIRessourcenManager& manager = m_Computer.m_RessourcenManager;
    CIsland* island = m_World->GetIsland(kIsland);
    CHandle* house = FindObject(kHouse, kPlayer);
    ASSERT_NE(house, nullptr);
    manager.CollectOwnObjects();
    manager.AddIsland(kIsland);
    // The bundled house stands at a level from 3 to 10: it leaves the lists first.
    std::vector<int32> levels;
    // Takes the house out of whichever level list it is in, so that the rounds below decide alone
    // at which level it counts. The lists are changed directly; the house itself is not.
    for (int32 level = 0; level <= 10; ++level)
        if (island->GetResidenceBuildingList(level, kPlayer).size() > 0) {
            levels.push_back(level);
            island->RemoveResidenceBuilding(level, kPlayer, house->m_ID);
        }
    ASSERT_FALSE(levels.empty());
    Stock()->AddConsumptionRequest(kSpices, 400);
    // Read back from the warehouse and not assumed to be the 400 requested, because the balance
    // works with the rate per minute.
    const int32 rate = Stock()->GetConsumptionPerMinute(kSpices);
    ASSERT_GT(rate, 0);
    // Level 0 residents consume nothing for the balance.
    ASSERT_TRUE(manager.UpdateIslandBalance(0));
    EXPECT_EQ(manager.GetIslandDeadList(kIsland).GetBalance(kSpices), 0);
    // 3 and 10 are the lowest and highest levels whose residents count, so both ends of the range
    // are tried.
    for (int32 level : {3, 10}) {
        island->AddResidenceBuilding(level, kPlayer, house->m_ID);
        ASSERT_TRUE(manager.UpdateIslandBalance(0));
        const CProfileDataBuild* build = m_Computer.GetBuildProfile();
        // The factor is a percentage, and 100 stands in for a missing profile or a factor of 0.
        // For example, a rate of 400 with a factor of 150 gives 400 * 150 / -100 = -600.
        const int32 factor = build && build->GetOverproductionfactor(kSpices) != 0
                                 ? build->GetOverproductionfactor(kSpices)
                                 : 100;
        EXPECT_EQ(manager.GetIslandDeadList(kIsland).GetBalance(kSpices), rate * factor / -100) << level;
        EXPECT_EQ(manager.GetIslandDeadList(kIsland).GetProduction(kSpices), 0);
        // Removed again, so that the next round finds the house in a single level list.
        island->RemoveResidenceBuilding(level, kPlayer, house->m_ID);
    }
}

TEST_F(AIEconomyWorldTest, AChainHasAsManyRawProducersAsItsRawNeedAsks)
{
    CAIRessourcenManager& manager = m_Computer.m_RessourcenManager;
    const SAIProductionChain* chain = manager.m_ProductionLine.GetChain(kSpices);
    ASSERT_NE(chain, nullptr);
    // 500 Salt per 1000 Spices at 250 per salt works: two of them, then the mill.
    ASSERT_EQ(chain->m_Entries.size(), 3u);
    EXPECT_EQ(chain->m_Entries[0].m_GUIDs, std::vector<int32>{kSaltWorks});
    EXPECT_EQ(chain->m_Entries[1].m_GUIDs, std::vector<int32>{kSaltWorks});
    EXPECT_EQ(chain->m_Entries[2].m_GUIDs, std::vector<int32>{kSpiceMill});
    EXPECT_EQ(chain->m_Entries[0].m_Kind, 3);
    EXPECT_EQ(chain->m_Entries[2].m_Kind, 4);
    // Each link points at the next entry inside the same vector, and the last is null. Such
    // pointers hold only while the vector is neither reallocated nor replaced.
    EXPECT_EQ(chain->m_Entries[0].m_ChainLink, &chain->m_Entries[1]);
    EXPECT_EQ(chain->m_Entries[2].m_ChainLink, nullptr);
    EXPECT_EQ(chain->m_Output, 1000);
    EXPECT_EQ(chain->m_Product, kSpices);
    // Found once: asking again reuses it.
    EXPECT_EQ(manager.m_ProductionLine.GetChain(kSpices), chain);
    EXPECT_EQ(manager.m_ProductionLine.GetChains().size(), 1u);
    // A product without a producer has no chain.
    EXPECT_EQ(manager.m_ProductionLine.GetChain(ProductFromName("Carpets", 0)), nullptr);

    // The requests: Salt is no building material, so the whole chain is
    // queued at the chain's priority, under one chain id per request.
    manager.CollectOwnObjects();
    // Two requests of three entries each. All three entries of a request share an id, so that a
    // chain can be skipped or removed as a whole.
    manager.RequestProductionChain(kSpices, 2);
    const std::vector<BuildingListEntry>& pending = manager.m_CurrentBuildingList.m_Pending;
    ASSERT_EQ(pending.size(), 6u);
    // The stock is counted in kg and the formula takes thousands. Net and gross are 0 because no
    // balance was computed in this test.
    const int32 priority = CAIRessourcenManager::ComputeChainPriority(manager.GetTotalStock(kSpices) / 1000, 0, 0);
    for (size_t i = 0; i < pending.size(); ++i) {
        EXPECT_EQ(pending[i].m_Priority, priority) << i;
        EXPECT_EQ(pending[i].m_ChainID, i < 3 ? 1 : 2) << i;
    }
    // With only the final building asked for.
    manager.CollectOwnObjects();
    // A product in this list gets its final building only, without the raw producers.
    manager.m_IgnoreProductionChain.push_back(kSpices);
    manager.RequestProductionChain(kSpices, 1);
    ASSERT_EQ(manager.m_CurrentBuildingList.m_Pending.size(), 1u);
    EXPECT_EQ(manager.m_CurrentBuildingList.m_Pending[0].m_GUIDs, std::vector<int32>{kSpiceMill});
    // The collection dropped the six entries but not the counter, so the ids go on at 3.
    EXPECT_EQ(manager.m_CurrentBuildingList.m_Pending[0].m_ChainID, 3);
}

TEST_F(AIEconomyWorldTest, TheChainPriorityReadsTheStockAndTheBalance)
{
    CAIRessourcenManager& manager = m_Computer.m_RessourcenManager;
    manager.CollectOwnObjects();
    // Room is made first, as the 100000 set next has to fit into the warehouse for the check in
    // SetStock to hold.
    MakeRoom(*Kontor(kPlayer, kIsland));
    SetStock(kSpices, 100000);
    manager.RequestProductionChain(kSpices, 1);
    ASSERT_FALSE(manager.m_CurrentBuildingList.m_Pending.empty());
    // The stock of 100000 kg counts as 100, right at the target: (0 + 200) * 3 + 50 for no
    // production = 650.
    EXPECT_EQ(manager.m_CurrentBuildingList.m_Pending[0].m_Priority, 650);
    manager.CollectOwnObjects();
    SetStock(kSpices, 0);
    // The deficit is written straight into the global balance. With an empty stock the priority is
    // 300 * 3 + 2000 / 20 + 50 = 1050, exactly the upper limit.
    manager.m_GlobalDeadList.AddToSlot(kSpices, -2000, 0);
    manager.RequestProductionChain(kSpices, 1);
    ASSERT_FALSE(manager.m_CurrentBuildingList.m_Pending.empty());
    EXPECT_EQ(manager.m_CurrentBuildingList.m_Pending[0].m_Priority, 1050);
}

TEST_F(AIEconomyWorldTest, CoveredProductionLeavesTheQueueAndTheCurrentEntryIsDescribed)
{
    CAIRessourcenManager& manager = m_Computer.m_RessourcenManager;
    const int32 wheat = ProductFromName("Wheat", 0);
    const int32 output = 60000000 / 40000;
    manager.m_GlobalDeadList.AddToSlot(wheat, 2 * output, 0);
    // The chain id keeps its default of -1, which the debug text further down shows.
    auto entry = [](int32 guid, int32 kind, int32 priority) {
        BuildingListEntry e;
        e.m_GUIDs = {guid};
        e.m_Kind = kind;
        e.m_Priority = priority;
        return e;
    };
    // The surplus is 3000 and a farm makes 1500. The entry of 1000 uses up half and the one of 950
    // the rest, so the one of 900 finds nothing left and stays. Kind 8 is dropped like kind 3,
    // while priority 1111 and kind 1 neither leave nor use up surplus.
    manager.m_CurrentBuildingList.m_Sorted = {entry(kWheatFarm, 3, 1111), entry(kWheatFarm, 3, 1000),
                                              entry(kWheatFarm, 1, 990), entry(kWheatFarm, 8, 950),
                                              entry(kWheatFarm, 4, 900), entry(109701, 3, 800)};
    manager.DropCoveredEntries();
    // 1111 and kind 1 stay; two farms use up the surplus; wood is a building material.
    EXPECT_EQ(Priorities(manager.m_CurrentBuildingList.m_Sorted), (std::vector<int32>{1111, 990, 900, 800}));
    // The surplus is counted down on the side; the stored balance must come out unchanged.
    EXPECT_EQ(manager.m_GlobalDeadList.GetBalance(wheat), 2 * output);

    // The current entry's product, fertility and coverage.
    manager.m_CurrentBuildingList.m_Sorted = {entry(kWheatFarm, 3, 1000)};
    // The automatic player takes the head without a cost check.
    m_Computer.m_IsAutomaticBuild = true;
    ASSERT_EQ(manager.TakeNextBuilding(), 3);
    EXPECT_EQ(manager.GetCurrentProduct(), wheat);
    const int32 fertility = CAssetDefinitions::GetInstance()->FindByGUID(kWheatFarm)->GetFarm()->GetFertility();
    EXPECT_EQ(manager.GetFarmFertility(), fertility);
    // One farm's output against the global net balance (now twice the output).
    EXPECT_FALSE(manager.CurrentCoversBalance());
    // This brings the balance down to 1500, exactly one farm's output, which still counts as
    // covered. One more, 1501, does not.
    manager.m_GlobalDeadList.AddToSlot(wheat, -output, 0);
    EXPECT_TRUE(manager.CurrentCoversBalance());
    manager.m_GlobalDeadList.AddToSlot(wheat, 1, 0);
    EXPECT_FALSE(manager.CurrentCoversBalance());
    // The farm stands second on purpose: the fertility is found anywhere in the GUID list, but the
    // product reads 0 with the house in front.
    manager.m_CurrentEntry.m_GUIDs = {kHouse, kWheatFarm, kMarketPlace};
    EXPECT_EQ(manager.GetFarmFertility(), fertility);
    EXPECT_EQ(manager.GetCurrentProduct(), 0);
    manager.AddBaseProductionValue(-60);
    manager.AddBaseProductionValue(-60);
    // The value is stored under the first GUID of the current entry, and repeated calls add up.
    EXPECT_EQ(manager.m_BaseProductionValue.at(kHouse), -120);
    const std::string text = manager.GetEntryDebugText(-1);
    EXPECT_EQ(text.rfind("PRODUCTION1F GUID: ", 0), 0u) << text;
    EXPECT_NE(text.find("Peasant house(102001) ChainID:-1"), std::string::npos) << text;
    // The entry still shows its priority of 1000: the stored value takes effect when the pending
    // list is sorted, not on an entry already taken.
    EXPECT_NE(text.find(" 1000 S:0"), std::string::npos) << text;
    EXPECT_FALSE(manager.IsFarmOnResourceField(kWheatFarm));
}

TEST_F(AIEconomyWorldTest, PayingTakesAllOrNothingAndSetsTheDemandFlags)
{
    CAIRessourcenManager& manager = m_Computer.m_RessourcenManager;
    const int32 money = Cost(kHouse, -1);
    const int32 wood = Cost(kHouse, kWood);
    // The flags of the island that pays; the calls on m_Computer below change them through the
    // same manager.
    CAIDeadList& flags = manager.GetIslandDeadList(kIsland);
    struct SCase {
        int32 m_Money;
        int32 m_Wood;
        bool m_Paid;
    };
    // The first row leaves a remainder of 7 money and 5 wood, so the exact deduction shows. The
    // other two are short by one in wood or in money, and then neither of the two may be touched.
    for (const SCase& c : {SCase{money + 7, wood + 5, true}, SCase{money, wood - 1, false}, SCase{money - 1, wood, false}}) {
        Player()->SetResource(0, c.m_Money);
        SetStock(kWood, c.m_Wood);
        // Set to true before each row, so that the false found afterwards must have been written
        // by the calls.
        flags.SetDemandFlag(kWood, true);
        // Asked before paying, since the payment uses up what the answer depends on. The
        // successful payment after it also shows that asking spends nothing.
        EXPECT_EQ(m_Computer.CanAffordOnIsland(kIsland, kHouse), c.m_Paid);
        EXPECT_EQ(m_Computer.PayBuilding(kIsland, kHouse), c.m_Paid);
        EXPECT_EQ(Player()->GetResource(0), c.m_Paid ? 7 : c.m_Money);
        EXPECT_EQ(Stock()->GetStock(kWood), c.m_Paid ? 5 : c.m_Wood);
        // Set from the costs in either case.
        EXPECT_EQ(flags.GetDemandFlags().at(kWood), false);
    }
    // CanPayBuilding sets the flags only when covered.
    Player()->SetResource(0, money);
    SetStock(kWood, wood);
    flags.SetDemandFlag(kWood, true);
    EXPECT_TRUE(m_Computer.CanPayBuilding(kIsland, kHouse));
    EXPECT_FALSE(flags.GetDemandFlags().at(kWood));
    // Exactly the cost is enough, and this call only answers: the money is still there.
    EXPECT_EQ(Player()->GetResource(0), money);
    // Island 3 holds no warehouse of the player: nothing paid, false, flags set.
    manager.GetIslandDeadList(3).SetDemandFlag(kWood, true);
    EXPECT_FALSE(m_Computer.PayBuilding(3, kHouse));
    EXPECT_EQ(Player()->GetResource(0), money);
    EXPECT_FALSE(manager.GetIslandDeadList(3).GetDemandFlags().at(kWood));
    // An unknown island answers false to both calls.
    EXPECT_FALSE(m_Computer.PayBuilding(99, kHouse));
    EXPECT_FALSE(m_Computer.CanAffordOnIsland(99, kHouse));
}

TEST_F(AIEconomyWorldTest, ClearingARectangleKeepsWhatTheRulesSpareAndReportsOnlyLosses)
{
    // A 5 x 5 rectangle on island 2 with the near-centre rule: the centre
    // tile is (86, 98).
    const RECT rect {84, 96, 89, 101};
    // Offset 4 is two tiles from the centre, too far for the near-centre rule to remove it. The
    // diagonal carpenter is one tile away on each axis and goes.
    CHandle* farEast = MakeOwn(kCarpenter, 88.5, 98.5);   // (4, 2) of the rectangle
    CHandle* diagonal = MakeOwn(kCarpenter, 87.5, 99.5);  // (3, 3)
    // In the far corner, yet it goes: the near-centre rule does not spare farm fields.
    CHandle* field = MakeOwn(kBuiltField, 84.5, 100.5);
    CHandle* foreign = MakeOwn(kCarpenter, 86.5, 97.5, 0);
    // The ids are saved now because the handles of demolished objects can't be asked later.
    const int32 ids[] = {farEast->m_ID, diagonal->m_ID, field->m_ID, foreign->m_ID};
    // A loss would turn this flag to false, so finding it still true shows that the clearing was
    // recognised as the player's own work.
    m_Computer.m_RessourcenManager.SetProovePublicBuilding(kChapel, true);
    m_Computer.ClearBuildRect(kIsland, rect, true, false);
    EXPECT_TRUE(Exists(m_World, ids[0]));
    EXPECT_FALSE(Exists(m_World, ids[1]));
    EXPECT_FALSE(Exists(m_World, ids[2]));
    EXPECT_TRUE(Exists(m_World, ids[3]));
    // Own demolitions: listed, then taken out by the removal notices, no loss.
    EXPECT_TRUE(m_Computer.m_IgnoreHIDEraseLst.empty());
    EXPECT_TRUE(m_Computer.m_RessourcenManager.m_ProovePublicBuilding.at(kChapel));
    EXPECT_TRUE(m_Computer.m_CityBuilder.m_Reservation.empty());

    // Without the rule everything of the player in the rectangle goes; a
    // market place stays with the keep flag.
    CHandle* market = MakeOwn(kMarketPlace, 85.5, 97.5);
    const int32 marketId = market->m_ID;
    // The third argument switches the near-centre rule, the fourth keeps market places. With the
    // rule off, the carpenter at the edge goes too.
    m_Computer.ClearBuildRect(kIsland, rect, false, true);
    EXPECT_FALSE(Exists(m_World, ids[0]));
    EXPECT_TRUE(Exists(m_World, marketId));
    m_Computer.ClearBuildRect(kIsland, rect, false, false);
    EXPECT_FALSE(Exists(m_World, marketId));
    // Another player's building outlasts all three clearings.
    EXPECT_TRUE(Exists(m_World, ids[3]));
    EXPECT_TRUE(m_Computer.m_IgnoreHIDEraseLst.empty());
}

TEST_F(AIEconomyWorldTest, AResidenceClearedIsALossAndAFarmIsReportedAsOwn)
{
    CHandle* house = MakeOwn(kHouse, 86, 98);
    auto* residence = dynamic_cast<CPropertyResidenceBuilding*>(house->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
    ASSERT_NE(residence, nullptr);
    // An empty house may be demolished.
    residence->SetResidentCount(0, true);
    // A precondition: the clearing below can only show a loss if the house may be demolished at
    // all.
    ASSERT_TRUE(house->CanDemolish(false));
    const int32 houseId = house->m_ID;
    m_Computer.m_RessourcenManager.SetProovePublicBuilding(kChapel, true);
    // A second key, to show that a loss turns every flag in the map to false, not only the
    // chapel's.
    m_Computer.m_RessourcenManager.SetProovePublicBuilding(5, true);
    m_Computer.ClearBuildRect(kIsland, RECT {84, 96, 89, 101}, false, false);
    EXPECT_FALSE(Exists(m_World, houseId));
    EXPECT_EQ(m_Computer.m_RessourcenManager.m_ProovePublicBuilding, (std::map<int32, bool>{{5, false}, {kChapel, false}}));
    // The loss also reserves one zone on the island, so that the ground can be used again by the
    // city builder.
    ASSERT_EQ(m_Computer.m_CityBuilder.m_Reservation.size(), 1u);
    EXPECT_EQ(m_Computer.m_CityBuilder.m_Reservation[0].m_IslandID, kIsland);
    EXPECT_EQ(m_Computer.m_CityBuilder.m_Reservation[0].m_Type, 3);

    // A farm: reported to the farm builder as the player's own removal, nothing reserved.
    CHandle* farm = MakeOwn(kWheatFarm, 86.5, 98.5);
    const int32 farmId = farm->m_ID;
    // Set again because the loss of the house turned it to false; it must survive the removal of
    // the farm.
    m_Computer.m_RessourcenManager.SetProovePublicBuilding(kChapel, true);
    m_Computer.ClearBuildRect(kIsland, RECT {84, 96, 89, 101}, false, false);
    EXPECT_FALSE(Exists(m_World, farmId));
    EXPECT_EQ(m_Computer.m_FarmBuilder.GetLastFarmRemoval().m_HID, farmId);
    EXPECT_TRUE(m_Computer.m_FarmBuilder.GetLastFarmRemoval().m_Own);
    EXPECT_EQ(m_Computer.m_CityBuilder.m_Reservation.size(), 1u);
    EXPECT_TRUE(m_Computer.m_RessourcenManager.m_ProovePublicBuilding.at(kChapel));

    // Another player's object, or a listed one: the flags stay.
    CHandle* other = MakeOwn(kHouse, 76, 98, 0);
    // The notice is sent by hand while the object still stands, so only the reaction to it is
    // tested.
    m_Computer.OnObjectRemoved(0, other);
    CHandle* listed = MakeOwn(kHouse, 80, 98);
    // An id in this list marks the removal as the player's own. The notice uses the mark up, so
    // the list is empty afterwards.
    m_Computer.m_IgnoreHIDEraseLst.push_back(listed->m_ID);
    m_Computer.OnObjectRemoved(0, listed);
    EXPECT_TRUE(m_Computer.m_IgnoreHIDEraseLst.empty());
    EXPECT_TRUE(m_Computer.m_RessourcenManager.m_ProovePublicBuilding.at(kChapel));
    EXPECT_EQ(m_Computer.m_CityBuilder.m_Reservation.size(), 1u);
}

TEST_F(AIEconomyWorldTest, FarmFieldsOfARectangleGoWhoeverOwnsThem)
{
    CHandle* ownField = MakeOwn(103002, 85.5, 97.5);
    CHandle* otherField = MakeOwn(103002, 86.5, 97.5, 0);
    CHandle* house = MakeOwn(kCarpenter, 87.5, 98.5);
    const int32 ids[] = {ownField->m_ID, otherField->m_ID, house->m_ID};
    // An unknown island must leave everything standing, even though the rectangle matches objects
    // on island 2.
    m_Computer.DemolishObjectsInRect(99, RECT {84, 96, 89, 101});
    EXPECT_TRUE(Exists(m_World, ids[0]));
    m_Computer.DemolishObjectsInRect(kIsland, RECT {84, 96, 89, 101});
    EXPECT_FALSE(Exists(m_World, ids[0]));
    EXPECT_FALSE(Exists(m_World, ids[1]));
    // The carpenter lies in the rectangle too, but only farm fields are removed.
    EXPECT_TRUE(Exists(m_World, ids[2]));
}

TEST_F(AIEconomyWorldTest, ClearingAroundAPointRemovesOnlyWhatIsStrictlyCloser)
{
    const int32 x = 86;
    const int32 z = 98;
    // At a distance of exactly 3, the radius used below, so the comparison must be strict for it
    // to stay.
    CHandle* exactlyThree = MakeOwn(kCarpenter, x + 3, z);
    // Its distance is the root of 1.5 * 1.5 + 1, about 1.8, well inside the radius.
    CHandle* near = MakeOwn(kCarpenter, x + 1.5, z + 1);
    CHandle* house = MakeOwn(kHouse, x - 1, z);
    CHandle* market = MakeOwn(kMarketPlace, x, z + 1.5);
    // About 2.1 away. Like the house and the market place it is inside the radius and stays
    // because of what it is, not where it is.
    CHandle* chapel = MakeOwn(kChapel, x - 1.5, z - 1.5);
    const int32 ids[] = {exactlyThree->m_ID, near->m_ID, house->m_ID, market->m_ID, chapel->m_ID};
    m_Computer.ClearAroundPoint(kIsland, x, z, 3);
    EXPECT_TRUE(Exists(m_World, ids[0]));
    EXPECT_FALSE(Exists(m_World, ids[1]));
    EXPECT_TRUE(Exists(m_World, ids[2]));
    EXPECT_TRUE(Exists(m_World, ids[3]));
    EXPECT_TRUE(Exists(m_World, ids[4]));
    EXPECT_TRUE(m_Computer.m_IgnoreHIDEraseLst.empty());
}

TEST_F(AIEconomyWorldTest, StreetsGoUnlessTheyStandInAnotherPlayersArea)
{
    // Counts street nodes in a rectangle of tiles. The shift by 12 multiplies by 4096, and the
    // corners are given in order around the rectangle.
    auto nodesUnder = [&](const RECT& tiles) {
        CAreaShape shape;
        const int64 x0 = int64(tiles.left) << 12, z0 = int64(tiles.top) << 12;
        const int64 x1 = int64(tiles.right) << 12, z1 = int64(tiles.bottom) << 12;
        shape.SetPolygon({CFixedVector2(x0, z0), CFixedVector2(x0, z1), CFixedVector2(x1, z1), CFixedVector2(x1, z0)});
        std::vector<int32> nodes;
        CollectStreetNodesInRect(shape, nodes);
        return nodes.size();
    };
    // Island 2's street along z 94 lies in player 1's own area.
    const RECT own {76, 93, 81, 96};
    ASSERT_GT(nodesUnder(own), 0u);
    // The street must really lie in the player's own area, or its removal would prove nothing
    // about the rule. The added 2048 picks the centre of the tile.
    ASSERT_EQ(m_World->GetTerritoryOwner(CFixedVector3(78 * 4096 + 2048, 0, 94 * 4096 + 2048), 0, 0, 0), kPlayer);
    m_Computer.ClearBuildRect(kIsland, own, false, false);
    EXPECT_EQ(nodesUnder(own), 0u);
    // Island 1's village street lies in player 0's area.
    const RECT foreign {36, 28, 42, 32};
    const size_t before = nodesUnder(foreign);
    // Without street nodes here, the equal counts at the end would hold whatever the calls did.
    ASSERT_GT(before, 0u);
    m_Computer.ClearBuildRect(1, foreign, false, false);
    // Both ways of clearing have to respect the foreign area, so one count after the two calls
    // covers them.
    m_Computer.ClearAroundPoint(1, 38, 30, 3);
    EXPECT_EQ(nodesUnder(foreign), before);
}

TEST_F(AIEconomyWorldTest, AWallSegmentGoesWithItsWholeBlock)
{
    std::vector<int32> ids;
    // The first four segments form a 2 x 2 block and the fifth touches it from outside. The ids
    // keep this order, so ids[3] is the segment at (85, 97).
    for (const auto& [x, z] : std::vector<std::pair<int32, int32>>{{84, 96}, {85, 96}, {84, 97}, {85, 97}, {86, 96}})
        ids.push_back(MakeOwn(kWall, x + 0.5, z + 0.5)->m_ID);
    CWallNetwork* walls = m_World->GetWallNetwork();
    ASSERT_NE(walls, nullptr);
    ASSERT_EQ(walls->QueryTopologyTile(85, 97), ids[3]);
    m_Computer.DemolishObjectByHID(ids[3]);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE(Exists(m_World, ids[i])) << i;
    // Being a direct neighbour is not enough; only the block of the chosen segment goes.
    EXPECT_TRUE(Exists(m_World, ids[4]));
    const std::vector<POINT>& deleted = m_Computer.m_WallBuilder.m_DeletedWallTileList;
    ASSERT_EQ(deleted.size(), 4u);
    // Tiles are listed by x first and then by z, unlike the order in which they were built. The y
    // of a POINT holds the z tile.
    const POINT expected[] = {{84, 96}, {84, 97}, {85, 96}, {85, 97}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(deleted[i].x, expected[i].x) << i;
        EXPECT_EQ(deleted[i].y, expected[i].y) << i;
    }
    // HIDs that name nothing are ignored.
    m_Computer.DemolishObjectByHID(0);
    m_Computer.DemolishObjectByHID(-1);
    // The id of a segment already demolished above: it must be ignored and add no further tile to
    // the list.
    m_Computer.DemolishObjectByHID(ids[0]);
    EXPECT_EQ(deleted.size(), 4u);
}

TEST_F(AIEconomyWorldTest, ATakenOverWarehouseIsDemolishedAndAFarmPositionWaits)
{
    CHandle* farm = MakeOwn(kWheatFarm, 86.5, 98.5);
    CHandle* kontor = Kontor(kPlayer, kIsland);
    ASSERT_NE(kontor, nullptr);
    const int32 kontorId = kontor->m_ID;
    // A null object must be ignored and leave no position behind.
    m_Computer.OnObjectTakenOver(nullptr);
    EXPECT_TRUE(m_Computer.m_TakeOverPosition.empty());
    m_Computer.OnObjectTakenOver(farm);
    m_Computer.ProcessTakeOverPosition();
    EXPECT_TRUE(Exists(m_World, farm->m_ID));
    // Processing finds no warehouse at the farm's position, so the farm stays and so does the
    // entry.
    ASSERT_EQ(m_Computer.m_TakeOverPosition.size(), 1u);
    // Emptied so that only the warehouse's position is processed next.
    m_Computer.m_TakeOverPosition.clear();
    m_Computer.OnObjectTakenOver(kontor);
    m_Computer.ProcessTakeOverPosition();
    EXPECT_FALSE(Exists(m_World, kontorId));
    EXPECT_TRUE(m_Computer.m_TakeOverPosition.empty());
    // Processing an empty list must do nothing.
    m_Computer.ProcessTakeOverPosition();

    // The game's owner change reports the take-over to the new owner.
    CHandle* taken = MakeOwn(kCarpenter, 84.5, 100.5, 0);
    // Copied by value before the owner changes, so the comparison does not depend on the object
    // afterwards.
    const CFixedVector3 where = taken->m_Position;
    // Nothing calls OnObjectTakenOver here: the owner change itself must reach the new owner's
    // computer player through the installed AI engine.
    taken->ChangeOwner(kPlayer, -1);
    ASSERT_EQ(m_Computer.m_TakeOverPosition.size(), 1u);
    EXPECT_EQ(m_Computer.m_TakeOverPosition[0].m_x, where.m_x);
    EXPECT_EQ(m_Computer.m_TakeOverPosition[0].m_z, where.m_z);
}

} // namespace
