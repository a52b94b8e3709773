#include "Game/Island/Island.h"

#include "tests/Game/PlayerTestSupport.h"

#include "Game/FeedbackGridManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/EnumNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int32 kQuestItem = 20005;
constexpr int32 kPlainItem = 20001;

// The element names of a saved island, in the order of the savegame form.
std::vector<std::string> ExpectedIslandElements()
{
    std::vector<std::string> names;
    for (int32 i = 0; i < 30; ++i)
        names.push_back("Warehouse" + std::to_string(i));
    for (const char* name : {"m_ScriptStartList", "m_automaticUpgrade", "m_DowngradeList", "m_NextUpgradeChargeUsable",
                             "m_ResidentCount", "m_CurLevel", "m_HighestCityStatus", "ResidentLevels", "m_IslandID",
                             "m_GuidCount"})
        names.push_back(name);
    for (int32 category = 0; category < kBuildingTypeCount; ++category)
        names.push_back(std::string("m_BuildingLists") + BuildingTypeToName(category));
    for (const char* name : {"m_ResourceObjectList", "m_RangeCombatTroopCount", "m_CloseCombatTroopCount",
                             "m_Maintenance", "m_FeedBackGrid", "m_AnimalGrid"})
        names.push_back(name);
    for (int32 i = 0; i < 30; ++i)
        names.push_back("m_CityName" + std::to_string(i));
    for (const char* name :
         {"m_temporaryCityName", "m_Tendency", "m_TendencyTick", "m_ResidentLevelReached", "m_IslandFertility",
          "binNoriaInfluenceCount", "binNoriaInfluence", "m_Norias", "m_Cooldown", "m_MilitaryBases",
          "m_MarchingArmies", "m_MilitaryTopologyLookup", "m_PlayerGUIDUpgrades", "m_PlayerUpgrades",
          "m_HighestCityStatusEver", "m_WalkingUpdateHIDs", "m_TendencyBorder"})
        names.push_back(name);
    return names;
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::string Cut(const std::string& text, const std::string& name)
{
    const size_t begin = text.find("<" + name + ">");
    const std::string close = "</" + name + ">";
    const size_t end = text.find(close, begin);
    if (begin == std::string::npos || end == std::string::npos)
        return text;
    return text.substr(0, begin) + text.substr(end + close.size());
}
} // namespace

TEST(IslandTest, ConstructionDefaults)
{
    CIsland island(2);
    for (int32 player = 0; player < 8; ++player) {
        for (int32 level = 0; level < 11; ++level) {
            EXPECT_EQ(island.GetTaxPerLevel(player, level), 50);
            const bool taxed = level == 4 || level == 5 || level >= 7;
            EXPECT_EQ(island.GetLevelValue(CIsland::LEVEL_TAX_SCREW_PIN, player, level), taxed ? 5 : 0);
        }
        EXPECT_TRUE(island.GetAutomaticUpgrade(player));
    }
    for (int32 player = 0; player < 30; ++player) {
        ASSERT_NE(island.GetWarehouse(player), nullptr);
        EXPECT_EQ(island.GetWarehouse(player)->GetCapacity(), 999);
        EXPECT_EQ(island.GetWarehouse(player)->GetPlayerID(), player);
    }
    EXPECT_EQ(island.GetTendencyBorder(), 1600);
    EXPECT_EQ(island.GetCooldown(0), -1);
    EXPECT_EQ(island.GetStreetChangeTime(), 200);
    EXPECT_NE(island.GetIslandFertility(), nullptr);
}

