// The resource manager's planners, queries and upkeep in the bundled world:
// what they append to the pending list, with which priorities and chains, and
// what the upkeep writes into player 1's warehouse on its main island 2.

#include "tests/Game/KIEngine/AIPlayerInterface/AIStreetWorldTestSupport.h"

#include "Game/Island/PropertyProduction.h"
#include "Game/Island/WarePrices.h"
#include "Game/KIEngine/AIPatternManager.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/Player.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataEconomy.h"
#include "data/ProfileDefinitions.h"
#include "engine/base/EnumNames.h"
#include "platform/WideString.h"
#include "tests/Game/StoredFormSupport.h"
#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace AIStreetTest;

namespace
{

constexpr int32 kHouse = 102001;
constexpr int32 kTools = 2;

// Spices from Salt, one mill's output 1000, as the economy tests have it;
// salt fish only from the smokery (the bundled fisher's hut is a plain
// building here).
const char* kChainAssets = R"(<Assets>
<Asset><Template>Building</Template><Values><Standard><Name>fisher's hut</Name><GUID>108003</GUID></Standard>
<Object></Object></Values></Asset>
<Asset><Template>Factory</Template><Values><Standard><Name>spice mill</Name><GUID>118001</GUID></Standard>
<Object></Object><Building></Building>
<Factory><RawMaterial1>Salt</RawMaterial1><RawCapacity1>6000</RawCapacity1><RawNeeded1>500</RawNeeded1></Factory>
<WareProduction><Product>Spices</Product><ProductionTime>60000</ProductionTime><ProductionCount>1000</ProductionCount></WareProduction>
</Values></Asset>
<Asset><Template>Producer</Template><Values><Standard><Name>salt works</Name><GUID>118002</GUID></Standard>
<Object></Object><Building></Building>
<WareProduction><Product>Salt</Product><ProductionTime>240000</ProductionTime><ProductionCount>1000</ProductionCount></WareProduction>
</Values></Asset>
<Asset><Template>Factory</Template><Values><Standard><Name>fish smokery</Name><GUID>118004</GUID></Standard>
<Object></Object><Building></Building>
<Factory><RawMaterial1>Salt</RawMaterial1><RawCapacity1>6000</RawCapacity1><RawNeeded1>500</RawNeeded1></Factory>
<WareProduction><Product>SaltFish</Product><ProductionTime>60000</ProductionTime><ProductionCount>1000</ProductionCount></WareProduction>
</Values></Asset>
<Asset><Template>Producer</Template><Values><Standard><Name>winery</Name><GUID>118005</GUID></Standard>
<Object></Object><Building></Building>
<WareProduction><Product>Wine</Product><ProductionTime>60000</ProductionTime><ProductionCount>1000</ProductionCount></WareProduction>
</Values></Asset>
<Asset><Template>Factory</Template><Values><Standard><Name>task dye works</Name><GUID>118006</GUID></Standard>
<Object></Object><Building><BuildingType>TaskBased</BuildingType></Building>
<Factory><RawMaterial1>Salt</RawMaterial1><RawCapacity1>6000</RawCapacity1><RawNeeded1>500</RawNeeded1></Factory>
<WareProduction><Product>Spices</Product><ProductionTime>60000</ProductionTime><ProductionCount>1000</ProductionCount></WareProduction>
</Values></Asset>
<Asset><Template>Factory</Template><Values><Standard><Name>task smokery</Name><GUID>118007</GUID></Standard>
<Object></Object><Building><BuildingType>TaskBased</BuildingType></Building>
<Factory><RawMaterial1>Salt</RawMaterial1><RawCapacity1>6000</RawCapacity1><RawNeeded1>500</RawNeeded1></Factory>
<WareProduction><Product>SaltFish</Product><ProductionTime>60000</ProductionTime><ProductionCount>1000</ProductionCount></WareProduction>
</Values></Asset>
<Asset><Template>Building</Template><Values><Standard><Name>neutral connector</Name><GUID>118003</GUID></Standard>
<Object><Variations><Item><Filename>data/graphics/buildings/iron_smelter_01.cfg</Filename></Item></Variations></Object>
<Building><BuildingLevel>Peasant</BuildingLevel></Building>
<Influence><InfluenceRadius>10</InfluenceRadius><InfluenceRadiusType>Production</InfluenceRadiusType></Influence>
</Values></Asset>
</Assets>)";
// Reaches 10 tiles: a neutral building's target within 22.5 tiles of a
// trading post is in reach.
constexpr int32 kConnector = 118003;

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
    const int32 saltFish = ProductFromName("SaltFish", -1);
    const int32 cider = ProductFromName("Cider", -1);
    const int32 spices = ProductFromName("Spices", -1);
    const int32 ropes = ProductFromName("Ropes", -1);
    SetTrade("<IndependentSlotCount>3</IndependentSlotCount><SellSlotCount>20</SellSlotCount>"
             "<PreferredWares>SaltFish;Cider;Spices</PreferredWares>");
    // Citizens: every preferred product's level is reached (and ropes are
    // bought below 10 t).
    AddResidents(8);
    for (const int32 product : {saltFish, cider, spices})
        ASSERT_TRUE(m_World->HasReachedRequiredLevel(kPlayer, product)) << product;
    SetStock(kTools, 20000);
    SetStock(ropes, 10000);
    SetStock(saltFish, 1000);
    SetStock(cider, 3000);
    SetStock(spices, 0);
    Manager().UpdateTradeSlots(kIsland);
    std::vector<STradeSlot> slots = Slots();
    // In product order: spices (7) before salt fish (8), cider left out.
    ASSERT_LT(spices, saltFish);
    EXPECT_EQ(slots[0], (STradeSlot {spices, 1, 0 + 50, HighestPrice(spices)}));
    EXPECT_EQ(slots[1], (STradeSlot {saltFish, 1, 1 + 50, HighestPrice(saltFish)}));
    EXPECT_EQ(slots[2], STradeSlot {});
    // Ropes short: their slot comes first and the last preferred one drops.
    SetStock(ropes, 9000);
    Manager().UpdateTradeSlots(kIsland);
    slots = Slots();
    EXPECT_EQ(slots[0], (STradeSlot {ropes, 1, 9 + 16, HighestPrice(ropes)}));
    EXPECT_EQ(slots[1], (STradeSlot {spices, 1, 0 + 50, HighestPrice(spices)}));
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

