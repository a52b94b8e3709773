// The trade panel, transfer and upgrade tags on the bundled map: the load
// quantity's text, the bought wares the warehouse has no room for, an
// object's upgrade costs and the island's upgrade queue of a level.

#include "tests/menus/TextTagWorldTest.h"

#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Components2/GOP/IslandRecord.h"
#include "Game/Island/BuildCosts.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyItemContainer.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/base/EnumNames.h"
#include "gui/text/TextEngine.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/texttags/TagCall.h"
#include "menus/texttags/TextTagProcessor.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using texttagtest::Narrow;

// Expands text tags through the GUI's text engine on a game of the bundled map and compares the
// result with an expected string. A test puts texts under the ids the tag reads, brings the world
// into a state (stock, queue, selection, items), calls Expand and then varies that state. Colours,
// wares and icons are therefore visible as plain text, while marks such as [CR] and [DEFAULTCOLOR]
// stay in the result as they are. The balancing config, the load quantity and the local player are
// shared with other code, so tests that change them put them back. Tags that depend on an object
// read the current selection, so selecting comes before expanding.
class TextTagTradeTest : public CTextTagWorldTest
{
protected:
    // Runs before the base installs the processor. The two colour texts are readable marks, so an
    // expected string shows whether a line came out as refused or uncovered (<red>) or as covered
    // (<green>).
    void AddTexts() override
    {
        auto& texts = m_GUI.m_Texts.m_Texts;
        texts[198212] = "<red>";
        texts[198213] = "<green>";
        texts[1500000] = ",";
    }
    void TearDown() override
    {
        // The load quantity lives in a singleton that outlasts the test, and the transfer test
        // leaves it at 100. Setting it here covers a test that stopped early as well.
        CGUIListenerHelper::GetInstance().SetLoadQuantity(10);
        CTextTagWorldTest::TearDown();
    }
    // Loads item features of the test; each asset is (template, GUID, groups).
    static void LoadItems(const std::vector<std::tuple<const char*, int32, std::string>>& items)
    {
        // Builds one document from all items. The groups string goes into Values unescaped, so it
        // must be well-formed XML; an empty one gives an item with nothing but its template and
        // GUID.
        std::string xml = "<Assets>";
        for (const auto& [templ, guid, groups] : items)
            xml += std::string("<Asset><Template>") + templ + "</Template><Values><Standard><GUID>" +
                   std::to_string(guid) + "</GUID></Standard>" + groups + "</Values></Asset>";
        xml += "</Assets>";
        std::filesystem::create_directories("mod");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the file.
        std::ofstream("mod/Items.xml") << xml;
        ASSERT_TRUE(CFeatureDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Items.xml").c_str()));
        // Looks each GUID up again and prints the one that did not arrive. An ASSERT in a helper
        // ends just the helper; the calling test is marked as failed but runs on.
        for (const auto& item : items)
            ASSERT_NE(CFeatureDefinitions::GetInstance()->GetFeature(std::get<1>(item)), nullptr) << std::get<1>(item);
    }
    static CPropertyItemContainer* ItemsOf(CHandle* object)
    {
        // The result is null both for an object without the property and for a property of another
        // type, so callers assert on it before use. The object itself must not be null.
        return dynamic_cast<CPropertyItemContainer*>(object->GetProperty(PROPERTYTYPE_ITEMCONTAINER));
    }
    // Builds the context an item tag gets from a socket. Slots count from 0 here, as AddItem
    // returns them, but from 1 in the tag's integer: slot 2 is passed as 3, and slot -1 becomes 0,
    // which stands for no slot.
    static CTextFormat ItemInSlot(int32 guid, int32 slot)
    {
        CTextFormat format;
        TagContext::SetGUID(format, guid);
        TagContext::SetInteger(format, slot + 1);
        return format;
    }
    // Sets the warehouse's stock of the ware to kg.
    static void SetStock(CWarehouse& warehouse, int32 ware, int32 kg)
    {
        // ChangeStock takes a difference, not a target. With 3000 kg in store and a target of 0 it
        // is called with -3000.
        warehouse.ChangeStock(ware, kg - warehouse.GetStock(ware));
        // Catches a change the warehouse did not take in full, which would shift the room or cover
        // that the expectations are worked out from.
        ASSERT_EQ(warehouse.GetStock(ware), kg);
    }
};

TEST_F(TextTagTradeTest, SelectionTagsTheTransferStepIsTheTradePanelsLoadQuantity)
{
    auto& texts = m_GUI.m_Texts.m_Texts;
    // The ids do not follow the order of the quantities: -1 reads 137666, 1 reads 137664 and 10
    // reads 137665.
    texts[137666] = "all";
    texts[137664] = "one";
    texts[137665] = "ten";
    struct SCase
    {
        int32 quantity;
        const char* expected;
    };
    // Only the three steps of the quantity buttons have a text.
    const std::vector<SCase> cases = {{-1, "all"}, {1, "one"}, {10, "ten"}, {5, ""}, {0, ""}, {-2, ""}, {100, ""}};
    for (const SCase& c : cases) {
        CGUIListenerHelper::GetInstance().SetLoadQuantity(c.quantity);
        // The angle brackets around the tag make an empty expansion visible: quantity 5 has to
        // give exactly "<>", which also proves that the text around the tag survives.
        EXPECT_EQ(Expand(u"<[TRANSFER_AMOUNT]>"), std::string("<") + c.expected + ">") << c.quantity;
    }
}

// The tag adds up the bought tons per ware, compares each sum with the free room of the local
// player's warehouse on the partner's island, and writes one line for each ware that does not fit.
TEST_F(TextTagTradeTest, SelectionTagsTheBoughtWaresTheWarehouseHasNoRoomFor)
{
    constexpr int32 kFish = 3;
    constexpr int32 kCloth = 5;
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[170054] = "No room for";
    ASSERT_GT(g_pGUIBalancing->GetProductIconGUID(kFish), 0);
    ASSERT_GT(g_pGUIBalancing->GetProductIconGUID(kCloth), 0);
    // Ware names are looked up under the GUID of the ware's icon. With equal GUIDs the second name
    // would overwrite the first, and both wares would read "Cloth".
    ASSERT_NE(g_pGUIBalancing->GetProductIconGUID(kFish), g_pGUIBalancing->GetProductIconGUID(kCloth));
    texts[static_cast<uint32>(g_pGUIBalancing->GetProductIconGUID(kFish))] = "Fish";
    texts[static_cast<uint32>(g_pGUIBalancing->GetProductIconGUID(kCloth))] = "Cloth";
    CWarehouse* own = Island(1)->GetWarehouse(0);
    ASSERT_NE(own, nullptr);
    const int32 capacity = own->GetCapacity();
    // Keeps the fish stock set below, capacity - 2000, well above zero, so that exactly 2000 kg
    // stay free.
    ASSERT_GT(capacity, 5000);
    // Room for two more tons of fish, and a full cloth store.
    SetStock(*own, kFish, capacity - 2000);
    // With no room left, a single ton of cloth is already too much.
    SetStock(*own, kCloth, capacity);

    CActiveTransaction* trade = m_Engine->GetActiveTransaction();
    ASSERT_NE(trade, nullptr);
    // The first expectation depends on no trade partner being set, so the transaction starts from
    // its reset state.
    trade->Reset();
    // Lanes count whole tons while the stock counts kilograms: lane(kFish, 3) asks for 3000 kg
    // against the 2000 kg that are free.
    const auto lane = [](int32 ware, int32 amount) {
        TradeEntry entry;
        entry.m_Ware = ware;
        entry.m_Amount = amount;
        return entry;
    };
    // No partner: no island, no warehouse to check.
    trade->m_BuyLanes[0] = lane(kFish, 3);
    // Three tons would not fit, so the empty result comes from the missing partner and not from
    // enough room.
    EXPECT_EQ(Expand(u"[ACTIVETRADE_WARES_WARNING]"), "");
    // The partner's object leads to the island, and the local player's warehouse on that island
    // gives the room. Here both are the same warehouse.
    trade->SetPartnerHID(Warehouse(1, 0));
    struct SCase
    {
        std::vector<TradeEntry> lanes;
        const char* expected;
        const char* what;
    };
    // Fish has 2 t free and cloth none. Lanes of 1 t and 2 t of fish would each fit alone, but
    // their sum of 3 t does not, and fish is still named once.
    const std::vector<SCase> cases = {
        {{lane(kFish, 2)}, "", "exactly the room left"},
        {{lane(kFish, 3)}, "[CR]No room for Fish", "one ton too many"},
        {{lane(kFish, 1), lane(kFish, 2)}, "[CR]No room for Fish", "two lanes of one ware count together, named once"},
        {{lane(kCloth, 1), lane(kFish, 1)}, "[CR]No room for Cloth", "only the ware that does not fit"},
        {{lane(kFish, 5), lane(kCloth, 1)}, "[CR]No room for Fish[CR]No room for Cloth", "in lane order"},
        {{lane(kCloth, 0)}, "", "an empty lane buys nothing"},
        {{}, "", "nothing bought"},
    };
    for (const SCase& c : cases) {
        // Writes every lane, with empty entries behind those of the case. Otherwise the second
        // lane of a longer case would still count in the shorter one that follows.
        for (int32 i = 0; i < CActiveTransaction::kLaneCount; ++i)
            trade->m_BuyLanes[i] = i < static_cast<int32>(c.lanes.size()) ? c.lanes[static_cast<size_t>(i)] : TradeEntry{};
        EXPECT_EQ(Expand(u"[ACTIVETRADE_WARES_WARNING]"), c.expected) << c.what;
    }
    // Another local player has no warehouse on that island: nothing to check.
    trade->m_BuyLanes[0] = lane(kFish, 3);
    // A negative HID means that player 1 has no warehouse there, which is the premise of the next
    // expectation.
    ASSERT_LT(Island(1)->GetWarehouseHID(1), 0);
    m_Engine->m_CurPlayerID = 1;
    EXPECT_EQ(Expand(u"[ACTIVETRADE_WARES_WARNING]"), "");
    m_Engine->m_CurPlayerID = 0;
    trade->Reset();
}

// The tag takes the target's build costs, subtracts what the selected house cost itself, and
// colours each remaining line by whether stock or purse covers it.
TEST_F(TextTagTradeTest, SelectionTagsTheUpgradeCostsLessTheObjectsOwn)
{
    // A bigger house: 150 gold, 5 honour, 5 t of wood and 2 t of tools.
    constexpr int32 kBigHouse = 111300;
    std::filesystem::create_directories("mod");
    // Ware costs are written in kilograms, so 5000 and 2000 appear in the tag's text as 5 and 2
    // tons when the house itself cost none of them.
    std::ofstream("mod/Big.xml")
        << "<Assets><Asset><Template>Residence</Template><Values><Standard><Name>big house</Name><GUID>" << kBigHouse
        << "</GUID></Standard><BuildCost><MoneyCost>150</MoneyCost><HonorCost>5</HonorCost><ProductCost><Wood>5000"
           "</Wood><Tools>2000</Tools></ProductCost></BuildCost></Values></Asset></Assets>";
    ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Big.xml").c_str()));
    SBuildCosts own;
    // Both cost queries use the same arguments apart from the asset, so their difference is the
    // pure price of the upgrade.
    Island(1)->GetAssetCosts(own, 0, 100, kHouse);
    SBuildCosts big;
    Island(1)->GetAssetCosts(big, 0, 100, kBigHouse);
    ASSERT_EQ(big.goods.size(), 2u);
    // These premises keep the expected text simple: without honour costs of its own the house
    // leaves the full 5, and with less than 150 gold the gold line stays above zero and is
    // written.
    ASSERT_EQ(own.honor, 0);
    ASSERT_LT(own.money, 150);

    CHandle* house = MakeNear(kHouse, 0, Warehouse(1, 0), 8, 2);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(Expand(u"[UPGRADE_COSTS 111300]"), "") << "nothing selected";
    World()->SelectByHID(house->m_ID);

    CWarehouse* warehouse = Island(1)->GetWarehouse(0);
    const auto& icons = g_pGUIBalancing->GetFrequentlyUsedIcons();
    // The icon tag is part of the expected text because the expansion leaves it unresolved. The
    // amount follows it in whole units, closed by the return to the default colour.
    const auto line = [](const char* colour, int32 icon, int32 amount) {
        return std::string("[CR]") + colour + "[AUTOSIZE_ICONGUID " + std::to_string(icon) + " 0] " +
               std::to_string(amount) + "[DEFAULTCOLOR]";
    };
    // The wares first, then gold and honour, each part standing before the one
    // inserted before it; the house's own costs are taken off.
    const auto expected = [&](const char* woodColour, const char* toolsColour, const char* goldColour,
                              const char* honourColour) {
        std::string wares;
        for (const auto& [ware, kg] : big.goods) {
            const auto paid = own.goods.find(ware);
            // A ware the house did not cost counts as 0. Had it cost 3000 kg of wood, 5000 - 3000
            // = 2000 kg would remain and the line would show 2.
            const int32 left = kg - (paid != own.goods.end() ? paid->second : 0);
            // Wood is recognised by its 5000 kg, which works because the target has exactly two
            // wares with different amounts.
            const char* colour = kg == 5000 ? woodColour : toolsColour;
            // Each line is put in front of the earlier ones, so the wares appear in the reverse
            // order of the cost map.
            wares = line(colour, g_pGUIBalancing->GetProductIconGUID(ware), left / 1000) + wares;
        }
        // Gold goes in front of the wares and honour in front of gold, so the finished text reads
        // honour, gold, wares.
        return line(honourColour, icons.m_HonourCostIcon, 5) + line(goldColour, icons.m_GoldCostIcon, 150 - own.money) +
               wares;
    };
    // With empty stores and an empty purse no part is covered, so every line must be red.
    for (const auto& [ware, kg] : big.goods)
        SetStock(*warehouse, ware, 0);
    Player(0)->m_Resource[0] = 0;
    Player(0)->m_Resource[1] = 0;
    EXPECT_EQ(Expand(u"[UPGRADE_COSTS 111300]"), expected("<red>", "<red>", "<red>", "<red>"));
    // Stock and purse that cover them.
    for (const auto& [ware, kg] : big.goods)
        SetStock(*warehouse, ware, kg);
    // Resources are kept scaled by 1024: int64{5} << 10 is 5120, which stands for 5 honour. That
    // equals the cost exactly, so an amount that just suffices already counts as covered. Index 0
    // is the gold and index 1 the honour.
    Player(0)->m_Resource[0] = int64{1000} << 10;
    Player(0)->m_Resource[1] = int64{5} << 10;
    EXPECT_EQ(Expand(u"[UPGRADE_COSTS 111300]"), expected("<green>", "<green>", "<green>", "<green>"));
    // Without an argument the house's own upgrade counts: its next level costs
    // no more than it did, so no line is left.
    const int32 next = CWorldManager::GetAssetUpgradeGUID(kHouse);
    ASSERT_GT(next, 0);
    SBuildCosts nextCosts;
    Island(1)->GetAssetCosts(nextCosts, 0, 100, next);
    ASSERT_LE(nextCosts.money, own.money);
    ASSERT_LE(nextCosts.honor, own.honor);
    // Proves the premise of the empty text on the bundled costs. A remainder below 1000 kg is less
    // than one ton and gets no line, so it need not be zero or negative.
    for (const auto& [ware, kg] : nextCosts.goods) {
        const auto paid = own.goods.find(ware);
        ASSERT_TRUE(paid != own.goods.end() && kg - paid->second < 1000) << ware;
    }
    EXPECT_EQ(Expand(u"[UPGRADE_COSTS]"), "");
}

TEST_F(TextTagTradeTest, SelectionTagsTheIslandsUpgradeQueueOfALevel)
{
    CHandle* house = MakeNear(kHouse, 0, Warehouse(1, 0), 8, 2);
    // The second house gives the queue two different entries.
    CHandle* other = MakeNear(kHouse, 0, Warehouse(1, 0), 8, 5);
    ASSERT_NE(house, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Expand(u"[SEL_BUILDING_UPGRADABLE_COUNT]"), "") << "nothing selected";
    World()->SelectByHID(house->m_ID);
    const int32 level = house->GetBuildingLevel();
    ASSERT_GE(level, 1);
    // The test also asks for level + 1, which this keeps at 9 or below.
    ASSERT_LT(level, 9);
    // Reads the island's list afresh on every call, so an expectation can be compared with the
    // queue as it is at that moment.
    const auto queued = [&](int32 player, int32 at) {
        return static_cast<int32>(Island(1)->GetUpgradeList(player, at).size());
    };
    // The map may bring entries of its own, so later counts are stated relative to this one.
    const int32 before = queued(0, level);
    EXPECT_EQ(Expand(u"[SEL_BUILDING_UPGRADABLE_COUNT]"), std::to_string(before));
    Island(1)->QueueUpgrade(level, 0, house->m_ID, 10);
    Island(1)->QueueUpgrade(level, 0, other->m_ID, 20);
    ASSERT_EQ(queued(0, level), before + 2);
    EXPECT_EQ(Expand(u"[SEL_BUILDING_UPGRADABLE_COUNT]"), std::to_string(before + 2));
    // A level given as the argument, and levels that keep no queue.
    const std::u16string nextLevel =
        u"[SEL_BUILDING_UPGRADABLE_COUNT " + Platform::Utf8ToUtf16(std::to_string(level + 1).c_str()) + u"]";
    EXPECT_EQ(Expand(nextLevel), std::to_string(queued(0, level + 1)));
    // Levels without a queue give "0" and not an empty text; the empty text is kept for the case
    // that nothing is selected.
    EXPECT_EQ(Expand(u"[SEL_BUILDING_UPGRADABLE_COUNT 99]"), "0");
    EXPECT_EQ(Expand(u"[SEL_BUILDING_UPGRADABLE_COUNT -1]"), "0");
    // The local player's queue: another player's entries count only for him.
    const int32 hisBefore = queued(1, level);
    // The entry goes to the list of the player passed in, although the house was made for player
    // 0.
    Island(1)->QueueUpgrade(level, 1, other->m_ID, 5);
    EXPECT_EQ(Expand(u"[SEL_BUILDING_UPGRADABLE_COUNT]"), std::to_string(before + 2));
    m_Engine->m_CurPlayerID = 1;
    // The selection is unchanged, so the new number shows that the count follows the local player
    // and not the owner of the selected house.
    EXPECT_EQ(Expand(u"[SEL_BUILDING_UPGRADABLE_COUNT]"), std::to_string(hisBefore + 1));
    m_Engine->m_CurPlayerID = 0;
}

TEST_F(TextTagTradeTest, ItemTagsWhyAnItemMayNotGoIntoItsSocket)
{
    constexpr int32 kBoarders = 29971;
    constexpr int32 kKeg = 29972;
    constexpr int32 kSeed = 29973;
    // The names come from the engine's own tables, so the XML is sure to be read back as fertility
    // 5 and clime 0. The checks after loading confirm both.
    const std::string fertility = FertilityTable().m_Names[5];
    const std::string north = ClimeTable().m_Names[0];
    LoadItems({{"ShipItem", kBoarders, "<GameAction><ActionType>BoardingShip</ActionType></GameAction>"},
               {"ShipItem", kKeg, "<GameAction><ActionType>ShipExplosion</ActionType></GameAction>"},
               {"WarehouseItem", kSeed,
                "<GameAction><ActionType>Fertility</ActionType></GameAction><Seed><GeneratedFertility>" + fertility +
                    "</GeneratedFertility><GeneratedFertilityClime>" + north +
                    "</GeneratedFertilityClime></Seed>"}});
    const CFeatureDataSeed* seed = CFeatureDefinitions::GetInstance()->GetFeature(kSeed)->GetSeed();
    ASSERT_NE(seed, nullptr);
    ASSERT_EQ(seed->GetGeneratedFertility(), 5);
    ASSERT_TRUE(seed->HasGeneratedFertilityClime(0));
    ASSERT_FALSE(seed->HasGeneratedFertilityClime(1));

    auto& config = const_cast<ItemTooltipConfig&>(g_pGUIBalancing->GetItemTooltipConfig());
    // The balancing is global, so the whole config is copied before the text ids are replaced and
    // written back in the last line of the test.
    const ItemTooltipConfig saved = config;
    ItemSpecialTextParts& parts = config.m_SpecialTextParts;
    parts.m_Boarders.m_NoCombatShip = 861;
    parts.m_Fertility.m_FertilityAlreadyPresent = 862;
    parts.m_Fertility.m_NoFertilitySlotAvailable = 863;
    parts.m_Fertility.m_InvalidClime = 864;
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[861] = "no guns";
    texts[862] = "grows here";
    texts[863] = "no room";
    texts[864] = "wrong clime";
    // Each reason is a line of its own in red, so several reasons are expected simply as these
    // strings joined.
    const auto refusal = [](const char* text) { return std::string("[CR]<red>") + text + "[DEFAULTCOLOR]"; };

    // Boarders need a ship that fights: the trading ship has no combat part.
    CHandle* trader = MakeNear(kShip, 0, Warehouse(1, 0), 6, 6);
    ASSERT_NE(trader, nullptr);
    ASSERT_NE(ItemsOf(trader), nullptr);
    ASSERT_FALSE(trader->HasProperty(PROPERTYTYPE_SHIPCOMBAT));
    // AddItem returns the slot it used, or a negative number when the item found no place. The tag
    // needs that slot in its context.
    const int32 onTrader = ItemsOf(trader)->AddItem(kBoarders);
    const int32 kegSlot = ItemsOf(trader)->AddItem(kKeg);
    ASSERT_GE(onTrader, 0);
    ASSERT_GE(kegSlot, 0);
    EXPECT_EQ(Expand(u"[ITEM_SOCKETED_INFO]", ItemInSlot(kBoarders, onTrader)), "") << "nothing selected";
    World()->SelectByHID(trader->m_ID);
    EXPECT_EQ(Expand(u"[ITEM_SOCKETED_INFO]", ItemInSlot(kBoarders, onTrader)), refusal("no guns"));
    EXPECT_EQ(Expand(u"[ITEM_SOCKETED_INFO]", ItemInSlot(kKeg, kegSlot)), "") << "a keg goes on any ship";
    // Slot -1 arrives as 0 in the tag. Even the refused boarders then give no text.
    EXPECT_EQ(Expand(u"[ITEM_SOCKETED_INFO]", ItemInSlot(kBoarders, -1)), "") << "no slot";

    // A seed in the warehouse: the island's fertilities and clime decide.
    CHandle* warehouse = Object(Warehouse(1, 0));
    ASSERT_NE(ItemsOf(warehouse), nullptr);
    const int32 seedSlot = ItemsOf(warehouse)->AddItem(kSeed);
    ASSERT_GE(seedSlot, 0);
    // The item is judged against the selected object, so the trader has to leave the selection
    // before the warehouse enters it.
    World()->ClearSelection();
    World()->SelectByHID(warehouse->m_ID);
    CIslandRecord* record = warehouse->GetIsland();
    ASSERT_NE(record, nullptr);
    // The cases write straight into the live island record, so its fertilities and clime are kept
    // here and restored after the loop.
    const std::vector<CIslandFertility> kept = record->m_FertilityV2;
    const int32 keptClime = record->Clime;
    struct SCase
    {
        std::vector<CIslandFertility> fertilities;
        int32 clime;
        std::string expected;
        const char* what;
    };
    // An entry with kPlaceholderFertility is a free place, and 5 is the seed's own fertility. In
    // the last case 5 is there already, which gives "grows here"; the free place rules out "no
    // room"; clime 1 is not the seed's, and since the seed is refused anyway, "wrong clime" is
    // added. In the second case the same clime alone gives no text.
    const std::vector<SCase> cases = {
        {{{kPlaceholderFertility, 0}}, 0, "", "a free place, not grown yet, the right clime"},
        {{{kPlaceholderFertility, 0}}, 1, "", "the clime is named only when the seed is refused"},
        {{{5, 0}}, 0, refusal("grows here") + refusal("no room"), "grown already and no free place"},
        {{{3, 0}}, 0, refusal("no room"), "no free place"},
        {{{5, 0}, {kPlaceholderFertility, 0}}, 1, refusal("grows here") + refusal("wrong clime"),
         "grown already, in the south"},
    };
    for (const SCase& c : cases) {
        record->m_FertilityV2 = c.fertilities;
        record->Clime = c.clime;
        EXPECT_EQ(Expand(u"[ITEM_SOCKETED_INFO]", ItemInSlot(kSeed, seedSlot)), c.expected) << c.what;
    }
    record->m_FertilityV2 = kept;
    record->Clime = keptClime;
    config = saved;
}

TEST_F(TextTagTradeTest, ItemTagsTheWarehouseStoragesHintForAnItem)
{
    constexpr int32 kLetter = 29981;
    constexpr int32 kLedger = 29982;
    constexpr int32 kScales = 29983;
    LoadItems({{"WarehouseItem", kLetter, "<Item><ItemType>Document</ItemType></Item>"},
               {"WarehouseItem", kLedger, ""},
               {"WarehouseItem", kScales, ""}});
    // The letter must really be read as a document, because its hint differs from that of the two
    // plain items.
    ASSERT_EQ(CFeatureDefinitions::GetInstance()->GetFeature(kLetter)->GetItem()->GetItemType(), 26);
    auto& config = const_cast<ItemTooltipConfig&>(g_pGUIBalancing->GetItemTooltipConfig());
    const ItemTooltipConfig saved = config;
    // The ids are, in order, the hints for socketing, opening, no free socket and transferring. No
    // expectation in this test leads to the fourth.
    config.m_ContextInformation.m_StorageSlot = {871, 872, 873, 874};
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[871] = "socket it";
    texts[872] = "open it";
    texts[873] = "no free socket";
    texts[874] = "transfer it";
    CTextFormat letter;
    TagContext::SetGUID(letter, kLetter);
    CTextFormat ledger;
    TagContext::SetGUID(ledger, kLedger);
    CTextFormat scales;
    TagContext::SetGUID(scales, kScales);

    EXPECT_EQ(Expand(u"[ITEM_STORAGE_CONTEXTINFO]", letter), "") << "nothing selected";
    CHandle* warehouse = Object(Warehouse(1, 0));
    CPropertyItemContainer* items = ItemsOf(warehouse);
    ASSERT_NE(items, nullptr);
    // The warehouse may hold items from the map. Emptying it makes the next two expectations start
    // from bare sockets.
    items->RemoveAllItems();
    World()->SelectByHID(warehouse->m_ID);
    EXPECT_EQ(Expand(u"[ITEM_STORAGE_CONTEXTINFO]", letter), "[CR]open it");
    EXPECT_EQ(Expand(u"[ITEM_STORAGE_CONTEXTINFO]", ledger), "") << "empty sockets: no hint";
    // With the ledger in the container the two plain items part ways: the ledger itself may be
    // socketed, while the scales, which are not in it, read that no socket is free.
    ASSERT_GE(items->AddItem(kLedger), 0);
    EXPECT_EQ(Expand(u"[ITEM_STORAGE_CONTEXTINFO]", ledger), "[CR]socket it");
    EXPECT_EQ(Expand(u"[ITEM_STORAGE_CONTEXTINFO]", scales), "[CR]no free socket");
    // Without a loading view the flag changes nothing.
    EXPECT_EQ(Expand(u"[ITEM_STORAGE_CONTEXTINFO 1]", scales), "[CR]no free socket");
    // Without a format there is no item GUID in the context, so the text is empty even though the
    // warehouse is still selected.
    EXPECT_EQ(Expand(u"[ITEM_STORAGE_CONTEXTINFO]"), "") << "no item";
    items->RemoveAllItems();
    config = saved;
}
TEST_F(TextTagTradeTest, ItemTagsTheExpeditionChartsChanceForTheShipAndItsProducts)
{
    // The bundled chart: 60 % success, raised per ton of its products on board.
    constexpr int32 kChart = 20011;
    const CFeatureDataContainer* chart = CFeatureDefinitions::GetInstance()->GetFeature(kChart);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart->GetExpeditionBalancing(), nullptr);
    const std::vector<ExpeditionProduct> products = chart->GetExpeditionBalancing()->GetExpeditionProducts();
    ASSERT_EQ(products.size(), 2u);
    // Probabilities are fixed-point numbers with 12 fractional bits: 60 % is 60 * 4096 = 245760,
    // and the bonus of 1 % per ton is 4096. The tonnages below are worked out from these two
    // values.
    ASSERT_EQ(chart->GetExpeditionBalancing()->GetExpeditionSuccessProbability(), int64{60} << 12);
    ASSERT_EQ(products[0].m_BonusProbabilityPerTon, int64{1} << 12);

