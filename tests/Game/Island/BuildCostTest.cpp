// Build costs and refunds of the island against the bundled assets: the
// record of an asset, sums of requests with the ton rounding, the check
// results, paying and refunds under the refund modes.

#include "Game/Island/Island.h"

#include "tests/Game/PlayerTestSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/Handle.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/EnumNames.h"

#include <gtest/gtest.h>

namespace
{

constexpr int32 kWarehouse = 101001; // 2000 money, 4 Wood, 3 Tools
constexpr int32 kFarm = 103001;      // 200 money, 2 Wood, 2 Tools
// Both products are looked up by name while the program starts, before any fixture has run, so the
// lookup must not depend on loaded assets.
const int32 kWood = ProductFromName("Wood", -1);
const int32 kTools = ProductFromName("Tools", -1);

// The refund mode belongs to the class CIsland and not to one island, so it outlives a test's
// world. The fixture therefore remembers the mode and puts it back.
class BuildCostTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        World()->SetWorldSize(64, 64);
        // The island covers the whole 64 by 64 world, so each position used in these tests lies on
        // it.
        m_Island = World()->RegisterIsland(0, RECT {0, 0, 64, 64});
        ASSERT_NE(m_Island, nullptr);
        Player(0)->SetType(PLAYERTYPE_HUMAN);
        m_OldMode = CIsland::GetDemolitionRefundMode();
    }
    void TearDown() override
    {
        CIsland::SetDemolitionRefundMode(m_OldMode);
        CBundledGameTest::TearDown();
    }
    // A warehouse building of the player on the island, with stock.
    void GiveWarehouse(int32 player, int32 wood, int32 tools)
    {
        // The ids 9000 and 9100 plus the player number are plain numbers; no object is created for
        // them here. The test of the world's hook expects 9000 back as the warehouse of player 0.
        m_Island->RegisterObject(CIsland::CATEGORY_KONTOR, player, 9000 + player);
        m_Island->GetWarehouse(player)->AddStorageBuilding(9100 + player, 100000);
        m_Island->GetWarehouse(player)->ChangeStock(kWood, wood);
        m_Island->GetWarehouse(player)->ChangeStock(kTools, tools);
    }
    // The record starts empty, so a GUID without an asset yields an empty SBuildCosts, which the
    // special range test relies on.
    SBuildCosts Asset(int32 guid, int32 percent)
    {
        SBuildCosts costs;
        m_Island->GetAssetCosts(costs, 0, percent, guid);
        return costs;
    }

    CIsland* m_Island = nullptr;
    // If SetUp stops at the island assertion, the mode has not been read yet and TearDown sets
    // REFUND_FULL.
    int32 m_OldMode = REFUND_FULL;
};

} // namespace