// Special buildings: at most four entries of the first unfinished special
// pattern, 1200 while every slot has a treaty; the pattern is completed once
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
        EXPECT_EQ(entry.m_Priority, 1200);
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

TEST_F(AIRessourcenManagerPlannersTest, CoverageAsksForAServiceBuildingWhereNoneStands)
{
    CAIRessourcenManager& manager = Manager();
    int32 radius = 0;
    // The warehouse type reaches 16 tiles; player 1 has no service building of it.
    ASSERT_TRUE(m_World->GetInfluenceRadius(101001, kIsland, kPlayer, radius));
    ASSERT_GT(radius, 0);
    manager.RequestCoverageBuilding(kIsland, 101001);
    ASSERT_EQ(Pending().size(), 1u);
    EXPECT_EQ(Pending()[0].m_Kind, 5);
    EXPECT_EQ(Pending()[0].m_GUIDs, std::vector<int32>{101001});
    EXPECT_EQ(Pending()[0].m_Priority, 700);
    // Without an influence radius, or without the island, nothing.
    Pending().clear();
    radius = 0;
    m_World->GetInfluenceRadius(kHouse, kIsland, kPlayer, radius);
    ASSERT_EQ(radius, 0);
    manager.RequestCoverageBuilding(kIsland, kHouse);
    manager.RequestCoverageBuilding(99, 101001);
    EXPECT_TRUE(Pending().empty());
}