    auto& config = const_cast<ItemTooltipConfig&>(g_pGUIBalancing->GetItemTooltipConfig());
    const ItemTooltipConfig saved = config;
    ItemExpeditionMapTexts& map = config.m_SpecialTextParts.m_ExpeditionMap;
    map.m_ProbabilityDescription = 881;
    // Each pair is a lower bound in percent and its text. The highest bound reached counts: 60
    // gives "fair", and 80 is already "good".
    map.m_ProbabilityCategories = {{0, 882}, {50, 883}, {80, 884}};
    map.m_ProductListHeader = 885;
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[881] = "Chance";
    texts[882] = "poor";
    texts[883] = "fair";
    texts[884] = "good";
    texts[885] = "Helps:";
    std::string list = "[CR]Helps:";
    for (const ExpeditionProduct& product : products) {
        const int32 icon = g_pGUIBalancing->GetProductIconGUID(product.m_Product);
        ASSERT_GT(icon, 0);
        // The ware's name is read under its icon's GUID, so the text is set there while the
        // expected list is built in the same order as the chart's products.
        texts[static_cast<uint32>(icon)] = "ware" + std::to_string(product.m_Product);
        list += "[CR][AUTOSIZE_ICONGUID " + std::to_string(icon) + " 0] ware" + std::to_string(product.m_Product);
    }
    CTextFormat format;
    TagContext::SetGUID(format, kChart);

