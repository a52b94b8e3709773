// The resource manager's planners, queries and upkeep in the bundled world:
// what they append to the pending list, with which priorities and chains, and
// what the upkeep writes into player 1's warehouse on its main island 2.

#include "tests/Game/KIEngine/AIPlayerInterface/AIStreetWorldTestSupport.h"

#include "Game/Island/WarePrices.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/Player.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataEconomy.h"
#include "data/ProfileDefinitions.h"
#include "engine/base/EnumNames.h"
#include "platform/WideString.h"
#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace AIStreetTest;

namespace
{

constexpr int32 kHouse = 102001;
constexpr int32 kTools = 2;
constexpr int32 kSpices = 7;
constexpr int32 kSaltWorks = 118002;
constexpr int32 kSpiceMill = 118001;

// Spices from Salt, one mill's output 1000, as the economy tests have it.
const char* kChainAssets = R"(<Assets>
<Asset><Template>Factory</Template><Values><Standard><Name>spice mill</Name><GUID>118001</GUID></Standard>
<Object></Object><Building></Building>
<Factory><RawMaterial1>Salt</RawMaterial1><RawCapacity1>6000</RawCapacity1><RawNeeded1>500</RawNeeded1></Factory>
<WareProduction><Product>Spices</Product><ProductionTime>60000</ProductionTime><ProductionCount>1000</ProductionCount></WareProduction>
</Values></Asset>
<Asset><Template>Producer</Template><Values><Standard><Name>salt works</Name><GUID>118002</GUID></Standard>
<Object></Object><Building></Building>
<WareProduction><Product>Salt</Product><ProductionTime>240000</ProductionTime><ProductionCount>1000</ProductionCount></WareProduction>
</Values></Asset>
</Assets>)";

class AIRessourcenManagerPlannersTest : public CWalkingWorld {
protected:
    void SetUp() override
    {
        CWalkingWorld::SetUp();
        std::filesystem::create_directories("mod");
        std::ofstream("mod/Planners.xml") << kChainAssets;
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Planners.xml").c_str()));
        ASSERT_TRUE(CProfileDefinitions::GetInstance()->Load());
        m_Engine->ReplaceKIControlEngine(new CComputerAI(m_Engine.get(), &m_Computer));
        m_Computer.LinkComponents();
        m_Computer.m_IsAutomaticBuild = false;
        m_Computer.m_CityPlaner.m_MainIslandID = kIsland;
        ASSERT_NE(Stock(), nullptr);
        ASSERT_GE(Stock()->GetUsableTradeSlotCount(), 3);
    }
    void TearDown() override
    {
        // Neither the test assets nor a changed profile outlive the test.
        m_Engine.reset();
        CAssetDefinitions::GetInstance()->Load();
        CProfileDefinitions::GetInstance()->Load();
        CWalkingWorld::TearDown();
    }
    CPlayer* Player() { return m_Engine->GetPlayer(kPlayer); }
    CIsland* Island() { return m_World->GetIsland(kIsland); }
    CWarehouse* Stock() { return Island()->GetWarehouse(kPlayer); }
    CAIRessourcenManager& Manager() { return m_Computer.m_RessourcenManager; }
    std::vector<BuildingListEntry>& Pending() { return Manager().m_CurrentBuildingList.m_Pending; }
    void SetStock(int32 product, int32 kg) { Stock()->ChangeStock(product, kg - Stock()->GetStock(product)); }
    // Reads profile keys into the player's trade or build group.
    void SetTrade(const std::string& keys)
    {
        CPropertyTestDocument document(keys);
        ASSERT_TRUE(document.IsOpen());
        ASSERT_NE(Player()->GetProfileData()->GetTrade(), nullptr);
        Player()->GetProfileData()->GetTrade()->Serialize(document.Archive());
    }
    void SetBuild(const std::string& keys)
    {
        CPropertyTestDocument document(keys);
        ASSERT_TRUE(document.IsOpen());
        ASSERT_NE(Player()->GetProfileData()->GetBuild(), nullptr);
        Player()->GetProfileData()->GetBuild()->Serialize(document.Archive());
    }
    // Residences of a level: the player's house listed, and residents counted.
    void AddResidents(int32 level, int32 residents = 10)
    {
        const int32 house = Island()->GetBuildingList(CIsland::CATEGORY_RESIDENCE, kPlayer).front();
        Island()->AddResidenceBuilding(level, kPlayer, house);
        Island()->SetLevelValue(CIsland::LEVEL_RESIDENT_COUNT, kPlayer, level, residents);
    }
    // A need entry of the level and group in state 1 (open), 2 (open) or 3 (satisfied).
    void AddNeed(int32 level, int32 group, int32 state)
    {
        const int32 quote = state == 1 ? 10 : state == 2 ? 60 : 95;
        Stock()->AddLevelDemand(level, group, 0, 0, 50, 90, quote);
        int32 read = -1;
        Stock()->FindListEntry(level, group, read);
        ASSERT_EQ(read, state);
    }
    std::vector<STradeSlot> Slots()
    {
        std::vector<STradeSlot> slots;
        for (int32 slot = 0; slot < Stock()->GetUsableTradeSlotCount(); ++slot)
            slots.push_back(Stock()->GetTradeSlot(slot));
        return slots;
    }
    static int32 HighestPrice(int32 product)
    {
        int32 lowest = 0;
        int32 highest = 0;
        GetWarePriceRange(product, lowest, highest);
        return highest;
    }