// Emptying a slot closes the gap behind it: every slot of the warehouse is
// emptied before the round's slots are written, none left behind.
TEST_F(AIRessourcenManagerPlannersTest, EverySlotIsEmptiedBeforeTheRoundsSlotsAreWritten)
{
    SetStock(kTools, 20000);
    for (int32 slot = 0; slot < 3; ++slot)
        Stock()->SetTradeSlot(slot, STradeSlot {slot + 1, slot == 1 ? -1 : 1, 10 + slot, 40});
    ASSERT_EQ(Stock()->GetTradeSlot(2).m_productType, 3);
    Manager().UpdateTradeSlots(kIsland);
    for (const STradeSlot& slot : Slots())
        EXPECT_EQ(slot, STradeSlot {});
    // Another island of the player (none here) or a missing one changes nothing.
    Stock()->SetTradeSlot(0, STradeSlot {kTools, 1, 10, 40});
    Manager().UpdateTradeSlots(99);
    EXPECT_EQ(Stock()->GetTradeSlot(0).m_productType, kTools);
}

// The first resident need group that lists the product; -1 when none does.
int32 NeedGroupOf(int32 product)
{
    for (int32 group = 1; g_pBalancing && group <= 6; ++group)
        for (const SBalancingDemandItem& item : *g_pBalancing->GetCategories(group))
            if (item.m_Ware == product)
                return group;
    return -1;
}

// The worked case: Peasants and Citizens on the main island, salt fish
// needed by an open Peasant entry (state 1), a global net of -500, 5 t in
// stock and a chain of 1000 a building: one copy of each chain entry at
// 901 - 630 + 300 + (20000 - 5000) / 60 + 500 + 500 / 100.
TEST_F(AIRessourcenManagerPlannersTest, DemandProductionCopiesTheChainAtTheFormulasPriority)
{
    const int32 fish = ProductFromName("SaltFish", -1);
    const int32 group = NeedGroupOf(fish);
    ASSERT_GT(group, 0) << "salt fish is a resident need";
    AddResidents(7);
    AddResidents(8);
    ASSERT_NE(Island()->GetRequirementGatedValue(7, fish, kPlayer), 0);
    ASSERT_NE(Island()->GetRequirementGatedValue(8, fish, kPlayer), 0);
    // The Citizens' entry (181) is written first; the Peasants' one decides.
    AddNeed(8, group, 2);
    AddNeed(7, group, 1);
    SetStock(fish, 5000);
    const SAIProductionChain* chain = Manager().m_ProductionLine.GetChain(fish);
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->m_Output, 1000);
    ASSERT_EQ(chain->m_Entries.size(), 3u);

    struct SCase {
        int32 m_Net;
        size_t m_Copies;
        int32 m_Priority;
    };
    // -500 / 1000 truncates to 0: one copy; -2500 gives three and 20 more points.
    const SCase cases[] = {{-500, 1, 571 + 250 + 500 + 5}, {-2500, 3, 571 + 250 + 500 + 25}};
    for (const SCase& c : cases) {
        Manager().m_GlobalDeadList = CAIDeadList();
        Manager().m_GlobalDeadList.AddToSlot(fish, c.m_Net, 0);
        Pending().clear();
        const int32 chainBefore = Manager().m_UniqueChainID;
        Manager().PlanDemandProduction();
        ASSERT_EQ(Pending().size(), c.m_Copies * chain->m_Entries.size()) << c.m_Net;
        for (size_t i = 0; i < Pending().size(); ++i) {
            const BuildingListEntry& entry = Pending()[i];
            EXPECT_EQ(entry.m_GUIDs, chain->m_Entries[i % chain->m_Entries.size()].m_GUIDs) << i;
            EXPECT_EQ(entry.m_Kind, chain->m_Entries[i % chain->m_Entries.size()].m_Kind) << i;
            EXPECT_EQ(entry.m_Priority, c.m_Priority) << c.m_Net;
            EXPECT_EQ(entry.m_ChainID, chainBefore + 1) << "one chain id for the product";
            EXPECT_EQ(entry.m_ChainLink, nullptr);
        }
    }
    // Planning changes only the pending list: the stock is untouched.
    EXPECT_EQ(Stock()->GetStock(fish), 5000);
}

