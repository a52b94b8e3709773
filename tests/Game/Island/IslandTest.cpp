/*
 * Drives islands and their warehouses through their public calls, first as bare objects without a
 * world, then inside a bundled world and map. A typical savegame test fills an object, writes it
 * with WriteMember, reads it into a differently prepared second object and compares the two. Stock
 * is counted in thousandths of a ton, so a new warehouse, which holds 999, stays just below one
 * ton. Player tables come in two widths, 8 residents and 30 slots, and many cases sit on those
 * edges. Recording doubles show what is handed to the AI engine and the GUI.
 */
#include "Game/Island/Island.h"

#include "tests/Game/PlayerTestSupport.h"
#include "tests/Game/RecordingDoubles.h"
#include "tests/platform/ScopedGameFiles.h"

#include "Game/FeedbackGridManager.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/EnumNames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The two items are stored differently: pieces of the quest item share one record per quest up to
// a limit, while the plain item takes a record for each piece.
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
    // One list element per building type, named after the type, so a new type lengthens the
    // expected form without a change here.
    for (int32 category = 0; category < kBuildingTypeCount; ++category)
        names.push_back(std::string("m_BuildingLists") + BuildingTypeToName(category));
    for (const char* name : {"m_ResourceObjectList", "m_RangeCombatTroopCount", "m_CloseCombatTroopCount",
                             "m_Maintenance", "m_FeedBackGrid", "m_AnimalGrid"})
        names.push_back(name);
    for (int32 i = 0; i < 30; ++i)
        names.push_back("m_CityName" + std::to_string(i));
    // The round trip test compares the whole vector, so the order counts as much as the names. A
    // member added to the savegame form has to be entered here at its place.
    for (const char* name :
         {"m_temporaryCityName", "m_Tendency", "m_TendencyTick", "m_ResidentLevelReached", "m_IslandFertility",
          "binNoriaInfluenceCount", "binNoriaInfluence", "m_Norias", "m_Cooldown", "m_MilitaryBases",
          "m_MarchingArmies", "m_MilitaryTopologyLookup", "m_PlayerGUIDUpgrades", "m_PlayerUpgrades",
          "m_HighestCityStatusEver", "m_WalkingUpdateHIDs", "m_TendencyBorder"})
        names.push_back(name);
    return names;
}

// Changes the first occurrence only. A text without the searched part comes back unchanged and
// without a failure, so the callers' own expectations have to notice it.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Removes the first element of that name with both its tags. The search includes the closing
// bracket, so cutting binNoriaInfluence does not hit binNoriaInfluenceCount. If either tag is
// missing, the text is returned as it was.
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
    // No world is passed, so the values checked below come from the constructor alone.
    CIsland island(2);
    for (int32 player = 0; player < 8; ++player) {
        for (int32 level = 0; level < 11; ++level) {
            // Levels 4, 5 and 7 to 10 start at step 5 with a tax of 100; levels 0 to 3 and 6 start
            // at step 0 with 50.
            const bool taxed = level == 4 || level == 5 || level >= 7;
            // Step 5 of a taxed level: no supply yet, so the steps down to 1
            // give 0 until the player's minimum step, which allows any tax.
            EXPECT_EQ(island.GetTaxPerLevel(player, level), taxed ? 100 : 50);
            EXPECT_EQ(island.GetLevelValue(CIsland::LEVEL_TAX_SCREW_PIN, player, level), taxed ? 5 : 0);
        }
        EXPECT_TRUE(island.GetAutomaticUpgrade(player));
    }
    for (int32 player = 0; player < 30; ++player) {
        ASSERT_NE(island.GetWarehouse(player), nullptr);
        // 999 is one short of a ton: a slot without a storage building holds loose stock but never
        // a full ton.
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
    // The players stand on both sides of the two limits. 0 and 7 are residents with a slot, 8 and
    // 29 have a slot only, 30 and -1 have neither.
    for (const Case& c : {Case {0, true, true}, Case {7, true, true}, Case {8, false, true}, Case {29, false, true},
                          Case {30, false, false}, Case {-1, false, false}}) {
        SCOPED_TRACE(c.player);
        // The writes go in for the invalid players too. They must be ignored, which the reads
        // below and the sums after the loop confirm.
        island.SetResidentCount(c.player, 40);
        island.SetLevelValue(CIsland::LEVEL_RESIDENT_COUNT, c.player, 7, 12);
        island.RegisterObject(CIsland::CATEGORY_KONTOR, c.player, 500 + c.player);
        island.AddGuidCount(c.player, 104101, 2);
        EXPECT_EQ(island.GetResidentCount(c.player), c.resident ? 40 : 0);
        EXPECT_EQ(island.GetResidentCountPerLevel(c.player, 7), c.resident ? 12 : 0);
        EXPECT_EQ(island.GetTaxPerLevel(c.player, 7), c.resident ? 100 : 0);
        EXPECT_TRUE(island.GetUpgradeList(c.player, 7).empty());
        // Maintenance tells the two cases apart: 0 is a resident without costs, -1 a player the
        // table does not hold.
        EXPECT_EQ(island.GetMaintenance(c.player, 0), c.resident ? 0 : -1);
        EXPECT_EQ(island.GetWarehouse(c.player) != nullptr, c.slot);
        EXPECT_EQ(island.GetWarehouseHID(c.player), c.slot ? 500 + c.player : -1);
        EXPECT_EQ(island.IsSettledBy(c.player), c.slot);
        EXPECT_EQ(island.GetPlayerMapValue(c.player, 104101), c.slot ? 2 : 0);
        EXPECT_EQ(island.GetPlayerUpgrades(c.player) != nullptr, c.slot);
        EXPECT_TRUE(island.GetCityName(c.player).IsEmpty());
    }
    // Four of the six players have a slot, so 4 x 2 counts remain. The writes for 30 and -1 must
    // not have landed in anyone's slot.
    EXPECT_EQ(island.SumGuidCount(104101), 8);
    EXPECT_EQ(island.CountObjects(-1), 4);
}