TEST(IslandTest, AccessorsCheckTheirTableWidth)
{
    CIsland island(1);
    struct Case {
        int32 player;
        bool resident;
        bool slot;
    };
    for (const Case& c : {Case {0, true, true}, Case {7, true, true}, Case {8, false, true}, Case {29, false, true},
                          Case {30, false, false}, Case {-1, false, false}}) {
        SCOPED_TRACE(c.player);
        island.SetResidentCount(c.player, 40);
        island.SetLevelValue(CIsland::LEVEL_RESIDENT_COUNT, c.player, 7, 12);
        island.RegisterObject(CIsland::CATEGORY_KONTOR, c.player, 500 + c.player);
        island.AddGuidCount(c.player, 104101, 2);
        EXPECT_EQ(island.GetResidentCount(c.player), c.resident ? 40 : 0);
        EXPECT_EQ(island.GetResidentCountPerLevel(c.player, 7), c.resident ? 12 : 0);
        EXPECT_EQ(island.GetTaxPerLevel(c.player, 7), c.resident ? 50 : 0);
        EXPECT_TRUE(island.GetUpgradeList(c.player, 7).empty());
        EXPECT_EQ(island.GetMaintenance(c.player, 0), c.resident ? 0 : -1);
        EXPECT_EQ(island.GetWarehouse(c.player) != nullptr, c.slot);
        EXPECT_EQ(island.GetWarehouseHID(c.player), c.slot ? 500 + c.player : -1);
        EXPECT_EQ(island.IsSettledBy(c.player), c.slot);
        EXPECT_EQ(island.GetPlayerMapValue(c.player, 104101), c.slot ? 2 : 0);
        EXPECT_EQ(island.GetPlayerUpgrades(c.player) != nullptr, c.slot);
        EXPECT_TRUE(island.GetCityName(c.player).IsEmpty());
    }
    EXPECT_EQ(island.SumGuidCount(104101), 8);
    EXPECT_EQ(island.CountObjects(-1), 4);
}

TEST(IslandTest, MilitaryBasesGoToTheOwnerSlot)
{
    CIsland island(1);
    struct Case {
        int32 owner;
        int32 slot;
    };
    for (const Case& c : {Case {3, 3}, Case {7, 7}, Case {8, 8}, Case {29, 8}}) {
        island.RegisterObject(CIsland::CATEGORY_FORT, c.owner, 100 + c.owner);
        EXPECT_EQ(island.GetMilitaryBases(c.slot).back(), 100 + c.owner);
    }
    island.RegisterObject(CIsland::CATEGORY_MILITARY, 15, 115);
    EXPECT_EQ(island.GetMilitaryBases(8), (std::vector<int32> {108, 129}));
    EXPECT_EQ(island.GetBuildingList(CIsland::CATEGORY_MILITARY, 15), (std::vector<int32> {115}));
    island.RegisterObject(CIsland::CATEGORY_FARM, 3, 200);
    EXPECT_EQ(island.GetMilitaryBases(3), (std::vector<int32> {103}));
    island.UnregisterObject(CIsland::CATEGORY_FORT, 29, 129);
    EXPECT_EQ(island.GetMilitaryBases(8), (std::vector<int32> {108}));
    EXPECT_EQ(island.GetFortHID(3), 103);

    island.AddHarbourObject(2, 9);
    island.AddHarbourObject(2, 9);
    EXPECT_EQ(island.GetHarbourObjects(2), (std::vector<int32> {9}));
    island.RemoveHarbourObject(2, 9);
    EXPECT_TRUE(island.GetHarbourObjects(2).empty());
    island.AddAreaBlocker(4);
    island.AddAreaBlocker(4);
    EXPECT_EQ(island.GetAreaBlockers(), (std::vector<int32> {4}));
}

TEST(IslandTest, TickEmptiesTheScriptQueueAndDropsMissingWalkers)
{
    for (int32 id : {0, 2}) {
        CIsland island(id);
        island.SetArea(id, 0, 0, 10, 10);
        EXPECT_EQ(island.GetFeedbackGrid() != nullptr, id != 0);
        island.QueueScriptStart(-1, "Kontor(2)", 1);
        island.QueueScriptStart(5, "Patrol(1,2)", 3);
        island.RemoveMarchingArmy(1, 77, false);
        island.Tick();
        EXPECT_TRUE(island.GetScriptStartList().empty());
        // The flag is not set yet, so the set waits.
        EXPECT_EQ(island.GetWalkingUpdateHIDs().size(), 1u);
        island.SetWalkingUpdatePending();
        island.Tick();
        EXPECT_TRUE(island.GetWalkingUpdateHIDs().empty());
    }
}

using IslandSavegameTest = CBundledGameTest;

