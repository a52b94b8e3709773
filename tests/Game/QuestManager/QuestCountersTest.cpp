// The connection counters of the quest goals and preconditions on the bundled
// map's real objects: farms without fields, without their fertility, radius
// farms without resource, and the goal that wants no problem object and at
// least the number of objects counted at the start.

#include "tests/Game/Island/BuildingTestSupport.h"

#include "Game/Island/PropertyFarm.h"
#include "Game/Island/Warehouse.h"
#include "Game/Island/PropertyResource.h"
#include "Game/QuestManager/QuestInstance.h"
#include "data/QuestDefinitions.h"

#include <filesystem>
#include <fstream>
#include <functional>

using namespace BuildingTest;

namespace
{

constexpr int32 kForester = 109701;
constexpr int32 kIronVein = 109702;
constexpr int32 kVeinMine = 109703;
constexpr int32 kIronKind = 5;
constexpr int32 kApiary = 109707;
constexpr int32 kFarmQuest = 320010;
constexpr int32 kQuestGroup = 200502;
constexpr int32 kOwner = 1;

class QuestCountersTest : public BuildingWorld
{
protected:
    void SetUp() override
    {
        BuildingWorld::SetUp();
        ASSERT_NE(Warehouse(), nullptr);
        m_Warehouse = Warehouse()->m_Position;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove("data/maps/FirstIsles_Quests.xml", ignored);
        BuildingWorld::TearDown();
    }
    CFixedVector2 Near(double dx, double dz) const
    {
        return CFixedVector2(m_Warehouse.m_x + static_cast<int64>(dx * kTile),
                             m_Warehouse.m_z + static_cast<int64>(dz * kTile));
    }
    // A mine on a deposit holding the amount.
    CHandle* Mine(const CFixedVector2& at, int32 amount)
    {
        const CFixedVector3 position(at.m_x, 0, at.m_z);
        const int32 deposit = m_World->CreateObjectHID("", 0, "", 0, &position, 0, kIronVein, 0, 0);
        if (!GetHandleByHID(deposit, m_World))
            return nullptr;
        CGOPManager::IntValueTable& record = m_World->GetOrCreateIntValues(deposit);
        record[CPropertyResource::KEY_KIND] = kIronKind;
        record[CPropertyResource::KEY_AMOUNT] = amount;
        record[CPropertyResource::KEY_MAXIMUM] = 10000;
        const int32 hid = m_World->CreateObjectHID("", 0, "", 0, &position, 0, kVeinMine, 0, deposit);
        return GetHandleByHID(hid, m_World);
    }
    // The farm quest read beside the map, as a world's own quest file.
    const CQuestDataContainer* FarmQuest()
    {
        std::ofstream("data/maps/FirstIsles_Quests.xml")
            << "<AssetList><Groups><Group><GUID>200502</GUID><Assets><Asset><Template>Quest</Template><Values>"
               "<Standard><GUID>320010</GUID></Standard><Quest><QuestSender>30002</QuestSender></Quest>"
               "<FarmConnection><FarmsWithoutFertilityNeeded>1</FarmsWithoutFertilityNeeded></FarmConnection>"
               "</Values></Asset></Assets></Group></Groups></AssetList>";
        EXPECT_TRUE(GetQuestDefinitions()->LoadBase());
        EXPECT_TRUE(GetQuestDefinitions()->LoadBesideWorldFile(u"data/maps/FirstIsles.www"));
        return GetQuestDefinitions()->FindByGUID(kFarmQuest);
    }

    CFixedVector3 m_Warehouse;
};

} // namespace

TEST_F(QuestCountersTest, TheFarmCountersListTheProblemFarms)
{
    CHandle* wheat = Farm();
    CHandle* forester = FindObject(kForester, 0);
    ASSERT_NE(wheat, nullptr);
    ASSERT_NE(forester, nullptr);
    CHandle* fullMine = Mine(Near(-8, -6), 5000);
    CHandle* emptyMine = Mine(Near(-6, 4), 0);
    ASSERT_NE(fullMine, nullptr);
    ASSERT_NE(emptyMine, nullptr);
    // The map's wheat farm has its fields: a second one built here has none.
    CHandle* fieldless = Make(kWheatFarm, Near(4, 2));
    CHandle* apiary = Make(kApiary, Near(4, -6));
    ASSERT_NE(fieldless, nullptr);
    ASSERT_NE(apiary, nullptr);
    Tick();

    CQuestInstance quest;
    struct SCase {
        const char* m_Name;
        std::function<int32(int32&)> m_Count;
        int32 m_Total;
        std::vector<int32> m_Problems;
    };
    // Island 1 offers wheat but no bees: the apiary, its own field, lacks its
    // fertility; foresters are no field farms but are counted for fertility.
    const SCase cases[] = {
        {"field farms", [&](int32& total) { return quest.CountFarms(0, false, total); }, 3, {fieldless->m_ID}},
        {"radius farms", [&](int32& total) { return quest.CountFarms(0, true, total); }, 2, {emptyMine->m_ID}},
        {"fertility", [&](int32& total) { return quest.CountFarmsWithoutFertility(0, total); }, 6, {apiary->m_ID}},
        {"other player", [&](int32& total) { return quest.CountFarmsWithoutFertility(3, total); }, 0, {}},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Name);
        int32 total = -5;
        EXPECT_EQ(test.m_Count(total), static_cast<int32>(test.m_Problems.size()));
        EXPECT_EQ(total, test.m_Total);
        EXPECT_EQ(quest.GetProblemObjects(), test.m_Problems);
    }
    // A marketplace state is not known yet: the count says so.
    int32 total = -5;
    EXPECT_EQ(quest.CountHousesWithoutMarketplace(0, total), -1);
    EXPECT_TRUE(quest.GetProblemObjects().empty());
}

