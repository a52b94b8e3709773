// The trade panel, transfer and upgrade tags on the bundled map: the load
// quantity's text, the bought wares the warehouse has no room for, an
// object's upgrade costs and the island's upgrade queue of a level.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/BuildCosts.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/text/TextEngine.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/texttags/TextTagProcessor.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
std::string Narrow(const CZQStringW& text)
{
    std::string out;
    for (int32 i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text.GetAt(i)));
    return out;
}

class TextTagTradeTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        CTradeRouteGameTest::SetUp();
        auto& texts = m_GUI.m_Texts.m_Texts;
        texts[198212] = "<red>";
        texts[198213] = "<green>";
        texts[1500000] = ",";
        m_GUI.m_Texts.SetTagProcessor(&m_Processor);
        m_Processor.RegisterTags();
        m_Engine->m_CurPlayerID = 0;
        m_Engine->m_CurrentIslandID = 1;
    }
    void TearDown() override
    {
        CGUIListenerHelper::GetInstance().SetLoadQuantity(10);
        m_GUI.m_Texts.SetTagProcessor(nullptr);
        CTradeRouteGameTest::TearDown();
    }
    std::string Expand(const std::u16string& text)
    {
        CZQStringW out;
        EXPECT_TRUE(m_GUI.m_Texts.ExpandTags(text.c_str(), CTextFormat(), out));
        return Narrow(out);
    }
    // Sets the warehouse's stock of the ware to kg.
    static void SetStock(CWarehouse& warehouse, int32 ware, int32 kg)
    {
        warehouse.ChangeStock(ware, kg - warehouse.GetStock(ware));
        ASSERT_EQ(warehouse.GetStock(ware), kg);
    }

    CTextTagProcessor m_Processor;
};

TEST_F(TextTagTradeTest, SelectionTagsTheTransferStepIsTheTradePanelsLoadQuantity)
{
    auto& texts = m_GUI.m_Texts.m_Texts;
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
        EXPECT_EQ(Expand(u"<[TRANSFER_AMOUNT]>"), std::string("<") + c.expected + ">") << c.quantity;
    }
}

TEST_F(TextTagTradeTest, SelectionTagsTheBoughtWaresTheWarehouseHasNoRoomFor)
{
    constexpr int32 kFish = 3;
    constexpr int32 kCloth = 5;
    auto& texts = m_GUI.m_Texts.m_Texts;
    texts[170054] = "No room for";
    ASSERT_GT(g_pGUIBalancing->GetProductIconGUID(kFish), 0);
    ASSERT_GT(g_pGUIBalancing->GetProductIconGUID(kCloth), 0);
    ASSERT_NE(g_pGUIBalancing->GetProductIconGUID(kFish), g_pGUIBalancing->GetProductIconGUID(kCloth));
    texts[static_cast<uint32>(g_pGUIBalancing->GetProductIconGUID(kFish))] = "Fish";
    texts[static_cast<uint32>(g_pGUIBalancing->GetProductIconGUID(kCloth))] = "Cloth";
    CWarehouse* own = Island(1)->GetWarehouse(0);
    ASSERT_NE(own, nullptr);
    const int32 capacity = own->GetCapacity();
    ASSERT_GT(capacity, 5000);
    // Room for two more tons of fish, and a full cloth store.
    SetStock(*own, kFish, capacity - 2000);
    SetStock(*own, kCloth, capacity);

    CActiveTransaction* trade = m_Engine->GetActiveTransaction();
    ASSERT_NE(trade, nullptr);
    trade->Reset();
    const auto lane = [](int32 ware, int32 amount) {
        TradeEntry entry;
        entry.m_Ware = ware;
        entry.m_Amount = amount;
        return entry;
    };
    // No partner: no island, no warehouse to check.
    trade->m_BuyLanes[0] = lane(kFish, 3);
    EXPECT_EQ(Expand(u"[ACTIVETRADE_WARES_WARNING]"), "");
    trade->SetPartnerHID(Warehouse(1, 0));
    struct SCase
    {
        std::vector<TradeEntry> lanes;
        const char* expected;
        const char* what;
    };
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
        for (int32 i = 0; i < CActiveTransaction::kLaneCount; ++i)
            trade->m_BuyLanes[i] = i < static_cast<int32>(c.lanes.size()) ? c.lanes[static_cast<size_t>(i)] : TradeEntry{};
        EXPECT_EQ(Expand(u"[ACTIVETRADE_WARES_WARNING]"), c.expected) << c.what;
    }
    // Another local player has no warehouse on that island: nothing to check.
    trade->m_BuyLanes[0] = lane(kFish, 3);
    ASSERT_LT(Island(1)->GetWarehouseHID(1), 0);
    m_Engine->m_CurPlayerID = 1;
    EXPECT_EQ(Expand(u"[ACTIVETRADE_WARES_WARNING]"), "");
    m_Engine->m_CurPlayerID = 0;
    trade->Reset();
}