// A product no level needs gets the +100 of value 0; one only Noblemen need
// is never planned; a net of 0 or more plans nothing.
TEST_F(AIRessourcenManagerPlannersTest, DemandProductionSkipsNoblemensGoodsAndRewardsUnneededShortages)
{
    const int32 wine = ProductFromName("Wine", -1);
    const int32 group = NeedGroupOf(wine);
    ASSERT_GT(group, 0);
    ASSERT_NE(Manager().m_ProductionLine.GetChain(wine), nullptr);
    SetStock(wine, 20000);
    Manager().m_GlobalDeadList.AddToSlot(wine, -100, 0);
    Manager().PlanDemandProduction();
    ASSERT_EQ(Pending().size(), 1u) << "no need entry: value 0";
    EXPECT_EQ(Pending()[0].m_Priority, 0 + 0 + 500 + 100 + 1);

    // Enough Noblemen for wine's intermediate level.
    AddResidents(10, 100000);
    Island()->ChangeResidents(kPlayer, 10, 1, 1);
    ASSERT_NE(Island()->GetRequirementGatedValue(10, wine, kPlayer), 0);
    AddNeed(10, group, 1);
    Pending().clear();
    Manager().PlanDemandProduction();
    EXPECT_TRUE(Pending().empty()) << "only level 10 needs it";

    Manager().m_GlobalDeadList = CAIDeadList();
    Manager().m_GlobalDeadList.AddToSlot(wine, 0, 0);
    Pending().clear();
    Manager().PlanDemandProduction();
    EXPECT_TRUE(Pending().empty()) << "no shortage";
}

// Decorations: the wanted count of the highest level with residences, at
// most three entries, priced for a plain, a beauty and a concept builder.
TEST_F(AIRessourcenManagerPlannersTest, DecorationsFollowTheBuildersKindForAtMostThreeSteps)
{
    // The bundled house of player 1 makes Peasants (7) its highest level.
    const std::string peasant = PopulationLevelToName(7);
    const std::string citizen = PopulationLevelToName(8);
    ASSERT_GT(Island()->CountPerLevelList(7, kPlayer), 0);
    struct SCase {
        int32 m_Beauty;
        int32 m_Concept;
        std::vector<int32> m_Priorities;
    };
    // Five wanted, none standing: h = 200, 160, 120.
    const SCase cases[] = {
        {0, 0, {800, 710, 620}},
        {1, 0, {930, 840, 750}},
        {0, 1, {600, 510, 420}},
        {1, 1, {930, 840, 750}},
    };
    for (const SCase& c : cases) {
        SetBuild("<DecorationPerLevel><" + peasant + ">5</" + peasant + "><" + citizen + ">2</" + citizen +
                 "></DecorationPerLevel><IsBeautyBuilder>" + std::to_string(c.m_Beauty) +
                 "</IsBeautyBuilder><IsConceptBuilder>" + std::to_string(c.m_Concept) + "</IsConceptBuilder>");
        Pending().clear();
        Manager().PlanDecorations();
        std::vector<int32> priorities;
        for (const BuildingListEntry& entry : Pending()) {
            priorities.push_back(entry.m_Priority);
            EXPECT_EQ(entry.m_Kind, 15);
            EXPECT_TRUE(entry.m_GUIDs.empty());
            EXPECT_GT(entry.m_ChainID, 0);
        }
        EXPECT_EQ(priorities, c.m_Priorities) << c.m_Beauty << c.m_Concept;
    }
    // Citizens on the island: their two wanted give h = 80 and 40, two entries.
    AddResidents(8);
    SetBuild("<DecorationPerLevel><" + peasant + ">5</" + peasant + "><" + citizen + ">2</" + citizen +
             "></DecorationPerLevel><IsBeautyBuilder>0</IsBeautyBuilder><IsConceptBuilder>0</IsConceptBuilder>");
    Pending().clear();
    Manager().PlanDecorations();
    ASSERT_EQ(Pending().size(), 2u);
    EXPECT_EQ(Pending()[0].m_Priority, 680);
    EXPECT_EQ(Pending()[1].m_Priority, 590);
    // Without a main island nothing.
    m_Computer.m_CityPlaner.m_MainIslandID = 99;
    Pending().clear();
    Manager().PlanDecorations();
    EXPECT_TRUE(Pending().empty());
}