    CAIComputer m_Computer{kPlayer};
};

TEST_F(AIRessourcenManagerPlannersTest, NeedsAreSatisfiedWhenEveryResidentNeedIsUnlistedOrMet)
{
    CAIRessourcenManager& manager = Manager();
    // Without an island, or without the player's warehouse there.
    EXPECT_FALSE(manager.AreNeedsSatisfied(8, 99));
    ASSERT_EQ(m_World->GetIsland(kForeignIsland)->GetWarehouse(kPlayer), nullptr);
    EXPECT_FALSE(manager.AreNeedsSatisfied(8, kForeignIsland));
    // No entry at all.
    EXPECT_TRUE(manager.AreNeedsSatisfied(8, kIsland));
    AddNeed(8, 1, 3);
    EXPECT_TRUE(manager.AreNeedsSatisfied(8, kIsland));
    AddNeed(8, 6, 2);
    EXPECT_FALSE(manager.AreNeedsSatisfied(8, kIsland));
    // Another level's entries and the public needs do not count.
    EXPECT_TRUE(manager.AreNeedsSatisfied(7, kIsland));
    AddNeed(9, 7, 1);
    EXPECT_TRUE(manager.AreNeedsSatisfied(9, kIsland));
    AddNeed(9, 2, 1);
    EXPECT_FALSE(manager.AreNeedsSatisfied(9, kIsland));
}

// Peasants and citizens on the main island, spices needed by the peasants
// (state 1), a global shortage of 500, 5000 kg in stock and a chain output
// of 1000: one copy of each chain entry at 901 - 630 + 300 + 250 + 500 + 5.
TEST_F(AIRessourcenManagerPlannersTest, DemandProductionQueuesTheChainOfAShortProductAtTheFormulasPriority)
{
    CAIRessourcenManager& manager = Manager();
    AddResidents(7);
    AddResidents(8);
    AddNeed(7, 1, 1);
    ASSERT_NE(Island()->GetRequirementGatedValue(7, kSpices, kPlayer), 0);
    manager.m_GlobalDeadList.AddToSlot(kSpices, -500, 0);
    SetStock(kSpices, 5000);
    ASSERT_EQ(manager.GetTotalStock(kSpices), 5000);
    const int32 chainsBefore = manager.m_UniqueChainID;
    manager.PlanDemandProduction();
    ASSERT_EQ(Pending().size(), 3u);
    const std::vector<int32> guids[] = {{kSaltWorks}, {kSaltWorks}, {kSpiceMill}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Pending()[i].m_GUIDs, guids[i]) << i;
        EXPECT_EQ(Pending()[i].m_Priority, 571 + 250 + 500 + 5) << i;
        EXPECT_EQ(Pending()[i].m_ChainID, chainsBefore + 1) << i;
    }
    EXPECT_EQ(manager.m_UniqueChainID, chainsBefore + 1);

    // A shortage of 2500 against an output of 1000: three copies, one chain.
    Pending().clear();
    manager.m_GlobalDeadList.AddToSlot(kSpices, -2000, 0);
    manager.PlanDemandProduction();
    ASSERT_EQ(Pending().size(), 9u);
    for (const BuildingListEntry& entry : Pending()) {
        EXPECT_EQ(entry.m_Priority, 571 + 250 + 500 + 25);
        EXPECT_EQ(entry.m_ChainID, chainsBefore + 2);
    }
}