class IslandSavegameForms : public CBundledGameTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(IslandSavegameForms, AFullyPopulatedIslandRoundTripsInTheOrderOfTheForm)
{
    const bool binary = GetParam();
    CIsland source(2, World());
    source.SetArea(2, 10, 20, 30, 40);
    source.RegisterObject(CIsland::CATEGORY_KONTOR, 1, 501);
    source.RegisterObject(CIsland::CATEGORY_FORT, 9, 502);
    source.AddGuidCount(1, 104101, 3);
    source.SetResidentCount(1, 120);
    source.SetLevelValue(CIsland::LEVEL_TAX, 1, 7, 80);
    source.GetUpgradeListForChange(1, 7)->push_back({11, 12, 13});
    source.GetDowngradeListForChange(2)->push_back({21, 22, 23});
    source.SetMaintenance(1, 2, -77);
    source.SetCityName(1, CZQStringW("Harbour"), true);
    source.AddTendency(3, 4096);
    source.QueueScriptStart(-1, "Kontor(2)", 1);
    source.SetNoriaInfluence(4, 5, {1, 2, 3, 4, 5, 6});
    source.AddMarchingArmy(3, 600);
    source.AddWalkingUpdate(700);
    source.GetMilitaryTopologyLookup() = {{502}, {}};
    source.SetTendencyBorder(2000);
    CObjectEffect effect;
    effect.m_UpgradeGUID = 20003;
    ASSERT_TRUE(source.AddGUIDEffect(1, 106002, effect));
    ASSERT_TRUE(source.AddIslandEffect(1, effect));
    CWarehouse& warehouse = *source.GetWarehouse(1);
    warehouse.AddStorageBuilding(800, 2000);
    warehouse.ChangeStock(1, 999);
    warehouse.ChangeStock(kQuestItem, 1, false, 4);
    source.GetWarehouse(2)->ChangeStock(kPlainItem, 1);

    const std::string bytes = WriteMember("Island", source, binary);
    EXPECT_EQ(ChildNames(bytes, "Island", binary), ExpectedIslandElements());

    AdvanceTime(1000);
    CIsland back(0, World());
    back.SetArea(2, 10, 20, 30, 40);
    ASSERT_TRUE(ReadMember(bytes, "Island", back, binary));
    EXPECT_EQ(WriteMember("Island", back, binary), bytes);
    EXPECT_EQ(back.GetIslandID(), 2);
    EXPECT_EQ(back.GetWarehouseHID(1), 501);
    EXPECT_EQ(back.GetMilitaryBases(8), (std::vector<int32> {502}));
    EXPECT_EQ(back.GetTaxPerLevel(1, 7), 80);
    EXPECT_EQ(back.GetUpgradeList(1, 7).front(), (SUpgradeQueueEntry {11, 12, 13}));
    EXPECT_EQ(back.GetMaintenance(1, 2), -77);
    EXPECT_EQ(back.GetPlayerMapValue(1, 104101), 3);
    EXPECT_EQ(back.GetNoriaInfluence().at({4, 5}), (SNoriaInfluence {1, 2, 3, 4, 5, 6}));
    // The queued script and the first storage building's "Kontor(2)".
    EXPECT_EQ(back.GetScriptStartList().size(), 2u);
    ASSERT_NE(back.GetPlayerGUIDUpgrades(1, 106002), nullptr);
    EXPECT_EQ(back.GetPlayerGUIDUpgrades(1, 106002)->GetUpgrades().size(), 1u);
    EXPECT_EQ(back.GetWarehouse(1)->GetStock(1), 999);
    EXPECT_EQ(back.GetWarehouse(1)->GetStock(kQuestItem, 4), 1000);
    EXPECT_EQ(back.GetWarehouse(1)->GetStorageBuildings().at(800), 2000);
    EXPECT_EQ(back.GetWarehouse(2)->GetStock(kPlainItem), 1000);
    EXPECT_EQ(back.GetFeedbackGrid()->GetIsland(), &back);
    // Both change stamps lie 200 ms past the time of loading.
    EXPECT_EQ(back.GetStreetChangeTime(), World()->GetGameTime() + 200);
    EXPECT_EQ(back.GetObjectChangeTime(), World()->GetGameTime() + 200);
}