TEST_F(TextTagTradeTest, SelectionTagsTheUpgradeCostsLessTheObjectsOwn)
{
    // A bigger house: 150 gold, 5 honour, 5 t of wood and 2 t of tools.
    constexpr int32 kBigHouse = 111300;
    std::filesystem::create_directories("mod");
    std::ofstream("mod/Big.xml")
        << "<Assets><Asset><Template>Residence</Template><Values><Standard><Name>big house</Name><GUID>" << kBigHouse
        << "</GUID></Standard><BuildCost><MoneyCost>150</MoneyCost><HonorCost>5</HonorCost><ProductCost><Wood>5000"
           "</Wood><Tools>2000</Tools></ProductCost></BuildCost></Values></Asset></Assets>";
    ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(Platform::Utf8ToUtf16("mod/Big.xml").c_str()));
    SBuildCosts own;
    Island(1)->GetAssetCosts(own, 0, 100, kHouse);
    SBuildCosts big;
    Island(1)->GetAssetCosts(big, 0, 100, kBigHouse);
    ASSERT_EQ(big.goods.size(), 2u);
    ASSERT_EQ(own.honor, 0);
    ASSERT_LT(own.money, 150);

    CHandle* house = MakeNear(kHouse, 0, Warehouse(1, 0), 8, 2);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(Expand(u"[UPGRADE_COSTS 111300]"), "") << "nothing selected";
    World()->SelectByHID(house->m_ID);

    CWarehouse* warehouse = Island(1)->GetWarehouse(0);
    const auto& icons = g_pGUIBalancing->GetFrequentlyUsedIcons();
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
            const int32 left = kg - (paid != own.goods.end() ? paid->second : 0);
            const char* colour = kg == 5000 ? woodColour : toolsColour;
            wares = line(colour, g_pGUIBalancing->GetProductIconGUID(ware), left / 1000) + wares;
        }
        return line(honourColour, icons.m_HonourCostIcon, 5) + line(goldColour, icons.m_GoldCostIcon, 150 - own.money) +
               wares;
    };
    for (const auto& [ware, kg] : big.goods)
        SetStock(*warehouse, ware, 0);
    Player(0)->m_Resource[0] = 0;
    Player(0)->m_Resource[1] = 0;
    EXPECT_EQ(Expand(u"[UPGRADE_COSTS 111300]"), expected("<red>", "<red>", "<red>", "<red>"));
    // Stock and purse that cover them.
    for (const auto& [ware, kg] : big.goods)
        SetStock(*warehouse, ware, kg);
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
    for (const auto& [ware, kg] : nextCosts.goods) {
        const auto paid = own.goods.find(ware);
        ASSERT_TRUE(paid != own.goods.end() && kg - paid->second < 1000) << ware;
    }
    EXPECT_EQ(Expand(u"[UPGRADE_COSTS]"), "");
}

TEST_F(TextTagTradeTest, SelectionTagsTheIslandsUpgradeQueueOfALevel)
{
    CHandle* house = MakeNear(kHouse, 0, Warehouse(1, 0), 8, 2);
    CHandle* other = MakeNear(kHouse, 0, Warehouse(1, 0), 8, 5);
    ASSERT_NE(house, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Expand(u"[SEL_BUILDING_UPGRADABLE_COUNT]"), "") << "nothing selected";
    World()->SelectByHID(house->m_ID);
    const int32 level = house->GetBuildingLevel();
    ASSERT_GE(level, 1);
    ASSERT_LT(level, 9);
    const auto queued = [&](int32 player, int32 at) {
        return static_cast<int32>(Island(1)->GetUpgradeList(player, at).size());
    };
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
    EXPECT_EQ(Expand(u"[SEL_BUILDING_UPGRADABLE_COUNT 99]"), "0");
    EXPECT_EQ(Expand(u"[SEL_BUILDING_UPGRADABLE_COUNT -1]"), "0");
    // The local player's queue: another player's entries count only for him.
    const int32 hisBefore = queued(1, level);
    Island(1)->QueueUpgrade(level, 1, other->m_ID, 5);
    EXPECT_EQ(Expand(u"[SEL_BUILDING_UPGRADABLE_COUNT]"), std::to_string(before + 2));
    m_Engine->m_CurPlayerID = 1;
    EXPECT_EQ(Expand(u"[SEL_BUILDING_UPGRADABLE_COUNT]"), std::to_string(hisBefore + 1));
    m_Engine->m_CurPlayerID = 0;
}
} // namespace