TEST_F(AIRessourcenManagerPlannersTest, DemandProductionLeavesOutWhatOnlyNoblemenNeedAndWhatIsNotShort)
{
    CAIRessourcenManager& manager = Manager();
    AddResidents(10);
    AddNeed(10, 1, 1);
    manager.m_GlobalDeadList.AddToSlot(kSpices, -500, 0);
    manager.PlanDemandProduction();
    EXPECT_TRUE(Pending().empty()) << "a product only level 10 needs is left out";
    // Without a need entry the product still counts (value 0, +100), while
    // it is short.
    Stock()->ClearLevelDemands();
    SetStock(kSpices, 20000);
    manager.PlanDemandProduction();
    ASSERT_EQ(Pending().size(), 3u);
    EXPECT_EQ(Pending()[0].m_Priority, 0 + 0 + 500 + 100 + 5);
    // A product in surplus or balanced is never planned.
    Pending().clear();
    manager.m_GlobalDeadList.AddToSlot(kSpices, 500, 0);
    manager.PlanDemandProduction();
    EXPECT_TRUE(Pending().empty());
}

TEST_F(AIRessourcenManagerPlannersTest, ChainOptimizationsFollowTheHighestResidentLevel)
{
    struct SCase {
        int32 m_Level;
        std::vector<int32> m_Priorities;
    };
    const SCase cases[] = {{5, {850}}, {7, {}}, {8, {850, 780}}, {10, {850, 780, 710, 640}}};
    for (const SCase& c : cases) {
        for (int32 level = 1; level <= 10; ++level)
            Island()->SetLevelValue(CIsland::LEVEL_RESIDENT_COUNT, kPlayer, level, level == c.m_Level ? 10 : 0);
        ASSERT_EQ(m_World->GetHighestResidentLevel(kPlayer), c.m_Level);
        Pending().clear();
        Manager().PlanChainOptimizations();
        std::vector<int32> priorities;
        for (const BuildingListEntry& entry : Pending()) {
            priorities.push_back(entry.m_Priority);
            EXPECT_EQ(entry.m_Kind, 13);
            EXPECT_TRUE(entry.m_GUIDs.empty());
            EXPECT_TRUE(entry.m_Started);
            EXPECT_GT(entry.m_ChainID, 0);
        }
        EXPECT_EQ(priorities, c.m_Priorities) << c.m_Level;
    }
}

TEST_F(AIRessourcenManagerPlannersTest, DecorationsOfABeautyAConceptAndAPlainBuilder)
{
    struct SCase {
        const char* m_Keys;
        std::vector<int32> m_Priorities;
    };
    // Without residences of levels 7 to 10 the wanted count is level 6's.
    const SCase cases[] = {
        {"<DecorationPerLevel><Ruin_of_peasant>5</Ruin_of_peasant></DecorationPerLevel>", {800, 710, 620}},
        {"<IsConceptBuilder>1</IsConceptBuilder>", {600, 510, 420}},
        {"<IsBeautyBuilder>1</IsBeautyBuilder>", {930, 840, 750}},
        {"<IsBeautyBuilder>0</IsBeautyBuilder><IsConceptBuilder>0</IsConceptBuilder>"
         "<DecorationPerLevel><Ruin_of_peasant>2</Ruin_of_peasant></DecorationPerLevel>",
         {680, 590}},
    };
    ASSERT_TRUE(Island()->GetBuildingList(9, kPlayer).empty());
    for (const SCase& c : cases) {
        SetBuild(c.m_Keys);
        Pending().clear();
        Manager().PlanDecorations();
        std::vector<int32> priorities;
        for (const BuildingListEntry& entry : Pending()) {
            priorities.push_back(entry.m_Priority);
            EXPECT_EQ(entry.m_Kind, 15);
        }
        EXPECT_EQ(priorities, c.m_Priorities) << c.m_Keys;
    }
}