TEST(IslandTest, MilitaryBasesGoToTheOwnerSlot)
{
    // Owners 0 to 7 have a list of their own for military bases; all later owners share list 8.
    // The HIDs are 100 plus the owner, so 129 in list 8 is the fort of player 29.
    CIsland island(1);
    struct Case {
        int32 owner;
        int32 slot;
    };
    for (const Case& c : {Case {3, 3}, Case {7, 7}, Case {8, 8}, Case {29, 8}}) {
        island.RegisterObject(CIsland::CATEGORY_FORT, c.owner, 100 + c.owner);
        EXPECT_EQ(island.GetMilitaryBases(c.slot).back(), 100 + c.owner);
    }
    // Only some categories count as bases. This object enters the building list of player 15 but
    // not the shared list, and the farm below leaves the list of player 3 alone.
    island.RegisterObject(CIsland::CATEGORY_MILITARY, 15, 115);
    EXPECT_EQ(island.GetMilitaryBases(8), (std::vector<int32> {108, 129}));
    EXPECT_EQ(island.GetBuildingList(CIsland::CATEGORY_MILITARY, 15), (std::vector<int32> {115}));
    island.RegisterObject(CIsland::CATEGORY_FARM, 3, 200);
    EXPECT_EQ(island.GetMilitaryBases(3), (std::vector<int32> {103}));
    // Removal has to go through the same mapping from owner to list as registration, or 129 would
    // stay behind in list 8.
    island.UnregisterObject(CIsland::CATEGORY_FORT, 29, 129);
    EXPECT_EQ(island.GetMilitaryBases(8), (std::vector<int32> {108}));
    EXPECT_EQ(island.GetFortHID(3), 103);

    // Harbour objects and area blockers are kept without duplicates: after two additions a single
    // removal empties the list.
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
    // Island 0 gets no feedback grid and island 2 does, so the tick is run once without a grid and
    // once with one.
    for (int32 id : {0, 2}) {
        CIsland island(id);
        island.SetArea(id, 0, 0, 10, 10);
        EXPECT_EQ(island.GetFeedbackGrid() != nullptr, id != 0);
        island.QueueScriptStart(-1, "Kontor(2)", 1);
        island.QueueScriptStart(5, "Patrol(1,2)", 3);
        // Removing an army puts its HID into the walking update set. 77 names no object here,
        // since the island has no world, so the first tick after the flag is set drops it.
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

// The parameter chooses the savegame form: true is binary, false is text.
class IslandSavegameForms : public CBundledGameTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(IslandSavegameForms, AFullyPopulatedIslandRoundTripsInTheOrderOfTheForm)
{
    const bool binary = GetParam();
    // The source gets a non-default value in as many members as possible. One left at its default
    // would compare equal even if it were never read.
    CIsland source(2, World());
    source.SetArea(2, 10, 20, 30, 40);
    source.RegisterObject(CIsland::CATEGORY_KONTOR, 1, 501);
    // Player 9 has no base list of its own, so after loading the fort is expected in the shared
    // list 8.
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
    source.AddGUIDEffect(effect, 1, {106002}, 0);
    ASSERT_TRUE(source.AddIslandEffect(1, effect));
    CWarehouse& warehouse = *source.GetWarehouse(1);
    // An economy script in the copied data set, which the first storage asks for.
    const QuorTest::CScopedGameFiles kontorScript {"data/ai/Kontor.csl"};
    std::ofstream("data/ai/Kontor.csl") << "module Kontor(island)\n{\n}\n";
    // The first storage building queues the Kontor script again, beside the one queued by hand
    // above. That is why two entries are expected after loading.
    warehouse.AddStorageBuilding(800, 2000);
    warehouse.ChangeStock(1, 999);
    // One piece is added for quest 4. GetStock reports pieces in thousandths as well, so it reads
    // back as 1000.
    warehouse.ChangeStock(kQuestItem, 1, false, 4);
    source.GetWarehouse(2)->ChangeStock(kPlainItem, 1);

    const std::string bytes = WriteMember("Island", source, binary);
    EXPECT_EQ(ChildNames(bytes, "Island", binary), ExpectedIslandElements());

    // Time moves on between writing and reading, so change stamps taken from the moment of writing
    // would differ from those expected at the end.
    AdvanceTime(1000);
    CIsland back(0, World());
    // The saved elements include no area, so the reading island has to be given its own before the
    // read.
    back.SetArea(2, 10, 20, 30, 40);
    ASSERT_TRUE(ReadMember(bytes, "Island", back, binary));
    // Writing the loaded island again and comparing the bytes covers members that have no check of
    // their own below. A value lost, changed or moved by the read shows up here.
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
    // The grid must point at the island that was loaded, not at the one it was saved from.
    EXPECT_EQ(back.GetFeedbackGrid()->GetIsland(), &back);
    // Both change stamps lie 200 ms past the time of loading.
    EXPECT_EQ(back.GetStreetChangeTime(), World()->GetGameTime() + 200);
    EXPECT_EQ(back.GetObjectChangeTime(), World()->GetGameTime() + 200);
}

// The names replace the plain parameter index in the test output, so a failure says which form it
// concerns.
INSTANTIATE_TEST_SUITE_P(BothForms, IslandSavegameForms, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Binary" : "Xml"; });

TEST_F(IslandSavegameTest, TheOlderNoriaMapFormIsReadAndWrittenAsBlocks)
{
    CIsland source(1, World());
    const std::string text = WriteMember("Island", source, false);
    // Takes out both parts of the block form, so that the map form inserted below is the only
    // source of noria influence.
    std::string older = Cut(Cut(text, "binNoriaInfluenceCount"), "binNoriaInfluence");
    older = Replace(older, "<m_Norias>",
                    "<m_NoriaInfluence><k><x>3</x><y>9</y></k><v><layer1>7</layer1><max3>8</max3></v>"
                    "</m_NoriaInfluence><m_Norias>");
    CIsland back(1, World());
    ASSERT_TRUE(ReadMember(older, "Island", back, false));
    // The older entry names only two of the six values. The four left out read as 0.
    EXPECT_EQ(back.GetNoriaInfluence().at({3, 9}), (SNoriaInfluence {7, 0, 0, 0, 0, 8}));
    // Saving converts the old form for good: one counted block entry and no map element. The
    // second search cannot match the block's own name, because that has no underscore before
    // Noria.
    const std::string again = WriteMember("Island", back, false);
    EXPECT_NE(again.find("<binNoriaInfluenceCount>1</binNoriaInfluenceCount>"), std::string::npos);
    EXPECT_EQ(again.find("m_NoriaInfluence"), std::string::npos);
}

TEST_F(IslandSavegameTest, AMissingResidentLevelsElementKeepsTheDefaults)
{
    CIsland source(1, World());
    // Both values differ from the defaults of a taxed level. If they reached the new island in any
    // way, the tax would be 10 and the step 1 instead of 100 and 5.
    source.SetLevelValue(CIsland::LEVEL_TAX, 2, 8, 10);
    source.SetLevelValue(CIsland::LEVEL_TAX_SCREW_PIN, 2, 8, 1);
    const std::string text = Cut(WriteMember("Island", source, false), "ResidentLevels");
    CIsland back(1, World());
    ASSERT_TRUE(ReadMember(text, "Island", back, false));
    EXPECT_EQ(back.GetTaxPerLevel(2, 8), 100);
    EXPECT_EQ(back.GetLevelValue(CIsland::LEVEL_TAX_SCREW_PIN, 2, 8), 5);
}

TEST_F(IslandSavegameTest, ATaxSettingBeyondAPercentageIsReadAsItsNearestEnd)
{
    CIsland source(1, World());
    // The setter takes values outside 0 to 100 as they are, so a savegame with such values can be
    // written. The limit is applied while reading: 250 becomes 100, -40 becomes 0 and 73 stays.
    source.SetLevelValue(CIsland::LEVEL_TAX, 1, 7, 250);
    source.SetLevelValue(CIsland::LEVEL_TAX, 2, 8, -40);
    source.SetLevelValue(CIsland::LEVEL_TAX, 3, 9, 73);
    source.SetLevelValue(CIsland::LEVEL_RESIDENT_COUNT, 1, 7, 400);
    CIsland atTop(1, World());
    atTop.SetLevelValue(CIsland::LEVEL_TAX, 1, 7, 100);
    atTop.SetLevelValue(CIsland::LEVEL_RESIDENT_COUNT, 1, 7, 400);
    // Without residents both incomes would be 0 and the comparison below would prove nothing. Note
    // the order of arguments: GetIncome takes the level first, GetTaxRate the player.
    ASSERT_NE(atTop.GetIncome(7, 1), 0);
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "xml");
        CIsland back(1, World());
        ASSERT_TRUE(ReadMember(WriteMember("Island", source, binary), "Island", back, binary));
        EXPECT_EQ(back.GetTaxRate(1, 7), 100);
        EXPECT_EQ(back.GetTaxRate(2, 8), 0);
        EXPECT_EQ(back.GetTaxRate(3, 9), 73);
        // The income of the level is that of the highest setting, not more.
        EXPECT_EQ(back.GetIncome(7, 1), atTop.GetIncome(7, 1));
    }
}

// --- Warehouse -------------------------------------------------------------------

using WarehouseTest = CBundledGameTest;

TEST_F(WarehouseTest, CapacityFollowsTheStorageBuildings)
{
    // The balancing gives tons and the warehouse counts thousandths, hence the factor. GetCapacity
    // includes this base once a storage building stands; GetStorage leaves it out.
    const int32 base = g_pBalancing->GetBaseStorage() * 1000;
    CIsland island(1, World());
    CWarehouse& warehouse = *island.GetWarehouse(2);
    warehouse.ChangeStock(1, 5000);
    // An addition beyond the capacity is cut, not refused: of 5000 the store keeps 999.
    EXPECT_EQ(warehouse.GetStock(1), 999);
    warehouse.AddStorageBuilding(40, 30000);
    EXPECT_EQ(warehouse.GetCapacity(), 999 + 30000 + base);
    // The same HID adds up instead of replacing its first entry: 999 + 2 x 30000 = 60999.
    warehouse.AddStorageBuilding(40, 30000);
    EXPECT_EQ(warehouse.GetStorage(), 60999);
    // The recorded buildings' sum wins over an unrecorded removal.
    CWarehouse second(&island, 3);
    // Building 99 was never recorded, so its 40000 must not be taken off. The result is the plain
    // sum of the recorded buildings, 20000, without the initial 999.
    second.AddStorageBuilding(41, 20000);
    second.RemoveStorageBuilding(99, false, 40000);
    EXPECT_EQ(second.GetStorage(), 20000);
    second.ChangeStock(2, 150);
    // Taking more than there is stops at 0, and a ware at 0 leaves the product list instead of
    // staying as an empty entry.
    second.ChangeStock(2, -200);
    EXPECT_EQ(second.GetStock(2), 0);
    EXPECT_TRUE(second.GetProducts().empty());
    second.RemoveStorageBuilding(41, true, 0);
    // The repeated removal of the same building must change nothing, in particular not push the
    // store below 0.
    second.RemoveStorageBuilding(41, true, 0);
    EXPECT_EQ(second.GetCapacity(), 0);
    // With no capacity left, all 68 products count as full although nothing is in stock.
    EXPECT_EQ(second.CountFullWares(), 68);
}

TEST_F(WarehouseTest, ItemsCountInPiecesAndQuestItemsStack)
{
    CIsland island(1, World());
    CWarehouse& warehouse = *island.GetWarehouse(2);
    // For items an amount that is a multiple of 1000 is read as thousandths, any other amount as
    // pieces. 2000 therefore adds 2 records and 1500 adds 1500, together 1502.
    warehouse.ChangeStock(kPlainItem, 2000);
    EXPECT_EQ(warehouse.GetItems().size(), 2u);
    warehouse.ChangeStock(kPlainItem, 1500);
    EXPECT_EQ(warehouse.GetItems().size(), 1502u);
    warehouse.RemoveWare(kPlainItem);
    EXPECT_TRUE(warehouse.GetItems().empty());

    // The base storage is taken off in advance because the capacity adds it again: 999 + 5000 =
    // 5999. A quest item stacks up to 5999 / 1000 = 5 pieces.
    warehouse.AddStorageBuilding(1, 5000 - g_pBalancing->GetBaseStorage() * 1000);
    ASSERT_EQ(warehouse.GetCapacity(), 5999);
    warehouse.ChangeStock(kQuestItem, 4, false, 7);
    // 4 + 3 pieces meet the limit of 5. The surplus of 2 is dropped and does not open a second
    // record for quest 7.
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
    // An economy script in the copied data set, which the first storage asks for.
    const QuorTest::CScopedGameFiles kontorScript {"data/ai/Kontor.csl"};
    std::ofstream("data/ai/Kontor.csl") << "module Kontor(island)\n{\n}\n";
    warehouse.AddStorageBuilding(1, 1000);
    warehouse.ChangeStock(5, 1500);
    // More is reserved than is in stock. The amount free of reservations is then 0 and not -500,
    // while the plain query still shows all 1500. Index 70 lies beyond the 68 products and is
    // ignored.
    warehouse.SetReservedStock(5, 2000);
    warehouse.SetReservedStock(70, 2000);
    EXPECT_EQ(warehouse.GetStock(5, 0, true), 0);
    EXPECT_EQ(warehouse.GetStock(5), 1500);
    EXPECT_EQ(warehouse.GetReservedStock(70), 0);
    // The second storage building must not queue the module again. The script text carries the
    // island's number, 3, and the entry belongs to no object, hence the HID -1.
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
    // One storage building of 1000 lifts the capacity over a ton, which allows a stack of at least
    // one quest item.
    larger.AddStorageBuilding(1, 1000);
    larger.ChangeStock(kQuestItem, 1, false, 3);
    ASSERT_TRUE(ReadMember(WriteMember("Warehouse", larger, false), "Warehouse", source, false));
    // The read above replaced the contents of the source, so the ware and the plain item have to
    // be added again.
    source.ChangeStock(9, 999);
    source.ChangeStock(kPlainItem, 1);
    // Down to the store of no building again.
    source.RemoveStorageBuilding(1, true, 0);
    // Shrinking the store must not throw out what is already in it: both items are still there
    // although a quest item could no longer be added.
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
    // The short form has no demand history. The expected sum shows that the entries then keep
    // their starting value of 100.
    EXPECT_EQ(older.GetDemandSum(8), older.GetDemandHistory(8).size() * 100);
}

TEST_F(WarehouseTest, TheDebugDumpIsLatin1)
{
    CIsland island(2, World());
    // The levels are set directly on the island. The dump joins the stock of the warehouse with
    // the resident figures the island keeps for the same player.
    island.SetLevelValue(CIsland::LEVEL_RESIDENT_COUNT, 1, 7, 30);
    island.SetLevelValue(CIsland::LEVEL_MISSING_GOODS, 1, 7, 2);
    CWarehouse& warehouse = *island.GetWarehouse(1);
    warehouse.ChangeStock(1, 500);
    std::vector<std::string> lines;
    warehouse.DumpDebugInfo(lines);
    const std::string rule = "-----------------------------";
    // The umlauts are single Latin-1 bytes written as hex escapes. Such an escape swallows all hex
    // digits that follow; here it ends because the next letter is an r. Another word may need its
    // literal split at that place.
    const std::vector<std::string> expected = {
        "Warenhaus f\xFCr Spieler 1 auf Insel 2", "StorageLimit: 0t", rule, "folgende Waren sind im Lager:",
        // 30 peasants at the tax of step 5 pay 301 a hundred (300 for a small
        // city, rising to 360 at 1500): (30 x 301 x 150 + 5000) / 10000 = 135.
        "Wood 500kg", rule, "Einkommen: 135", "Bilanz: 135", rule, "Peasant:", "Anzahl: 30",
        "Fehlende Bed\xFCrfnisse: 2", "MoralMalus: 0", "Fehlende Metropolenwaren: 0", rule};
    EXPECT_EQ(lines, expected);
}

// --- The islands of the bundled map --------------------------------------------------

TEST_F(IslandSavegameTest, TheBundledMapGivesEveryIslandItsObjectAndTheWarehousesTheirCapacity)
{
    // A manager of its own, made without the other game parts, loads the map, so the counts do not
    // depend on the fixture's world.
    CWorldManager manager(nullptr, nullptr, nullptr);
    ASSERT_TRUE(manager.LoadWorldFile(u"data/maps/FirstIsles.www"));
    EXPECT_EQ(manager.GetIslandCount(), 9);
    for (int32 id = 0; id <= 8; ++id) {
        CIsland* island = manager.GetIsland(id);
        ASSERT_NE(island, nullptr) << id;
        EXPECT_EQ(island->GetIslandID(), id);
        RECT rect {};
        ASSERT_TRUE(manager.GetIslandRect(id, rect)) << id;
        EXPECT_EQ(island->GetArea().left, rect.left) << id;
        EXPECT_EQ(island->GetArea().top, rect.top) << id;
        EXPECT_EQ(island->GetArea().right, rect.right) << id;
        EXPECT_EQ(island->GetArea().bottom, rect.bottom) << id;
        // Island 0 is the one without a feedback grid, also when it comes from a map.
        EXPECT_EQ(island->GetFeedbackGrid() != nullptr, id != 0) << id;
    }
    CWarehouse& warehouse = *manager.GetIsland(1)->GetWarehouse(0);
    EXPECT_TRUE(warehouse.GetProducts().empty());
    // The map's Kontor counts its 30 t with the base storage.
    const int32 kontor = manager.GetIsland(1)->GetWarehouseHID(0);
    ASSERT_GT(kontor, 0);
    EXPECT_EQ(warehouse.GetStorageBuildings(), (std::map<int32, int32> {{kontor, 30000}}));
    // The three parts are the 999 every warehouse starts with, the Kontor's 30 t and the base
    // storage. The other parties' warehouses below are held to the same sum.
    const int32 mapCapacity = 999 + 30000 + g_pBalancing->GetBaseStorage() * 1000;
    EXPECT_EQ(warehouse.GetCapacity(), mapCapacity);
    // The four third parties' warehouses on their own islands count theirs alike.
    for (const auto& [island, player] :
         {std::pair {4, 8}, std::pair {5, 9}, std::pair {6, 11}, std::pair {7, 12}}) {
        const CWarehouse* party = manager.GetIsland(island)->GetWarehouse(player);
        ASSERT_NE(party, nullptr) << player;
        EXPECT_GT(manager.GetIsland(island)->GetWarehouseHID(player), 0) << player;
        EXPECT_EQ(party->GetCapacity(), mapCapacity) << player;
    }
    // The storage of the bundled storehouse, as the building property hands it over.
    const CPropertyDataContainer* storehouse = CAssetDefinitions::GetInstance()->FindByGUID(101002);
    ASSERT_NE(storehouse, nullptr);
    ASSERT_NE(storehouse->GetWarehouse(), nullptr);
    // The asset states 20 tons, asked for without any features that might change it; the factor
    // turns them into 20000.
    const int32 storage = storehouse->GetWarehouse()->GetCapacity(SFeatureList()) * 1000;
    EXPECT_EQ(storage, 20000);
    warehouse.AddStorageBuilding(9001, storage);
    // Only the building's own 20000 come on top. The base storage was already counted with the
    // Kontor and must not be added a second time.
    EXPECT_EQ(warehouse.GetCapacity(), mapCapacity + storage);
    warehouse.ChangeStock(3, 7000);
    warehouse.ChangeStock(3, -2500);
    EXPECT_EQ(warehouse.GetStock(3), 4500);

    const std::string bytes = WriteMember("Island", *manager.GetIsland(1), true);
    // The second island starts with an empty warehouse and another area, so stock and capacity can
    // only come from the bytes read.
    CIsland back(1, &manager);
    back.SetArea(1, 0, 0, 1, 1);
    ASSERT_TRUE(ReadMember(bytes, "Island", back, true));
    EXPECT_EQ(back.GetWarehouse(0)->GetStock(3), 4500);
    EXPECT_EQ(back.GetWarehouse(0)->GetCapacity(), warehouse.GetCapacity());
}

// --- Objects, tick and the world's tick order -------------------------------------

TEST(IslandTest, ForEachObjectVisitsOneCategoryOfOneOrAllPlayers)
{
    CIsland island(1);
    // Player 4 is registered before player 2 on purpose. A visit to all players (-1) goes by
    // player number, so 20 and 21 still come before 40; within one player the order of
    // registration holds.
    island.RegisterObject(CIsland::CATEGORY_FARM, 4, 40);
    island.RegisterObject(CIsland::CATEGORY_FARM, 2, 20);
    island.RegisterObject(CIsland::CATEGORY_FARM, 2, 21);
    island.RegisterObject(CIsland::CATEGORY_KONTOR, 2, 22);
    struct Case {
        int32 category;
        int32 player;
        std::vector<int32> hids;
    };
    // A player without objects, a player outside the slots and categories outside the lists all
    // visit nothing and do not fail.
    for (const Case& c : {Case {CIsland::CATEGORY_FARM, 2, {20, 21}}, Case {CIsland::CATEGORY_FARM, -1, {20, 21, 40}},
                          Case {CIsland::CATEGORY_KONTOR, 4, {}}, Case {CIsland::CATEGORY_FARM, 30, {}},
                          Case {24, -1, {}}, Case {-1, 2, {}}}) {
        std::vector<int32> seen;
        island.ForEachObject(c.category, c.player, [&seen](int32 hid) { seen.push_back(hid); });
        EXPECT_EQ(seen, c.hids) << c.category << " " << c.player;
    }
}

TEST_F(IslandSavegameTest, TheTickHandsEveryQueuedScriptToTheAIEngineAndDropsVanishedWalkers)
{
    auto* ki = new CRecordingKIControlEngine;
    // The engine double reports a failure for this script. The queue must still go on to the next
    // entry and end empty, so a failed start is not tried again.
    ki->m_Failing = {"Broken(1)"};
    m_Engine->ReplaceKIControlEngine(ki);
    ASSERT_TRUE(World()->LoadWorldFile(u"data/maps/FirstIsles.www"));
    const CFixedVector3 sea(4096 * 2, 0, 4096 * 2);
    // A real object in the world, needed as the counterpart to the vanished one: the tick keeps
    // its HID in the set.
    const int32 living = World()->CreateObjectHID("", 0, "", 0, &sea, 0, 104001, 0, 0);
    ASSERT_GT(living, 0);
    for (int32 id : {0, 2}) {
        SCOPED_TRACE(id);
        CIsland& island = *World()->GetIsland(id);
        // The map's own warehouses queued their city scripts while the world
        // loaded: hand those over first.
        island.Tick();
        // Forgets the starts caused by the map, so that the comparison below sees only the three
        // queued here.
        ki->m_Starts.clear();
        island.QueueScriptStart(-1, "Kontor(2)", 1);
        island.QueueScriptStart(5, "Broken(1)", 3);
        island.QueueScriptStart(7, "Patrol", 4);
        // A dead army's HID names no object any more.
        island.RemoveMarchingArmy(1, living + 500, false);
        island.AddWalkingUpdate(living);
        island.SetWalkingUpdatePending();
        island.Tick();
        using SStart = CRecordingKIControlEngine::SStart;
        // The recorder lists the values in the opposite order to QueueScriptStart: the last
        // argument first, then the script, then the HID. The scripts must arrive in the order they
        // were queued.
        EXPECT_EQ(ki->m_Starts, (std::vector<SStart> {{1, "Kontor(2)", -1}, {3, "Broken(1)", 5}, {4, "Patrol", 7}}));
        EXPECT_TRUE(island.GetScriptStartList().empty());
        EXPECT_EQ(island.GetWalkingUpdateHIDs(), (std::set<int32> {living}));
    }
}

namespace
{
// Records the steps of the world's tick.
class CTickOrderWorld : public CWorldManager
{
public:
    CTickOrderWorld() : CWorldManager(nullptr, nullptr, nullptr) {}
    std::vector<std::string> m_Steps;

protected:
    void UpdateActivePlayers() override
    {
        m_Steps.push_back("players");
        CWorldManager::UpdateActivePlayers();
    }
    void TickIslands() override
    {
        m_Steps.push_back("islands");
        CWorldManager::TickIslands();
    }
    void UpdateGrowingManager() override
    {
        m_Steps.push_back("growing manager");
        CWorldManager::UpdateGrowingManager();
    }
    void UpdateGameActions() override
    {
        m_Steps.push_back("game actions");
        CWorldManager::UpdateGameActions();
    }
};
} // namespace

// The order is part of the behaviour: a later step sees what the earlier ones changed in the same
// tick. The whole list is compared, so a step that is left out or run twice fails as well.
TEST(IslandTest, TheWorldTicksPlayersIslandsGrowingManagerAndThenTheGameActions)
{
    CTickOrderWorld world;
    world.RegisterIsland(1, RECT {0, 0, 8, 8});
    world.Tick();
    EXPECT_EQ(world.m_Steps,
              (std::vector<std::string> {"players", "islands", "growing manager", "game actions"}));
}

TEST_F(WarehouseTest, AStockBelowATonIsNotifiedWithTheFirstFullWare)
{
    CRecordingGUICore gui;
    CIsland island(2, World());
    CWarehouse& warehouse = *island.GetWarehouse(1);
    // Raises the capacity over a ton, without which no ware could ever be full and no message
    // could come.
    warehouse.AddStorageBuilding(1, 5000);
    using SMessage = CRecordingGUICore::SWindowMessage;
    // Nothing while no good holds a ton.
    warehouse.ChangeStock(3, 500);
    EXPECT_TRUE(gui.m_Messages.empty());
    // Ware 4 jumps straight to 2 t. The change concerns a ware that is not below a ton, so nothing
    // is posted although ware 3 still lies at 500.
    warehouse.ChangeStock(4, 2000);
    EXPECT_TRUE(gui.m_Messages.empty());
    // Now ware 3 changes to 600, still below a ton, while ware 4 is full. The message names island
    // 2, player 1, the low ware 3 and the full ware 4. Emptying ware 4 afterwards adds none.
    warehouse.ChangeStock(3, 100);
    warehouse.ChangeStock(4, -2000);
    EXPECT_EQ(gui.m_Messages, (std::vector<SMessage> {{100013, {2, 1, 3, 4}}}));
    // A warehouse without an island posts nothing.
    CWarehouse loose(nullptr, 1);
    loose.AddStorageBuilding(1, 5000);
    loose.ChangeStock(4, 2000);
    loose.ChangeStock(3, 100);
    EXPECT_EQ(gui.m_Messages.size(), 1u);
}

// --- Upgrade lists and object effects ---------------------------------------------

namespace
{
// The first two features come with the bundled definitions. The third is entered by
// AddGrouplessFeature and serves the case in which no feature data can be cached.
constexpr int32 kStandardFeature = 20003;
constexpr int32 kTalentFeature = 21001;
constexpr int32 kGrouplessFeature = 29001;

// Every feature read from the definitions has a standard group (its GUID
// lives there); one without any group is entered by hand.
void AddGrouplessFeature()
{
    CFeatureDefinitions::GetInstance()->StoreAsset(new CFeatureDataContainer(nullptr, false), kGrouplessFeature,
                                                    SDefinitionCursor {});
}

// Leaves the other two fields at their defaults, positive and shown. Tests that need them
// otherwise change the result.
CObjectEffect Effect(int32 guid, int32 endTime = 0)
{
    CObjectEffect effect;
    effect.m_UpgradeGUID = guid;
    effect.m_EffectEndTime = endTime;
    return effect;
}
} // namespace

using UpgradeListTest = CBundledGameTest;

TEST_F(UpgradeListTest, AddAndRemoveFollowTheRecords)
{
    CUpgradeList list;
    // 104101 is an asset, not a feature.
    EXPECT_FALSE(list.Add(Effect(104101)));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(list.GetFeatureCache().empty());
    ASSERT_TRUE(list.Add(Effect(kStandardFeature, 10)));
    // Equal effects are not merged: two sources of the same upgrade each have a record, and a
    // removal takes away one of them.
    ASSERT_TRUE(list.Add(Effect(kStandardFeature, 10)));
    EXPECT_EQ(list.GetUpgrades().size(), 2u);
    // All four fields must match.
    EXPECT_FALSE(list.Remove(Effect(kStandardFeature, 11)));
    CObjectEffect hidden = Effect(kStandardFeature, 10);
    hidden.m_ShowItemEffect = false;
    EXPECT_FALSE(list.Remove(hidden));
    EXPECT_TRUE(list.Remove(Effect(kStandardFeature, 10)));
    EXPECT_EQ(list.GetUpgrades().size(), 1u);
    EXPECT_EQ(list.GetFeatureCache().size(), 1u);
    // The return value says whether there was anything to clear, so the second call gives false.
    EXPECT_TRUE(list.Clear());
    EXPECT_FALSE(list.Clear());
}

TEST_F(UpgradeListTest, TheCacheKeepsOneEntryPerUpgrade)
{
    // The groupless upgrade has no feature to point at. Its cache entry is null instead of
    // missing, because otherwise the entries after it would slip by one against the upgrades.
    AddGrouplessFeature();
    CUpgradeList list;
    ASSERT_TRUE(list.Add(Effect(kGrouplessFeature)));
    ASSERT_TRUE(list.Add(Effect(kStandardFeature)));
    ASSERT_EQ(list.GetFeatureCache().size(), list.GetUpgrades().size());
    EXPECT_EQ(list.GetFeatureCache()[0], nullptr);
    // Removing the first record has to remove the null beside it. Afterwards index 0 holds the
    // standard feature in both lists; if only one had moved, the null would still be there.
    ASSERT_TRUE(list.RemoveAt(0));
    EXPECT_EQ(list.GetFeatureCache().size(), 1u);
    EXPECT_EQ(list.GetUpgrades(), (std::vector<CObjectEffect> {Effect(kStandardFeature)}));
    ASSERT_NE(list.GetFeatureCache()[0], nullptr);
    EXPECT_FALSE(list.GetFeatures().IsEmpty());
    // One record is left, so index 1 is already past the end. Both bad indexes are refused and
    // change nothing.
    EXPECT_FALSE(list.RemoveAt(1));
    EXPECT_FALSE(list.RemoveAt(-1));
}

TEST_F(UpgradeListTest, SavegameFormDropsRemovedFeaturesAndEmptyLists)
{
    CUpgradeList empty;
    const std::string none = WriteMember("List", empty, false);
    EXPECT_EQ(none.find("m_Upgrades"), std::string::npos);
    CUpgradeList back;
    // Filled beforehand so that the read has something to clear. Without the element the list must
    // become empty, not keep what it held.
    back.Add(Effect(kStandardFeature));
    ASSERT_TRUE(ReadMember(none, "List", back, false));
    EXPECT_TRUE(back.IsEmpty());

    CUpgradeList list;
    list.Add(Effect(kStandardFeature, 500));
    list.Add(Effect(kTalentFeature));
    for (bool binary : {false, true}) {
        CUpgradeList again;
        ASSERT_TRUE(ReadMember(WriteMember("List", list, binary), "List", again, binary));
        EXPECT_EQ(again.GetUpgrades(), list.GetUpgrades());
        EXPECT_EQ(again.GetFeatureCache().size(), 2u);
    }
    // A feature the definitions no longer hold is gone after loading.
    const std::string text = Replace(WriteMember("List", list, false), std::to_string(kTalentFeature), "29999");
    CUpgradeList loaded;
    ASSERT_TRUE(ReadMember(text, "List", loaded, false));
    EXPECT_EQ(loaded.GetUpgrades(), (std::vector<CObjectEffect> {Effect(kStandardFeature, 500)}));
}

using ObjectEffectTest = CBundledGameTest;

TEST_F(ObjectEffectTest, DefaultValuesWriteAnEmptyElement)
{
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        CObjectEffect effect;
        const std::string bytes = WriteMember("E", effect, binary);
        EXPECT_TRUE(ChildNames(bytes, "E", binary).empty());
        // Missing members read as their defaults: positive and shown.
        CObjectEffect back = Effect(5, 6);
        back.m_IsPositiveEffect = false;
        back.m_ShowItemEffect = false;
        ASSERT_TRUE(ReadMember(bytes, "E", back, binary));
        EXPECT_EQ(back, CObjectEffect {});
        CObjectEffect full = Effect(kStandardFeature, 900);
        full.m_IsPositiveEffect = false;
        // Only fields that differ from their defaults are written. m_ShowItemEffect is still true
        // here and therefore does not appear.
        EXPECT_EQ(ChildNames(WriteMember("E", full, binary), "E", binary),
                  (std::vector<std::string> {"m_UpgradeGUID", "m_IsPositiveEffect", "m_EffectEndTime"}));
        CObjectEffect fullBack;
        ASSERT_TRUE(ReadMember(WriteMember("E", full, binary), "E", fullBack, binary));
        EXPECT_EQ(fullBack, full);
    }
}