INSTANTIATE_TEST_SUITE_P(BothForms, IslandSavegameForms, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Binary" : "Xml"; });

TEST_F(IslandSavegameTest, TheOlderNoriaMapFormIsReadAndWrittenAsBlocks)
{
    CIsland source(1, World());
    const std::string text = WriteMember("Island", source, false);
    std::string older = Cut(Cut(text, "binNoriaInfluenceCount"), "binNoriaInfluence");
    older = Replace(older, "<m_Norias>",
                    "<m_NoriaInfluence><k><x>3</x><y>9</y></k><v><layer1>7</layer1><max3>8</max3></v>"
                    "</m_NoriaInfluence><m_Norias>");
    CIsland back(1, World());
    ASSERT_TRUE(ReadMember(older, "Island", back, false));
    EXPECT_EQ(back.GetNoriaInfluence().at({3, 9}), (SNoriaInfluence {7, 0, 0, 0, 0, 8}));
    const std::string again = WriteMember("Island", back, false);
    EXPECT_NE(again.find("<binNoriaInfluenceCount>1</binNoriaInfluenceCount>"), std::string::npos);
    EXPECT_EQ(again.find("m_NoriaInfluence"), std::string::npos);
}

TEST_F(IslandSavegameTest, AMissingResidentLevelsElementKeepsTheDefaults)
{
    CIsland source(1, World());
    source.SetLevelValue(CIsland::LEVEL_TAX, 2, 8, 10);
    source.SetLevelValue(CIsland::LEVEL_TAX_SCREW_PIN, 2, 8, 1);
    const std::string text = Cut(WriteMember("Island", source, false), "ResidentLevels");
    CIsland back(1, World());
    ASSERT_TRUE(ReadMember(text, "Island", back, false));
    EXPECT_EQ(back.GetTaxPerLevel(2, 8), 50);
    EXPECT_EQ(back.GetLevelValue(CIsland::LEVEL_TAX_SCREW_PIN, 2, 8), 5);
}

// --- Warehouse -------------------------------------------------------------------

using WarehouseTest = CBundledGameTest;

TEST_F(WarehouseTest, CapacityFollowsTheStorageBuildings)
{
    const int32 base = g_pBalancing->GetBaseStorage() * 1000;
    CIsland island(1, World());
    CWarehouse& warehouse = *island.GetWarehouse(2);
    warehouse.ChangeStock(1, 5000);
    EXPECT_EQ(warehouse.GetStock(1), 999);
    warehouse.AddStorageBuilding(40, 30000);
    EXPECT_EQ(warehouse.GetCapacity(), 999 + 30000 + base);
    warehouse.AddStorageBuilding(40, 30000);
    EXPECT_EQ(warehouse.GetStorage(), 60999);
    // The recorded buildings' sum wins over an unrecorded removal.
    CWarehouse second(&island, 3);
    second.AddStorageBuilding(41, 20000);
    second.RemoveStorageBuilding(99, false, 40000);
    EXPECT_EQ(second.GetStorage(), 20000);
    second.ChangeStock(2, 150);
    second.ChangeStock(2, -200);
    EXPECT_EQ(second.GetStock(2), 0);
    EXPECT_TRUE(second.GetProducts().empty());
    second.RemoveStorageBuilding(41, true, 0);
    second.RemoveStorageBuilding(41, true, 0);
    EXPECT_EQ(second.GetCapacity(), 0);
    EXPECT_EQ(second.CountFullWares(), 68);
}

TEST_F(WarehouseTest, ItemsCountInPiecesAndQuestItemsStack)
{
    CIsland island(1, World());
    CWarehouse& warehouse = *island.GetWarehouse(2);
    warehouse.ChangeStock(kPlainItem, 2000);
    EXPECT_EQ(warehouse.GetItems().size(), 2u);
    warehouse.ChangeStock(kPlainItem, 1500);
    EXPECT_EQ(warehouse.GetItems().size(), 1502u);
    warehouse.RemoveWare(kPlainItem);
    EXPECT_TRUE(warehouse.GetItems().empty());

    warehouse.AddStorageBuilding(1, 5000 - g_pBalancing->GetBaseStorage() * 1000);
    ASSERT_EQ(warehouse.GetCapacity(), 5999);
    warehouse.ChangeStock(kQuestItem, 4, false, 7);
    warehouse.ChangeStock(kQuestItem, 3, false, 7);
    ASSERT_EQ(warehouse.GetItems().size(), 1u);
    EXPECT_EQ(warehouse.GetItems()[0].Count, 5);
    warehouse.ChangeStock(kQuestItem, 2, false, 8);
    // Quest id 0 takes from any quest, first record first.
    warehouse.ChangeStock(kQuestItem, -6, false, 0);
    ASSERT_EQ(warehouse.GetItems().size(), 1u);
    EXPECT_EQ(warehouse.GetItems()[0], (SItemRecord {kQuestItem, 8, 1}));
    warehouse.RemoveQuestItems(8);
    EXPECT_TRUE(warehouse.GetItems().empty());
    // GUIDs that are no items are ignored.
    warehouse.ChangeStock(104101, 5);
    EXPECT_EQ(warehouse.GetStock(104101), 0);
}

TEST_F(WarehouseTest, ReservedStockAndTheKontorModule)
{
    CIsland island(3, World());
    CWarehouse& warehouse = *island.GetWarehouse(0);
    warehouse.AddStorageBuilding(1, 1000);
    warehouse.ChangeStock(5, 1500);
    warehouse.SetReservedStock(5, 2000);
    warehouse.SetReservedStock(70, 2000);
    EXPECT_EQ(warehouse.GetStock(5, 0, true), 0);
    EXPECT_EQ(warehouse.GetStock(5), 1500);
    EXPECT_EQ(warehouse.GetReservedStock(70), 0);
    warehouse.AddStorageBuilding(2, 1000);
    ASSERT_EQ(island.GetScriptStartList().size(), 1u);
    EXPECT_STREQ(island.GetScriptStartList().front().script.GetString(), "Kontor(3)");
    EXPECT_EQ(island.GetScriptStartList().front().hid, -1);
    EXPECT_TRUE(warehouse.IsKontorModuleStarted());
}

TEST_F(WarehouseTest, AWarehouseBelowATonKeepsItsStockAndItemsThroughSaving)
{
    CIsland island(1, World());
    CWarehouse& source = *island.GetWarehouse(4);
    source.ChangeStock(9, 999);
    source.ChangeStock(kPlainItem, 1);
    // A quest item stacks to capacity / 1000, none here: one read from a
    // savegame of a larger store stands for it.
    CWarehouse larger(&island, 4);
    larger.AddStorageBuilding(1, 1000);
    larger.ChangeStock(kQuestItem, 1, false, 3);
    ASSERT_TRUE(ReadMember(WriteMember("Warehouse", larger, false), "Warehouse", source, false));
    source.ChangeStock(9, 999);
    source.ChangeStock(kPlainItem, 1);
    // Down to the store of no building again.
    source.RemoveStorageBuilding(1, true, 0);
    ASSERT_EQ(source.GetStorage(), 999);
    ASSERT_EQ(source.GetItems().size(), 2u);
    const std::string bytes = WriteMember("Warehouse", source, false);
    CWarehouse back(&island, 4);
    ASSERT_TRUE(ReadMember(bytes, "Warehouse", back, false));
    EXPECT_EQ(back.GetStock(9), 999);
    EXPECT_EQ(back.GetStock(kQuestItem, 3), 1000);
    EXPECT_EQ(back.GetItems(), source.GetItems());
    // The older short form of four members still loads.
    const std::string shortForm = "<Warehouse><m_storage>999</m_storage><m_storageBuildings></m_storageBuildings>"
                                  "<m_KontorModuleStarted>0</m_KontorModuleStarted><m_PlayerID>4</m_PlayerID>"
                                  "</Warehouse>";
    CWarehouse older(&island, 4);
    ASSERT_TRUE(ReadMember(shortForm, "Warehouse", older, false));
    EXPECT_TRUE(older.GetProducts().empty());
    EXPECT_EQ(older.GetDemandSum(8), older.GetDemandHistory(8).size() * 100);
}

TEST_F(WarehouseTest, TheDebugDumpIsLatin1)
{
    CIsland island(2, World());
    island.SetLevelValue(CIsland::LEVEL_RESIDENT_COUNT, 1, 7, 30);
    island.SetLevelValue(CIsland::LEVEL_MISSING_GOODS, 1, 7, 2);
    CWarehouse& warehouse = *island.GetWarehouse(1);
    warehouse.ChangeStock(1, 500);
    std::vector<std::string> lines;
    warehouse.DumpDebugInfo(lines);
    const std::string rule = "-----------------------------";
    const std::vector<std::string> expected = {
        "Warenhaus f\xFCr Spieler 1 auf Insel 2", "StorageLimit: 0t", rule, "folgende Waren sind im Lager:",
        "Wood 500kg", rule, "Einkommen: 0", "Bilanz: 0", rule, "Peasant:", "Anzahl: 30",
        "Fehlende Bed\xFCrfnisse: 2", "MoralMalus: 0", "Fehlende Metropolenwaren: 0", rule};
    EXPECT_EQ(lines, expected);
}

TEST_F(WarehouseTest, TheUpgradeListCacheStaysParallel)
{
    CUpgradeList list;
    CObjectEffect noStandard;
    // 21001 is a talent feature without a standard group; 20003 has one.
    noStandard.m_UpgradeGUID = 21001;
    CObjectEffect standard;
    standard.m_UpgradeGUID = 20003;
    ASSERT_TRUE(list.Add(noStandard));
    ASSERT_TRUE(list.Add(standard));
    EXPECT_EQ(list.GetFeatureCache().size(), list.GetUpgrades().size());
    ASSERT_TRUE(list.RemoveAt(0));
    EXPECT_EQ(list.GetFeatureCache().size(), 1u);
    EXPECT_EQ(list.GetUpgrades().size(), 1u);
    ASSERT_NE(list.GetFeatureCache()[0], nullptr);
    EXPECT_FALSE(list.GetFeatures().IsEmpty());
}

// --- The islands of the bundled map --------------------------------------------------

TEST_F(IslandSavegameTest, TheBundledMapGivesEveryIslandItsObjectAndTheWarehousesTheirCapacity)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    ASSERT_TRUE(manager.LoadWorldFile(u"data/maps/FirstIsles.www"));
    EXPECT_EQ(manager.GetIslandCount(), 4);
    for (int32 id = 0; id <= 3; ++id) {
        CIsland* island = manager.GetIsland(id);
        ASSERT_NE(island, nullptr) << id;
        EXPECT_EQ(island->GetIslandID(), id);
        RECT rect {};
        ASSERT_TRUE(manager.GetIslandRect(id, rect)) << id;
        EXPECT_EQ(island->GetArea().left, rect.left) << id;
        EXPECT_EQ(island->GetArea().top, rect.top) << id;
        EXPECT_EQ(island->GetArea().right, rect.right) << id;
        EXPECT_EQ(island->GetArea().bottom, rect.bottom) << id;
        EXPECT_EQ(island->GetFeedbackGrid() != nullptr, id != 0) << id;
    }
    CWarehouse& warehouse = *manager.GetIsland(1)->GetWarehouse(0);
    EXPECT_TRUE(warehouse.GetProducts().empty());
    EXPECT_EQ(warehouse.GetCapacity(), 999);
    // The storage of the bundled storehouse, as the building property hands it over.
    const CPropertyDataContainer* storehouse = CAssetDefinitions::GetInstance()->FindByGUID(101002);
    ASSERT_NE(storehouse, nullptr);
    ASSERT_NE(storehouse->GetWarehouse(), nullptr);
    const int32 storage = storehouse->GetWarehouse()->GetCapacity(SFeatureList()) * 1000;
    EXPECT_EQ(storage, 20000);
    warehouse.AddStorageBuilding(9001, storage);
    EXPECT_EQ(warehouse.GetCapacity(), 999 + storage + g_pBalancing->GetBaseStorage() * 1000);
    warehouse.ChangeStock(3, 7000);
    warehouse.ChangeStock(3, -2500);
    EXPECT_EQ(warehouse.GetStock(3), 4500);

    const std::string bytes = WriteMember("Island", *manager.GetIsland(1), true);
    CIsland back(1, &manager);
    back.SetArea(1, 0, 0, 1, 1);
    ASSERT_TRUE(ReadMember(bytes, "Island", back, true));
    EXPECT_EQ(back.GetWarehouse(0)->GetStock(3), 4500);
    EXPECT_EQ(back.GetWarehouse(0)->GetCapacity(), warehouse.GetCapacity());
}