TEST_F(QuestCountersTest, AFarmGoalWantsNoProblemAndTheFarmsCountedAtTheStart)
{
    const CQuestDataContainer* definition = FarmQuest();
    ASSERT_NE(definition, nullptr);
    CQuestInstance quest;
    quest.Init(1, kOwner, definition, kQuestGroup);
    quest.m_PlayerData[0] = CQuestPlayerData();
    m_Engine->GetPlayer(0)->SetActive(true);
    // Island 1 offers no bees.
    CHandle* apiary = Make(kApiary, Near(4, -6));
    ASSERT_NE(apiary, nullptr);
    Tick();
    int32 total = 0;
    ASSERT_EQ(quest.CountFarmsWithoutFertility(0, total), 1);
    // The start noted the farms; the apiary still lacks its crop.
    quest.m_NeededObjectsWithoutProblems = total - 1;
    EXPECT_FALSE(quest.IsReached(0));
    EXPECT_EQ(quest.GetProblemObjects(), std::vector<int32>{apiary->m_ID});
    // Torn down, nothing lacks its crop, and enough farms are left.
    m_World->RemoveObject(apiary);
    Tick();
    EXPECT_EQ(quest.CountFarmsWithoutFertility(0, total), 0);
    EXPECT_EQ(total, quest.m_NeededObjectsWithoutProblems);
    EXPECT_TRUE(quest.IsReached(0));
    // Fewer farms than at the start: not reached.
    quest.m_NeededObjectsWithoutProblems = total + 1;
    EXPECT_FALSE(quest.IsReached(0));
}

// The economy preconditions on the player's main island: a tax screw pin at
// the wanted step (-1: any other than 0 and 5) and the full warehouse slots.
TEST_F(QuestCountersTest, TheEconomyPreconditionsReadTheMainIslandsTaxesAndStock)
{
    std::ofstream("data/maps/FirstIsles_Quests.xml")
        << "<AssetList><Groups><Group><GUID>200502</GUID><Assets>"
           "<Asset><Template>Quest</Template><Values><Standard><GUID>320011</GUID></Standard>"
           "<Quest><QuestSender>30002</QuestSender></Quest><EconomyPreconditions><TaxScrew>-1</TaxScrew>"
           "</EconomyPreconditions></Values></Asset>"
           "<Asset><Template>Quest</Template><Values><Standard><GUID>320012</GUID></Standard>"
           "<Quest><QuestSender>30002</QuestSender></Quest><EconomyPreconditions>"
           "<FullWarehouseSlotsNeeded>1</FullWarehouseSlotsNeeded></EconomyPreconditions></Values></Asset>"
           "</Assets></Group></Groups></AssetList>";
    ASSERT_TRUE(GetQuestDefinitions()->LoadBase());
    ASSERT_TRUE(GetQuestDefinitions()->LoadBesideWorldFile(u"data/maps/FirstIsles.www"));
    m_Engine->GetPlayer(0)->SetActive(true);
    m_Engine->GetPlayer(kOwner)->SetFoundPlayer(0, CFixedVector3(), true);
    const int32 islandId = m_World->GetPlayerMainIsland(0);
    CIsland* island = m_World->GetIsland(islandId);
    ASSERT_NE(island, nullptr);
    CQuestInstance taxes;
    taxes.Init(1, kOwner, GetQuestDefinitions()->FindByGUID(320011), kQuestGroup);
    CQuestInstance stock;
    stock.Init(2, kOwner, GetQuestDefinitions()->FindByGUID(320012), kQuestGroup);

    // Every pin at 0 or 5: no other setting.
    for (int32 level = 0; level < 11; ++level)
        island->SetTaxScrewPin(0, level, level % 2 == 0 ? 0 : 5);
    EXPECT_FALSE(taxes.CheckPreconditions(0));
    island->SetTaxScrewPin(0, 8, 3);
    EXPECT_TRUE(taxes.CheckPreconditions(0));

    CWarehouse* warehouse = island->GetWarehouse(0);
    ASSERT_NE(warehouse, nullptr);
    for (int32 ware = 1; ware < kWareCount; ++ware)
        if (warehouse->GetStock(ware) >= warehouse->GetCapacity())
            warehouse->ChangeStock(ware, -warehouse->GetStock(ware));
    EXPECT_FALSE(stock.CheckPreconditions(0));
    warehouse->ChangeStock(1, warehouse->GetCapacity() - warehouse->GetStock(1));
    ASSERT_EQ(warehouse->GetStock(1), warehouse->GetCapacity());
    EXPECT_TRUE(stock.CheckPreconditions(0));
}