TEST_F(ObjectEffectTest, GUIDEffectsKeepOneListPerTypeWhileItHoldsEffects)
{
    CIsland island(1, World());
    const CObjectEffect effect = Effect(kStandardFeature);
    // The first type ends up with two equal effects and the second with one. The shared removal
    // below takes one from each, which leaves one list with a single entry and the other without
    // any.
    island.AddGUIDEffect(effect, 2, {106002, 106003}, 0);
    island.AddGUIDEffect(effect, 2, {106002}, 0);
    ASSERT_NE(island.GetPlayerGUIDUpgrades(2, 106002), nullptr);
    EXPECT_EQ(island.GetPlayerGUIDUpgrades(2, 106002)->GetUpgrades().size(), 2u);
    island.RemoveGUIDEffect(effect, 2, {106002, 106003}, 0);
    ASSERT_NE(island.GetPlayerGUIDUpgrades(2, 106002), nullptr);
    EXPECT_EQ(island.GetPlayerGUIDUpgrades(2, 106002)->GetUpgrades().size(), 1u);
    // The last effect of a type takes its list away.
    EXPECT_EQ(island.GetPlayerGUIDUpgrades(2, 106003), nullptr);
    island.RemoveGUIDEffect(effect, 2, {106002}, 0);
    EXPECT_EQ(island.GetPlayerGUIDUpgrades(2, 106002), nullptr);
    // Player 30 changes nothing.
    island.AddGUIDEffect(effect, 30, {106002}, 0);
    EXPECT_EQ(island.GetPlayerGUIDUpgrades(30, 106002), nullptr);
    EXPECT_FALSE(island.AddIslandEffect(30, effect));
    EXPECT_EQ(island.GetPlayerUpgrades(30), nullptr);
    // 29 is the last valid slot. Unlike the lists per type, a player's island list remains when
    // its last effect goes, so it is asked for emptiness and not for null.
    EXPECT_TRUE(island.AddIslandEffect(29, effect));
    EXPECT_EQ(island.GetPlayerUpgrades(29)->GetUpgrades().size(), 1u);
    EXPECT_TRUE(island.RemoveIslandEffect(29, effect));
    EXPECT_TRUE(island.GetPlayerUpgrades(29)->IsEmpty());
    // The world manager hands out the player's global lists.
    if (CPlayer* player = Player(0)) {
        EXPECT_EQ(World()->GetPlayerUpgrades(0), &player->m_GlobalUpgrades);
    }
    EXPECT_EQ(World()->GetPlayerUpgrades(30), nullptr);
}