// The first building: only while the player owns none of the GUID.
TEST_F(AIRessourcenManagerPlannersTest, TheFirstBuildingIsAskedForOnlyWhileNoneIsOwned)
{
    constexpr int32 kChapel = 107002;
    ASSERT_EQ(m_World->GetGuidCount(kPlayer, kChapel), 0);
    ASSERT_TRUE(m_World->CanPlayerBuild(kChapel, kPlayer, -1));
    Manager().RequestFirstBuilding(kChapel);
    ASSERT_EQ(Pending().size(), 1u);
    EXPECT_EQ(Pending()[0].m_Kind, 4);
    EXPECT_EQ(Pending()[0].m_GUIDs, std::vector<int32>{kChapel});
    EXPECT_EQ(Pending()[0].m_Priority, 1000);
    EXPECT_EQ(Pending()[0].m_ChainID, Manager().m_UniqueChainID);
    Manager().RequestFirstBuilding(424242);
    EXPECT_EQ(Pending().size(), 1u) << "an unknown GUID may not be built";
    m_World->ChangeGuidCount(kPlayer, kChapel, 1, false);
    Pending().clear();
    Manager().RequestFirstBuilding(kChapel);
    EXPECT_TRUE(Pending().empty()) << "one is owned";
}

// The main island's building: counted among its military and service
// objects, one entry while fewer than the count stand.
TEST_F(AIRessourcenManagerPlannersTest, TheMainIslandBuildingIsAskedForWhileFewerThanTheCountStand)
{
    constexpr int32 kBarracks = 109300;
    ASSERT_TRUE(m_World->CanPlayerBuild(kBarracks, kPlayer, kIsland));
    Manager().RequestMainIslandBuilding(kBarracks, 1);
    ASSERT_EQ(Pending().size(), 1u);
    EXPECT_EQ(Pending()[0].m_Kind, 10);
    EXPECT_EQ(Pending()[0].m_GUIDs, std::vector<int32>{kBarracks});
    EXPECT_EQ(Pending()[0].m_Priority, 1000);
    EXPECT_GT(Pending()[0].m_ChainID, 0);

    const CFixedVector3 at = Ground(TileCentre(kFreeX, kFreeZ));
    const int32 hid = m_World->CreateObjectHID("", 0, "", kPlayer, &at, 0, kBarracks, 0, 0);
    ASSERT_NE(GetHandleByHID(hid, m_World), nullptr);
    ASSERT_EQ(GetHandleByHID(hid, m_World)->GetIslandID(), kIsland);
    ASSERT_EQ(Island()->GetBuildingList(CIsland::CATEGORY_MILITARY, kPlayer).size(), 1u);
    Pending().clear();
    Manager().RequestMainIslandBuilding(kBarracks, 1);
    EXPECT_TRUE(Pending().empty()) << "one stands";
    Manager().RequestMainIslandBuilding(kBarracks, 2);
    EXPECT_EQ(Pending().size(), 1u);
    // Without a main island nothing.
    m_Computer.m_CityPlaner.m_MainIslandID = 99;
    Pending().clear();
    Manager().RequestMainIslandBuilding(kBarracks, 5);
    EXPECT_TRUE(Pending().empty());
}