TEST_F(AIRessourcenManagerPlannersTest, TheMainIslandBuysToolsThenWhatItsResidentsLack)
{
    const int32 saltFish = ProductFromName("SaltFish", -1);
    AddResidents(7);
    AddNeed(7, 1, 1);
    ASSERT_TRUE(m_World->HasReachedRequiredLevel(kPlayer, saltFish));
    Manager().GetIslandDeadList(kIsland).AddToSlot(saltFish, -300, 0);
    SetStock(kTools, 5000);
    SetStock(saltFish, 2000);
    // A slot written before is emptied.
    Stock()->SetTradeSlot(2, STradeSlot {1, -1, 7, 10});
    Manager().UpdateTradeSlots(kIsland);
    const std::vector<STradeSlot> slots = Slots();
    EXPECT_EQ(slots[0], (STradeSlot {kTools, 1, 5 + 25, HighestPrice(kTools)}));
    // The profile's "MaxTradeAmount" is 50.
    EXPECT_EQ(slots[1], (STradeSlot {saltFish, 1, 2 + 50, HighestPrice(saltFish)}));
    EXPECT_EQ(slots[2], STradeSlot {});
    // Again: the same slots.
    Manager().UpdateTradeSlots(kIsland);
    EXPECT_EQ(Slots(), slots);
    // Enough tools: the need takes the first slot.
    SetStock(kTools, 20000);
    Manager().UpdateTradeSlots(kIsland);
    EXPECT_EQ(Slots()[0], (STradeSlot {saltFish, 1, 52, HighestPrice(saltFish)}));
    EXPECT_EQ(Slots()[1], STradeSlot {});
}

// With "SellSlotCount" 20 of 3 slots the buy and preferred slots end below
// index 2; two sellable products of equal score sell in ascending order.
TEST_F(AIRessourcenManagerPlannersTest, PreferredBuysLeaveTheSellShareAndEqualScoresSellInProductOrder)
{
    const int32 wood = ProductFromName("Wood", -1);
    const int32 stone = ProductFromName("Stone", -1);
    SetTrade("<IndependentSlotCount>3</IndependentSlotCount><SellSlotCount>20</SellSlotCount>"
             "<PreferredWares>Tools;Wood;Stone</PreferredWares>");
    for (const int32 product : {kTools, wood, stone})
        ASSERT_TRUE(m_World->HasReachedRequiredLevel(kPlayer, product)) << product;
    SetStock(kTools, 20000);
    SetStock(wood, 1000);
    SetStock(stone, 3000);
    Manager().UpdateTradeSlots(kIsland);
    std::vector<STradeSlot> slots = Slots();
    EXPECT_EQ(slots[0], (STradeSlot {kTools, 1, 20 + 50, HighestPrice(kTools)}));
    EXPECT_EQ(slots[1], (STradeSlot {wood, 1, 1 + 50, HighestPrice(wood)}));
    EXPECT_EQ(slots[2], STradeSlot {});

    // Selling: stock above "ProductSellAmount" (20 t) and an island surplus.
    SetTrade("<IndependentSlotCount>0</IndependentSlotCount><PreferredWares></PreferredWares>"
             "<PreferredSellWares><Stone>4</Stone><Wood>4</Wood></PreferredSellWares>");
    for (const int32 product : {wood, stone}) {
        Manager().GetIslandDeadList(kIsland).AddToSlot(product, 100, 100);
        SetStock(product, 26000);
    }
    Manager().UpdateTradeSlots(kIsland);
    slots = Slots();
    ASSERT_LT(wood, stone);
    // Keeps 26 - max(min(6, 50), 5) tons.
    EXPECT_EQ(slots[0].m_productType, wood);
    EXPECT_EQ(slots[0].m_tradeType, -1);
    EXPECT_EQ(slots[0].m_quantity, 20);
    EXPECT_EQ(slots[1].m_productType, stone);
    EXPECT_EQ(slots[1].m_tradeType, -1);
    EXPECT_EQ(slots[2], STradeSlot {});
}

TEST_F(AIRessourcenManagerPlannersTest, FulfilledTradeSlotsAreEmptiedFromTheLast)
{
    const int32 wood = ProductFromName("Wood", -1);
    const int32 stone = ProductFromName("Stone", -1);
    SetStock(kTools, 10000);
    SetStock(wood, 10000);
    SetStock(stone, 20000);
    Stock()->SetTradeSlot(0, STradeSlot {kTools, 1, 10, 50});
    Stock()->SetTradeSlot(1, STradeSlot {wood, 1, 50, 50});
    Stock()->SetTradeSlot(2, STradeSlot {stone, -1, 20, 50});
    const STradeSlot kept = Stock()->GetTradeSlot(1);
    Manager().ClearFulfilledTradeSlots(kIsland);
    const std::vector<STradeSlot> slots = Slots();
    // The tools bought up to 10 t and the stone sold down to 20 t are done.
    EXPECT_EQ(slots[0], kept);
    EXPECT_EQ(slots[1], STradeSlot {});
    EXPECT_EQ(slots[2], STradeSlot {});
}