// --- The islands through the world manager's archive -----------------------------

TEST_F(IslandSavegameTest, TheWorldManagerArchivesItsIslandsWithTheirWarehouses)
{
    ASSERT_TRUE(World()->LoadWorldFile(u"data/maps/FirstIsles.www"));
    CWarehouse& warehouse = *World()->GetIsland(1)->GetWarehouse(0);
    // Both the storage and the 7000 in stock differ from the freshly loaded map, so finding them
    // again shows that they came from the archive.
    warehouse.AddStorageBuilding(9001, 20000);
    warehouse.ChangeStock(3, 7000);
    World()->GetIsland(3)->SetCityName(5, CZQStringW(u"Haven"), false);
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        CTestMemoryFile file;
        {
            // The inner block ends the writing archive before the file's text is taken, so nothing
            // the archive still holds back can be lacking from it.
            CInOut archive;
            ASSERT_TRUE(archive.Open(&file, false, true, binary));
            archive.BeginElement("save");
            ASSERT_TRUE(World()->SerializeIslands(archive));
            archive.EndElement("save");
        }
        // The reader loads the same map first, so its islands exist already. The archive has to
        // fill them and not add more: the count stays at 9.
        CWorldManager loaded(nullptr, nullptr, nullptr);
        ASSERT_TRUE(loaded.LoadWorldFile(u"data/maps/FirstIsles.www"));
        CTestMemoryFile in(file.Text());
        CInOut archive;
        // The second argument separates the directions: false above writes, true here reads.
        ASSERT_TRUE(archive.Open(&in, true, true, binary));
        ASSERT_TRUE(archive.BeginElement("save"));
        ASSERT_TRUE(loaded.SerializeIslands(archive));
        archive.EndElement("save");
        EXPECT_EQ(loaded.GetIslandCount(), 9);
        EXPECT_EQ(loaded.GetIsland(1)->GetWarehouse(0)->GetStock(3), 7000);
        EXPECT_EQ(loaded.GetIsland(1)->GetWarehouse(0)->GetCapacity(), warehouse.GetCapacity());
        EXPECT_EQ(loaded.GetIsland(3)->GetCityName(5), CZQStringW(u"Haven"));
        EXPECT_NE(loaded.GetIsland(2)->GetFeedbackGrid(), nullptr);
    }
}