// The harbour building: only with the harbour-master flag, on the main island.
TEST_F(AIRessourcenManagerPlannersTest, TheHarbourBuildingNeedsTheHarbourMasterFlag)
{
    constexpr int32 kPier = 101005;
    Manager().RequestHarbourBuilding(kPier);
    EXPECT_TRUE(Pending().empty()) << "flag clear";
    Manager().m_SetHarbourMasterFlag = true;
    ASSERT_LT(Island()->GetBuildingList(CIsland::CATEGORY_HARBOUR_MASTER, kPlayer).size(), 3u);
    Manager().RequestHarbourBuilding(kPier);
    ASSERT_EQ(Pending().size(), 1u);
    EXPECT_EQ(Pending()[0].m_Kind, 6);
    EXPECT_EQ(Pending()[0].m_GUIDs, std::vector<int32>{kPier});
    EXPECT_EQ(Pending()[0].m_IslandID, kIsland);
    EXPECT_EQ(Pending()[0].m_Priority, 1100);
    m_Computer.m_CityPlaner.m_MainIslandID = 99;
    Manager().RequestHarbourBuilding(kPier);
    EXPECT_EQ(Pending().size(), 1u) << "no main island";
}

// Capacity: the houses' room against the beggars of levels 1 and 2.
TEST_F(AIRessourcenManagerPlannersTest, CapacityIsAskedForWhenTheBeggarsOutnumberTheRoom)
{
    const CPropertyDataResidenceBuilding* data = CAssetDefinitions::GetInstance()->FindByGUID(kHouse)->GetResidenceBuilding();
    ASSERT_NE(data, nullptr);
    const int32 room = Island()->GetPlayerMapValue(kPlayer, kHouse) * data->GetMaxResidentCount(SFeatureList());
    Island()->SetLevelValue(CIsland::LEVEL_RESIDENT_COUNT, kPlayer, 1, room);
    Island()->SetLevelValue(CIsland::LEVEL_RESIDENT_COUNT, kPlayer, 2, 0);
    Manager().RequestCapacityBuilding(kHouse, kIsland);
    EXPECT_TRUE(Pending().empty()) << "room for every beggar";
    Island()->SetLevelValue(CIsland::LEVEL_RESIDENT_COUNT, kPlayer, 1, room - 3);
    Island()->SetLevelValue(CIsland::LEVEL_RESIDENT_COUNT, kPlayer, 2, 4);
    Manager().RequestCapacityBuilding(kHouse, kIsland);
    ASSERT_EQ(Pending().size(), 1u);
    EXPECT_EQ(Pending()[0].m_Kind, 5);
    EXPECT_EQ(Pending()[0].m_GUIDs, std::vector<int32>{kHouse});
    EXPECT_EQ(Pending()[0].m_Priority, room - 3 + 850);
    EXPECT_TRUE(Pending()[0].m_Started);
    // A GUID without residence data, or no island: nothing.
    Manager().RequestCapacityBuilding(107002, kIsland);
    Manager().RequestCapacityBuilding(kHouse, 99);
    EXPECT_EQ(Pending().size(), 1u);
}

// Pausing stops the running productions of the GUID on the island only.
TEST_F(AIRessourcenManagerPlannersTest, PausingStopsTheRunningProductionsOfTheGuidOnly)
{
    // Task-based works of the test's assets.
    constexpr int32 kFarm = 118006;
    constexpr int32 kSmelter = 118007;
    std::vector<CPropertyProduction*> farms;
    CPropertyProduction* smelter = nullptr;
    int32 column = 0;
    for (const int32 guid : {kFarm, kFarm, kSmelter}) {
        const CFixedVector3 at = Ground(TileCentre(kFreeX + column, kFreeZ));
        column += 8;
        CHandle* object = GetHandleByHID(m_World->CreateObjectHID("", 0, "", kPlayer, &at, 0, guid, 0, 0), m_World);
        ASSERT_NE(object, nullptr) << guid;
        ASSERT_EQ(object->GetIslandID(), kIsland);
        auto* production = dynamic_cast<CPropertyProduction*>(object->GetProperty(PROPERTYTYPE_FARM));
        if (!production)
            production = dynamic_cast<CPropertyProduction*>(object->GetProperty(PROPERTYTYPE_FACTORY));
        ASSERT_NE(production, nullptr) << guid;
        ASSERT_FALSE(production->IsProductionStopped());
        if (guid == kFarm)
            farms.push_back(production);
        else
            smelter = production;
    }
    Manager().PauseProduction(99, kFarm);
    EXPECT_FALSE(farms[0]->IsProductionStopped()) << "another island";
    Manager().PauseProduction(kIsland, kFarm);
    EXPECT_TRUE(farms[0]->IsProductionStopped());
    EXPECT_TRUE(farms[1]->IsProductionStopped());
    EXPECT_FALSE(smelter->IsProductionStopped());
    // A paused one stays paused.
    Manager().PauseProduction(kIsland, kFarm);
    EXPECT_TRUE(farms[0]->IsProductionStopped());
}