TEST_F(BuildCostTest, AnAssetCostsItsGroupAtThePercentageTruncatedTowardsZero)
{
    struct SCase {
        int32 m_GUID;
        int32 m_Percent;
        SBuildCosts m_Costs;
    };
    // Money and goods are scaled alike: at 300 percent, 2000 money becomes 6000 and 4 wood becomes
    // 12. At -25 percent, 3 tools give -0.75, which truncates to 0, and the expected record still
    // lists the tools.
    const SCase cases[] = {
        {kWarehouse, 100, {2000, 0, {{kWood, 4}, {kTools, 3}}}},
        {kWarehouse, 300, {6000, 0, {{kWood, 12}, {kTools, 9}}}},
        // 3 x 50 / 100 = 1.5 and -4 x 25 / 100 = -1: towards zero.
        {kWarehouse, 50, {1000, 0, {{kWood, 2}, {kTools, 1}}}},
        {kWarehouse, -25, {-500, 0, {{kWood, -1}, {kTools, 0}}}},
        {kFarm, 100, {200, 0, {{kWood, 2}, {kTools, 2}}}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Asset(c.m_GUID, c.m_Percent), c.m_Costs) << c.m_GUID << " at " << c.m_Percent;
    // No asset: the record stays as it was.
    SBuildCosts kept {7, 8, {{kWood, 9}}};
    // The record is filled beforehand, so a call that cleared it for an unknown GUID would be
    // noticed.
    m_Island->GetAssetCosts(kept, 0, 100, 999999);
    EXPECT_EQ(kept, (SBuildCosts {7, 8, {{kWood, 9}}}));
}

TEST_F(BuildCostTest, TheSpecialRangeCostsTheFirstSpecialGUID)
{
    ASSERT_NE(g_pBalancing, nullptr);
    const int32 first = g_pBalancing->GetSpecialGUIDs()->m_TreeBuildCost;
    ASSERT_GT(first, 0);
    const SBuildCosts expected = Asset(first, 100);
    // Both ends of the range and one value inside it must give the same costs as the asset that
    // the balancing names.
    for (const int32 guid : {40, 63, 89})
        EXPECT_EQ(Asset(guid, 100), expected) << guid;
    // 39 and 90 are ordinary GUIDs without an asset.
    EXPECT_EQ(Asset(39, 100), SBuildCosts());
    EXPECT_EQ(Asset(90, 100), SBuildCosts());
}

TEST_F(BuildCostTest, SumsRoundGoodsAwayFromZeroToWholeTonsAndSubtractTheReplacedObject)
{
    struct SCase {
        std::map<int32, int32> m_Guids;
        SBuildCosts m_Replaced;
        bool m_Round;
        SBuildCosts m_Total;
    };
    // Rounding applies to goods and leaves money alone: 4 kg of wood becomes 1000 while 2000 money
    // stays. Two warehouses and a farm cost 2 x 2000 + 200 = 4200 money, 2 x 4 + 2 = 10 wood and 2
    // x 3 + 2 = 8 tools. Goods are rounded after the replaced object is subtracted; rounding each
    // side first would turn 2 - 3 into 1000 - 1000 = 0 instead of -1000.
    const SCase cases[] = {
        {{{kWarehouse, 1}}, {}, false, {2000, 0, {{kWood, 4}, {kTools, 3}}}},
        {{{kWarehouse, 1}}, {}, true, {2000, 0, {{kWood, 1000}, {kTools, 1000}}}},
        {{{kWarehouse, 2}, {kFarm, 1}}, {}, false, {4200, 0, {{kWood, 10}, {kTools, 8}}}},
        // The replaced object's costs in full: 2 - 3 = -1 kg rounds to -1000 kg.
        {{{kFarm, 1}}, {0, 0, {{kWood, 3}}}, true, {200, 0, {{kWood, -1000}, {kTools, 1000}}}},
        {{{kFarm, 1}}, {0, 0, {{kWood, 2}}}, true, {200, 0, {{kWood, 0}, {kTools, 1000}}}},
        {{{kFarm, 1}}, {150, 5, {}}, false, {50, -5, {{kWood, 2}, {kTools, 2}}}},
    };
    for (const SCase& c : cases) {
        SBuildCostRequest request;
        request.player = 0;
        request.guids = c.m_Guids;
        request.replaced = c.m_Replaced;
        SBuildCosts total;
        m_Island->SumRequestCosts(total, request, c.m_Round);
        EXPECT_EQ(total, c.m_Total);
    }
}

TEST_F(BuildCostTest, TheCheckAnswersTheFirstShortageInTheOrderMoneyHonourGoods)
{
    GiveWarehouse(0, 5, 3);
    CPlayer* player = Player(0);
    struct SCase {
        int32 m_Money;
        int32 m_Honour;
        SBuildCosts m_Costs;
        int32 m_Result;
    };
    // Having exactly the price is enough, as with 2000 money or 5 wood from a stock of 5. When
    // money and honour are both short, as with 1999 and 9 against 2000 and 10, the answer names
    // the money.
    const SCase cases[] = {
        {2000, 0, {2000, 0, {{kWood, 5}, {kTools, 3}}}, COSTCHECK_OK},
        {1999, 0, {2000, 0, {{kWood, 5}}}, COSTCHECK_NO_MONEY},
        {0, 0, {0, 0, {{kWood, 5}}}, COSTCHECK_OK},
        {2000, 9, {2000, 10, {}}, COSTCHECK_NO_HONOR},
        {1999, 9, {2000, 10, {}}, COSTCHECK_NO_MONEY},
        {2000, 10, {2000, 10, {{kWood, 6}}}, COSTCHECK_NO_GOODS},
        // A credit is always payable.
        {0, 0, {-50, -5, {{kWood, -1000}}}, COSTCHECK_OK},
    };
    for (const SCase& c : cases) {
        player->SetResource(0, c.m_Money);
        player->SetResource(1, c.m_Honour);
        EXPECT_EQ(m_Island->CheckCosts(0, c.m_Costs, false), c.m_Result) << c.m_Money << " " << c.m_Honour;
    }
    // The fraction of a unit does not count.
    player->SetResourceRaw(0, 2000 * 1024 - 1);
    // Resources are stored in 1024ths, so 2000 * 1024 - 1 is 1999 whole units and a remainder,
    // which does not pay a price of 2000.
    EXPECT_EQ(m_Island->CheckCosts(0, {2000, 0, {}}, false), COSTCHECK_NO_MONEY);
    // Reserved stock counts only with the flag.
    m_Island->GetWarehouse(0)->SetReservedStock(kWood, 2);
    player->SetResource(0, 0);
    EXPECT_EQ(m_Island->CheckCosts(0, {0, 0, {{kWood, 4}}}, false), COSTCHECK_OK);
    // Of the 5 wood in stock, 2 are reserved. With the flag set, 3 remain for a price of 4;
    // without it, all 5 can be spent.
    EXPECT_EQ(m_Island->CheckCosts(0, {0, 0, {{kWood, 4}}}, true), COSTCHECK_NO_GOODS);
    // No player or no warehouse building: 3.
    EXPECT_EQ(m_Island->CheckCosts(1, {}, false), COSTCHECK_NO_GOODS);
    // The costs are empty in both calls, so the refusal comes from the missing warehouse or player
    // and not from a shortage.
    EXPECT_EQ(m_Island->CheckCosts(40, {}, false), COSTCHECK_NO_GOODS);
}

TEST_F(BuildCostTest, PayingDropsTheFractionAndTakesTheGoods)
{
    GiveWarehouse(0, 10, 10);
    CPlayer* player = Player(0);
    // The player starts with 3000 units and a half, as 512 is half of 1024. Paying 2000 leaves
    // exactly 1000 * 1024: the half is lost as well, while a refund keeps the fraction.
    player->SetResourceRaw(0, 3000 * 1024 + 512);
    m_Island->PayBuildCosts(0, 2000, 0, {{kWood, 4}, {kTools, 3}});
    EXPECT_EQ(player->m_Resource[0], 1000 * 1024);
    EXPECT_EQ(m_Island->GetWarehouse(0)->GetStock(kWood), 6);
    EXPECT_EQ(m_Island->GetWarehouse(0)->GetStock(kTools), 7);
    // Without a warehouse building nothing is charged.
    m_Island->PayBuildCosts(1, 100, 0, {});
    // Player 1 may not exist in this world; the fallback of 0 then lets the expectation hold.
    EXPECT_EQ(Player(1) ? Player(1)->GetResource(0) : 0, 0);
}

TEST_F(BuildCostTest, TheWorldsHookAnswersThroughTheIslandsCheck)
{
    GiveWarehouse(0, 0, 0);
    CPlayer* player = Player(0);
    player->SetResource(0, 100000);
    const CFixedVector3 at(4096 * 3, 0, 4096 * 3);
    int32 hid = 0;
    // The gold covers the warehouse, its goods do not: the shortage code.
    EXPECT_EQ(World()->CheckBuildCosts(0, at, kWarehouse, &hid), CWorldManager::BUILDCOST_NO_MONEY);
    EXPECT_EQ(hid, 9000);
    GiveWarehouse(0, 4, 3);
    EXPECT_EQ(World()->CheckBuildCosts(0, at, kWarehouse, &hid), CWorldManager::BUILDCOST_OK);
}

TEST(BuildCostRefund, HealthIsRoundedDownToQuarters)
{
    struct SCase {
        int32 m_Hitpoints;
        int32 m_Max;
        int32 m_Percent;
    };
    // The share is rounded down to 0, 25, 50, 75 or 100: 749 of 1000 gives 50, 750 gives 75, and
    // 240 gives 0. A maximum of 0 or -1 yields the full 100, so such a value must never be used as
    // a divisor.
    const SCase cases[] = {{600, 1000, 50}, {1000, 1000, 100}, {749, 1000, 50}, {750, 1000, 75},
                           {240, 1000, 0},  {0, 1000, 0},      {-1, -1, 100},   {5, 0, 100}};
    for (const SCase& c : cases)
        EXPECT_EQ(CIsland::DemolitionRefundPercent(c.m_Hitpoints, c.m_Max), c.m_Percent) << c.m_Hitpoints;
}

TEST_F(BuildCostTest, RefundsHalveAsVMinusOneOverTwoAndTruncateGoodsToTons)
{
    GiveWarehouse(0, 0, 0);
    CPlayer* player = Player(0);
    struct SCase {
        int32 m_Mode;
        int32 m_Money;
        int32 m_Wood;
        int64 m_RawAfter;
        int32 m_WoodAfter;
    };
    // Refund records are negative costs; the money keeps its fraction.
    const SCase cases[] = {
        {REFUND_HALF, -99, -2999, (1000 + 50) * 1024 + 7, 1000},
        {REFUND_HALF, -100, -3000, (1000 + 50) * 1024 + 7, 1000},
        {REFUND_FULL, -100, -3999, (1000 + 100) * 1024 + 7, 3000},
    };
    for (const SCase& c : cases) {
        CIsland::SetDemolitionRefundMode(c.m_Mode);
        // The 7 stands in the fraction, below one unit, and must come through the refund
        // unchanged.
        player->SetResourceRaw(0, 1000 * 1024 + 7);
        // The wood of the previous case is removed, so each case counts from an empty stock.
        m_Island->GetWarehouse(0)->RemoveWare(kWood);
        m_Island->PayDemolitionRefund({c.m_Money, 0, {{kWood, c.m_Wood}}}, 0, CFixedVector3());
        EXPECT_EQ(player->m_Resource[0], c.m_RawAfter) << c.m_Money;
        EXPECT_EQ(m_Island->GetWarehouse(0)->GetStock(kWood), c.m_WoodAfter) << c.m_Wood;
    }
}

TEST_F(BuildCostTest, AWholeHouseRefundsItsCostsAndModeNoneRefundsNothing)
{
    // The extra 2048 is half of 4096 and puts the farm at 8.5 on both axes, away from a
    // whole-number boundary.
    const CFixedVector3 at(4096 * 8 + 2048, 0, 4096 * 8 + 2048);
    CHandle* farm = GetHandleByHID(World()->CreateObjectHID("", 0, "", 0, &at, 0, kFarm, 0, 0));
    ASSERT_NE(farm, nullptr);
    ASSERT_TRUE(farm->HasProperty(PROPERTYTYPE_BLOCKING));
    CIsland::SetDemolitionRefundMode(REFUND_FULL);
    SBuildCosts refund;
    m_Island->AddDemolitionRefund(farm, refund);
    EXPECT_EQ(refund, (SBuildCosts {-200, 0, {{kWood, -2}, {kTools, -2}}}));
    // The refund is added to the record it is given, so a second call with the same farm doubles
    // it from -200 to -400. Several demolished objects can thus share one record.
    m_Island->AddDemolitionRefund(farm, refund);
    EXPECT_EQ(refund, (SBuildCosts {-400, 0, {{kWood, -4}, {kTools, -4}}}));
    CIsland::SetDemolitionRefundMode(REFUND_NONE);
    SBuildCosts none;
    m_Island->AddDemolitionRefund(farm, none);
    EXPECT_EQ(none, SBuildCosts());
    m_Island->AddDemolitionRefund(nullptr, none);
    EXPECT_EQ(none, SBuildCosts());
}