// The world's military area grid is not saved: a loaded island whose areas
// were found before the save writes them again, so a camp by its target
// attacks alike in the loaded game; an island never looked at stays without.
TEST_F(IslandSavegameTest, ALoadedIslandFindsItsMilitaryAreasAgain)
{
    ASSERT_TRUE(World()->LoadWorldFile(u"data/maps/FirstIsles.www"));
    CIsland* island = World()->GetIsland(1);
    // Area numbers exist only after this call. 0 stands for a tile without an area, hence the
    // check for at least 1.
    island->RecomputeMilitaryAreas();
    const CFixedVector3 at = GetHandleByHID(island->GetWarehouseHID(0), World())->m_Position;
    const POINT tile = PositionToTile(at);
    const int32 area = World()->GetMilitaryAreaID(tile);
    ASSERT_GE(area, 1);
    // Island 2's areas were never found: its warehouse tile has none.
    CIsland* other = World()->GetIsland(2);
    int32 otherHID = -1;
    // Looks for any warehouse on island 2 among the first four players and stops at the first one
    // found. The check after the loop makes sure that there was one.
    for (int32 player = 0; player < 4 && otherHID == -1; ++player)
        otherHID = other->GetWarehouseHID(player);
    ASSERT_NE(otherHID, -1);
    const POINT otherTile = PositionToTile(GetHandleByHID(otherHID, World())->m_Position);
    ASSERT_EQ(World()->GetMilitaryAreaID(otherTile), 0);
    CTestMemoryFile file;
    {
        CInOut archive;
        ASSERT_TRUE(archive.Open(&file, false, true, false));
        archive.BeginElement("save");
        ASSERT_TRUE(World()->SerializeIslands(archive));
        archive.EndElement("save");
    }
    CWorldManager loaded(nullptr, nullptr, nullptr);
    ASSERT_TRUE(loaded.LoadWorldFile(u"data/maps/FirstIsles.www"));
    // Loading the map alone finds no areas. The number seen after the read therefore comes from
    // the read.
    ASSERT_EQ(loaded.GetMilitaryAreaID(tile), 0);
    CTestMemoryFile in(file.Text());
    CInOut archive;
    ASSERT_TRUE(archive.Open(&in, true, true, false));
    ASSERT_TRUE(archive.BeginElement("save"));
    ASSERT_TRUE(loaded.SerializeIslands(archive));
    archive.EndElement("save");
    // The same tile must get the same number as before the save, not just some area.
    EXPECT_EQ(loaded.GetMilitaryAreaID(tile), area);
    // Loading must not find areas for an island that had none when it was saved.
    EXPECT_EQ(loaded.GetMilitaryAreaID(otherTile), 0);
    EXPECT_EQ(loaded.GetIsland(1)->GetMilitaryTopologyLookup().size(), island->GetMilitaryTopologyLookup().size());
}

TEST_F(WarehouseTest, WareGUIDsComeFromTheGUIBalancing)
{
    struct Case {
        int32 product;
        int32 guid;
    };
    // The bundled icon GUIDs are 130000 plus the product index.
    for (const Case& c : {Case {1, 130001}, Case {8, 130008}, Case {67, 130067}}) {
        EXPECT_EQ(GetWareGUID(c.product), c.guid) << c.product;
        EXPECT_EQ(GetWareIndex(c.guid), c.product) << c.product;
    }
    // Beyond the 68 products the argument is a GUID already.
    EXPECT_EQ(GetWareGUID(20001), 20001);
    // The way back is strict: a GUID that belongs to no ware gives -1 and is not passed through.
    EXPECT_EQ(GetWareIndex(20001), -1);
    CIsland island(1, World());
    // The first check ties the slots to the balancing, the second to the number the bundled data
    // holds, so a wrongly read balancing value is noticed too.
    EXPECT_EQ(island.GetWarehouse(0)->GetTradeSlotCount(), g_pGUIBalancing->GetMaxPassiveTradeSlots());
    EXPECT_EQ(island.GetWarehouse(0)->GetTradeSlotCount(), 6);
}