    // Without a ship the chart's own chance counts.
    EXPECT_EQ(Expand(u"[ITEM_EFFECT]", format), "[CR]Chance fair" + list);
    CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 6, 6);
    ASSERT_NE(ship, nullptr);
    auto* hold = dynamic_cast<CPropertyTransport*>(ship->GetProperty(PROPERTYTYPE_TRANSPORT));
    ASSERT_NE(hold, nullptr);
    World()->SelectByHID(ship->m_ID);
    EXPECT_EQ(Expand(u"[ITEM_EFFECT]", format), "[CR]Chance fair" + list) << "an empty hold";
    // 20 t of the first product: 80 %, the next category from its threshold on.
    hold->SetSlot(0, products[0].m_Product, 20, false, 0);
    // 60 + 20 * 1 = 80 meets the bound exactly, so the bound itself belongs to the higher
    // category.
    EXPECT_EQ(Expand(u"[ITEM_EFFECT]", format), "[CR]Chance good" + list);
    hold->SetSlot(0, products[0].m_Product, 19, false, 0);
    // One ton less gives 79, which falls back to the category from 50 on.
    EXPECT_EQ(Expand(u"[ITEM_EFFECT]", format), "[CR]Chance fair" + list);
    // No category reached: the product list alone.
    map.m_ProbabilityCategories = {{90, 884}};
    // The hold still gives 79, below the single bound of 90. The description "Chance" goes away
    // together with the category text.
    EXPECT_EQ(Expand(u"[ITEM_EFFECT]", format), list);
    config = saved;
}
// The tag gives the smaller of two bounds where a level has upgrade rights: the rights still left
// and the length of the queue.
TEST_F(TextTagTradeTest, SelectionTagsTheMostChargesALevelCanHold)
{
    CHandle* house = MakeNear(kHouse, 0, Warehouse(1, 0), 8, 2);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(Expand(u"[SEL_CENTER_MAX_UPGRADE_CHARGES 3]"), "") << "nothing selected";
    World()->SelectByHID(house->m_ID);
    CIsland* island = Island(1);
    const auto queued = [&](int32 level) { return static_cast<int32>(island->GetUpgradeList(0, level).size()); };
    // Level 3 keeps no upgrade rights: its queue is the bound.
    const int32 before = queued(3);
    // The same house is queued three times, and each entry counts, so the queue grows by exactly
    // three.
    for (int32 i = 0; i < 3; ++i)
        island->QueueUpgrade(3, 0, house->m_ID, i);
    EXPECT_EQ(Expand(u"[SEL_CENTER_MAX_UPGRADE_CHARGES 3]"), std::to_string(before + 3));
    // A level with rights: no more than the rights left, however long the queue.
    for (int32 i = 0; i < 5; ++i)
        island->QueueUpgrade(7, 0, house->m_ID, i);
    int32 used = 0;
    int32 total = 0;
    // Fills used and total through references. The rights left are their difference, held at 0
    // when more were used than granted: 3 used of 2 gives 0, not -1.
    island->GetUpgradeRights(7, 0, used, total);
    const int32 left = std::max(0, total - used);
    // Were the queue the shorter of the two, the tag would give its length and the test could not
    // tell that rights are looked at.
    ASSERT_LT(left, queued(7)) << "the rights must be the tighter bound here";
    EXPECT_EQ(Expand(u"[SEL_CENTER_MAX_UPGRADE_CHARGES 7]"), std::to_string(left));
    // The plain count ignores the rights: the same queue is reported here at its full length.
    EXPECT_EQ(Expand(u"[SEL_BUILDING_UPGRADABLE_COUNT 7]"), std::to_string(queued(7)));
    // Level 10 is not paced: no charges, though houses wait there.
    island->QueueUpgrade(10, 0, house->m_ID, 1);
    EXPECT_EQ(Expand(u"[SEL_CENTER_MAX_UPGRADE_CHARGES 10]"), "0");
    EXPECT_EQ(Expand(u"[SEL_BUILDING_UPGRADABLE_COUNT 10]"), std::to_string(queued(10)));
    // Another local player has no queue here.
    m_Engine->m_CurPlayerID = 1;
    EXPECT_EQ(Expand(u"[SEL_CENTER_MAX_UPGRADE_CHARGES 3]"),
              std::to_string(island->GetUpgradeList(1, 3).size()));
    m_Engine->m_CurPlayerID = 0;
}
} // namespace