// A neutral building of an unplayed slot whose target lies in reach of the
// player's trading post but more than 12 tiles from it gets a connector of
// the GUID on the rings round the target; a target out of reach, or a slot
// someone plays, gets none.
TEST_F(AIRessourcenManagerPlannersTest, ANeutralBuildingInReachGetsAConnectorNearItsTarget)
{
    constexpr int32 kNeutralOwner = 8;
    constexpr int32 kChapel = 107002;
    CPlayer* owner = m_Engine->GetPlayer(kNeutralOwner);
    ASSERT_NE(owner, nullptr);
    ASSERT_EQ(owner->m_UsingPlayer, -1);
    const CHandle* kontor = GetHandleByHID(Island()->GetWarehouseHID(kPlayer), m_World);
    ASSERT_NE(kontor, nullptr);
    int32 radius = 0;
    ASSERT_TRUE(m_World->GetInfluenceRadius(kConnector, kIsland, kPlayer, radius));
    ASSERT_EQ(radius, 10);
    const auto count = [&] {
        size_t n = 0;
        for (const CBaseObject* object : AllObjects(*m_World))
            n += object->m_GUID == kConnector && object->m_PlayerID == kPlayer ? 1 : 0;
        return n;
    };
    const auto slotAt = [&](int64 dx, int64 dz) {
        const CFixedVector3 target(kontor->m_Position.m_x + dx * 4096, 0, kontor->m_Position.m_z + dz * 4096);
        const CFixedVector3 away(kontor->m_Position.m_x - 10 * 4096, 0, kontor->m_Position.m_z - 20 * 4096);
        CNativeSlot slot;
        slot.m_BuildingID = m_World->CreateObjectHID("", 0, "", kNeutralOwner, &away, 0, kChapel, 0, 0);
        slot.m_GateID = m_World->CreateObjectHID("", 0, "", kNeutralOwner, &target, 0, kChapel, 0, 0);
        EXPECT_NE(GetHandleByHID(slot.m_BuildingID, m_World), nullptr);
        EXPECT_NE(GetHandleByHID(slot.m_GateID, m_World), nullptr);
        m_World->GetIsland(kIsland, false)->NativeSlots = {slot};
        return target;
    };
    // 25 tiles away: out of reach.
    slotAt(7, -24);
    Manager().CheckNeutralBuildingConnectivity(kConnector);
    EXPECT_EQ(count(), 0u);
    // 18.8 tiles: in reach, no trading post within 12 tiles.
    const CFixedVector3 target = slotAt(8, -17);
    owner->m_UsingPlayer = 0;
    Manager().CheckNeutralBuildingConnectivity(kConnector);
    EXPECT_EQ(count(), 0u) << "a played slot";
    owner->m_UsingPlayer = -1;
    Manager().CheckNeutralBuildingConnectivity(kConnector);
    ASSERT_EQ(count(), 1u);
    for (const CBaseObject* object : AllObjects(*m_World))
        if (object->m_GUID == kConnector) {
            const CHandle* connector = GetHandleByHID(object->m_ID, m_World);
            ASSERT_NE(connector, nullptr);
            EXPECT_LE(std::llabs(connector->m_Position.m_x - target.m_x), 10 * 4096 + 2048);
            EXPECT_LE(std::llabs(connector->m_Position.m_z - target.m_z), 10 * 4096 + 2048);
            EXPECT_EQ(connector->GetIslandID(), kIsland);
        }
}

} // namespace