// A product produced nowhere (gross 0) with a surplus is skipped, never divided by.
TEST_F(AIRessourcenManagerPlannersTest, SurplusWithoutGrossProductionIsSkipped)
{
    const int32 wood = ProductFromName("Wood", -1);
    SetBuild("<MaxOverproductionfactor><Wood>150</Wood></MaxOverproductionfactor>");
    Manager().m_GlobalDeadList.AddToSlot(wood, 5000, 0);
    const size_t objects = Island()->GetBuildingList(CIsland::CATEGORY_FARM, kPlayer).size();
    Manager().LimitSurplusProduction();
    EXPECT_EQ(Island()->GetBuildingList(CIsland::CATEGORY_FARM, kPlayer).size(), objects);
}

TEST_F(AIRessourcenManagerPlannersTest, TheFactoryListIsEmptiedAfterTheLastCandidate)
{
    Manager().m_IgnoreOptimizeHIDList = {4242};
    std::vector<int32> factories;
    m_World->CollectObjects(kPlayer, 5, factories);
    ASSERT_TRUE(factories.empty());
    EXPECT_EQ(Manager().FindFactoryToOptimize(), 0);
    EXPECT_TRUE(Manager().m_IgnoreOptimizeHIDList.empty());
}

TEST_F(AIRessourcenManagerPlannersTest, FirstMainIslandAndHarbourRequests)
{
    CAIRessourcenManager& manager = Manager();
    // The player owns a warehouse: no first one.
    manager.RequestFirstBuilding(101001);
    EXPECT_TRUE(Pending().empty());
    manager.RequestFirstBuilding(kHouse + 1000000);
    EXPECT_TRUE(Pending().empty()) << "an unknown GUID may not be built";
    // Harbour buildings only with the harbour-master flag.
    manager.RequestHarbourBuilding(101005);
    EXPECT_TRUE(Pending().empty());
    manager.m_SetHarbourMasterFlag = true;
    manager.RequestHarbourBuilding(101005);
    ASSERT_EQ(Pending().size(), 1u);
    EXPECT_EQ(Pending()[0].m_Kind, 6);
    EXPECT_EQ(Pending()[0].m_IslandID, kIsland);
    EXPECT_EQ(Pending()[0].m_Priority, 1100);
    EXPECT_EQ(Pending()[0].m_ChainID, manager.m_UniqueChainID);
}

// Special buildings: at most four entries of the first unfinished special
// pattern, 1400 while a slot has no treaty; the pattern is completed once
// none of its remaining objects can be requested.
TEST_F(AIRessourcenManagerPlannersTest, SpecialBuildingsTakeFourObjectsAndCompleteAnExhaustedPattern)
{
    CAIPattern definition;
    definition.m_Type = 3;
    for (int32 i = 0; i < 6; ++i)
        definition.m_ObjectNodes.push_back({kHouse, 0, CFixedVector2()});
    auto* pattern = new AICityPattern(&definition, kIsland, 0);
    pattern->m_bSpecialPattern = true;
    m_Computer.m_CityBuilder.m_CityPattern.push_back(pattern);
    ASSERT_TRUE(m_World->CanPlayerBuild(kHouse, kPlayer, kIsland));
    Manager().PlanSpecialBuildings();
    ASSERT_EQ(Pending().size(), 4u);
    for (const BuildingListEntry& entry : Pending()) {
        EXPECT_EQ(entry.m_Kind, 10);
        EXPECT_EQ(entry.m_Priority, 1400);
        EXPECT_EQ(entry.m_ChainID, -1);
    }
    EXPECT_FALSE(pattern->m_Completed);
    // Nodes 0 to 4 built: one left.
    pattern->m_UsedIndexListe = {0, 1, 2, 3, 4};
    Pending().clear();
    Manager().PlanSpecialBuildings();
    EXPECT_EQ(Pending().size(), 1u);
    EXPECT_FALSE(pattern->m_Completed);
    pattern->m_UsedIndexListe.push_back(5);
    Pending().clear();
    Manager().PlanSpecialBuildings();
    EXPECT_TRUE(Pending().empty());
    EXPECT_TRUE(pattern->m_Completed);
    m_Computer.m_CityBuilder.m_CityPattern.pop_back();
    delete pattern;
}

} // namespace
